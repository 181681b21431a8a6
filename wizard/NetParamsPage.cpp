/*
 * Base of the network settings pages: the constructor lays out an optional DHCP box, four address
 * edits and a port edit limited to digits. ReadTable16 fills the edits from the device's tables 16
 * and 21. Addresses and Port parse the edits and refuse the step on a bad field. WriteTable16 and
 * WriteLink write the values back. A page built on it reads first, checks all its fields, then
 * writes.
 */
#include "wizard/NetParamsPage.h"

#include "wizard/PageTools.h"
#include "common/LangUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace wizard {

namespace {

constexpr int NetworkTable = 16;
constexpr int LinkTable = 21;
// The first field of each address in table 16, in the order of TAddress.
constexpr int AddressFields[] = {3, 11, 7, 15};
// The captions of the address edits, in the order of TAddress.
const char* const AddressCaptions[] = {"IP адрес", "Маска", "Шлюз", "DNS"};
const char* const PortCaption = "Порт";

} // namespace

TNetParamsPage::TNetParamsPage(bool withDHCP, const QString& hint, QWidget* parent) : TParamPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 8);
    FGrid = new QGridLayout;
    layout->addLayout(FGrid);
    if (withDHCP) {
        chkDHCP = new QCheckBox(GetRes("Использовать DHCP"), this);
        chkDHCP->setObjectName(QStringLiteral("chkDHCP"));
        chkDHCP->setChecked(true);
        FGrid->addWidget(chkDHCP, NextRow(FGrid), 1);
        // Each toggle enables or disables the address edits again.
        connect(chkDHCP, &QCheckBox::toggled, this, [this] { ApplyDHCP(); });
    }
    // The object names, in the order of TAddress.
    const char* const names[] = {"ipStatic", "ipMask", "ipGateway", "ipDNS"};
    for (size_t i = 0; i < FAddress.size(); ++i) {
        FAddress[i] = NewIPEdit(this, QLatin1String(names[i]));
        FAddressLabel[i] = AddLabelledRow(FGrid, GetRes(AddressCaptions[i]) + QLatin1Char(':'), FAddress[i]);
    }
    // 7779 shows until ReadTable16 puts the device's port in.
    edtTCPPort = new QLineEdit(QStringLiteral("7779"), this);
    edtTCPPort->setObjectName(QStringLiteral("edtTCPPort"));
    edtTCPPort->setMaximumWidth(160);
    edtTCPPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtTCPPort));
    AddLabelledRow(FGrid, GetRes(PortCaption) + QLatin1Char(':'), edtTCPPort);
    FGrid->setColumnStretch(2, 1);
    auto* lblHint = new QLabel(hint, this);
    lblHint->setWordWrap(true);
    layout->addSpacing(8);
    layout->addWidget(lblHint);
    layout->addStretch();
}

// A page built without the DHCP box never uses DHCP.
bool TNetParamsPage::UsesDHCP() const { return chkDHCP && chkDHCP->isChecked(); }

void TNetParamsPage::ApplyDHCP()
{
    const bool manual = !UsesDHCP();
    for (size_t i = 0; i < FAddress.size(); ++i) {
        FAddress[i]->setEnabled(manual);
        FAddressLabel[i]->setEnabled(manual);
    }
}

void TNetParamsPage::ReadTable16()
{
    for (size_t i = 0; i < FAddress.size(); ++i) {
        std::array<int, 4> bytes{};
        for (int b = 0; b < 4; ++b)
            bytes[size_t(b)] = ReadTableInteger(NetworkTable, 1, AddressFields[i] + b);
        FAddress[i]->setText(IPText(bytes));
    }
    // The same field 4 of table 21 that the check task reads and WriteLink writes.
    edtTCPPort->setText(QString::number(ReadTableInteger(LinkTable, 1, 4)));
}

std::array<std::array<int, 4>, 4> TNetParamsPage::Addresses() const
{
    std::array<std::array<int, 4>, 4> addresses{};
    // With DHCP, all four addresses are returned as zeros and no edit is checked.
    if (UsesDHCP())
        return addresses;
    for (size_t i = 0; i < FAddress.size(); ++i)
        addresses[i] = AddressField(FAddress[i]->text(), GetRes(AddressCaptions[i]));
    // A mask is ones from the top down to where the host's part begins.
    const auto& mask = addresses[adMask];
    const quint32 hostPart = ~(quint32(mask[0]) << 24 | quint32(mask[1]) << 16 | quint32(mask[2]) << 8 | quint32(mask[3]));
    if ((hostPart & (hostPart + 1)) != 0)
        Refuse(GetRes("Поле \"%1\": \"%2\" не является маской сети")
                   .arg(GetRes(AddressCaptions[adMask]), FAddress[adMask]->text()));
    return addresses;
}

int TNetParamsPage::Port() const { return PortField(edtTCPPort->text(), GetRes(PortCaption)); }

// The DNS server is written like the other addresses, so that an edited one is kept.
void TNetParamsPage::WriteTable16(const std::array<std::array<int, 4>, 4>& addresses)
{
    // All four addresses in the order of TAddress, each byte into its own field.
    for (size_t i = 0; i < addresses.size(); ++i)
        for (int b = 0; b < 4; ++b)
            WriteTableInteger(NetworkTable, 1, AddressFields[i] + b, addresses[i][size_t(b)]);
}

void TNetParamsPage::WriteLink(bool wifi, bool rndis, int port)
{
    WriteTableInteger(LinkTable, 1, 3, 1);
    WriteTableInteger(LinkTable, 1, 6, wifi ? 1 : 0);
    WriteTableInteger(LinkTable, 1, 4, port);
    WriteTableInteger(LinkTable, 1, 9, rndis ? 1 : 0);
}

} // namespace wizard
