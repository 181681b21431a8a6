#include "wizard/NetParamsPage.h"

#include "wizard/PageTools.h"

#include "common/untUtil.h"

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

} // namespace

TNetParamsPage::TNetParamsPage(bool withDHCP, const QString& hint, QWidget* parent)
    : TParamPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 8);
    FGrid = new QGridLayout;
    layout->addLayout(FGrid);
    if (withDHCP) {
        chkDHCP = new QCheckBox(QStringLiteral("Использовать DHCP"), this);
        chkDHCP->setObjectName(QStringLiteral("chkDHCP"));
        chkDHCP->setChecked(true);
        FGrid->addWidget(chkDHCP, FGrid->rowCount(), 1);
        connect(chkDHCP, &QCheckBox::clicked, this, [this] { ApplyDHCP(); });
    }
    const std::pair<const char*, const char*> addresses[] = {
        {"IP адрес:", "ipStatic"}, {"Маска:", "ipMask"}, {"Шлюз:", "ipGateway"}, {"DNS:", "ipDNS"}};
    for (size_t i = 0; i < FAddress.size(); ++i) {
        FAddress[i] = NewIPEdit(this, QLatin1String(addresses[i].second));
        FAddressLabel[i] = new QLabel(QString::fromUtf8(addresses[i].first), this);
        FAddressLabel[i]->setBuddy(FAddress[i]);
        const int row = FGrid->rowCount();
        FGrid->addWidget(FAddressLabel[i], row, 0);
        FGrid->addWidget(FAddress[i], row, 1);
    }
    edtTCPPort = new QLineEdit(QStringLiteral("7779"), this);
    edtTCPPort->setObjectName(QStringLiteral("edtTCPPort"));
    edtTCPPort->setMaximumWidth(160);
    edtTCPPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtTCPPort));
    auto* portLabel = new QLabel(QStringLiteral("Порт:"), this);
    portLabel->setBuddy(edtTCPPort);
    const int row = FGrid->rowCount();
    FGrid->addWidget(portLabel, row, 0);
    FGrid->addWidget(edtTCPPort, row, 1);
    FGrid->setColumnStretch(2, 1);
    auto* lblHint = new QLabel(hint, this);
    lblHint->setWordWrap(true);
    layout->addSpacing(8);
    layout->addWidget(lblHint);
    layout->addStretch();
}

void TNetParamsPage::ApplyDHCP()
{
    const bool manual = !chkDHCP || !chkDHCP->isChecked();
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
    edtTCPPort->setText(QString::number(ReadTableInteger(LinkTable, 1, 4)));
}

// The DNS server is written like the other addresses, so that an edited one is kept.
void TNetParamsPage::WriteTable16()
{
    for (size_t i = 0; i < FAddress.size(); ++i) {
        const std::array<int, 4> bytes = IPBytes(FAddress[i]->text());
        for (int b = 0; b < 4; ++b)
            WriteTableInteger(NetworkTable, 1, AddressFields[i] + b, bytes[size_t(b)]);
    }
}

int TNetParamsPage::Port() const
{
    return StrToInt(edtTCPPort->text());
}

void TNetParamsPage::WriteLink(bool wifi, bool rndis)
{
    WriteTableInteger(LinkTable, 1, 3, 1);
    WriteTableInteger(LinkTable, 1, 6, wifi ? 1 : 0);
    WriteTableInteger(LinkTable, 1, 4, Port());
    WriteTableInteger(LinkTable, 1, 9, rndis ? 1 : 0);
}

} // namespace wizard
