/*
 * Edits a working copy of device configurations. The list shows one title per device; selecting a
 * row loads its fields and tape picture, and every field change writes straight back into the
 * copy. FShowing guards those loads so that setting widgets does not call StoreDevice, and
 * FCurrent names the row being edited. Add and Remove change the copy and rebuild the list, while
 * Reset and Replace FN only collect device ids for the caller to act on after OK. When the store
 * has an error but is not damaged, every input stays disabled.
 */
#include "emulator/dialogs/fmuVirtualKKTProperties.h"

#include "common/BaudRates.h"
#include "common/LangUtils.h"
#include "emulator/dialogs/TapePicture.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/PortMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace emulator {

namespace {

QString DeviceTitle(const TDeviceConfig& c)
{
    // A zero COM number or TCP port shows the translated "no port" or "no TCP" text instead of the
    // address.
    const QString serial = c.ComNumber > 0 ? QStringLiteral("COM%1, %2").arg(c.ComNumber).arg(IntToBaudRate(c.BaudCode))
                                           : GetRes("без порта");
    const QString tcp = c.TcpPort > 0 ? QStringLiteral("%1:%2").arg(c.Host).arg(c.TcpPort) : GetRes("без TCP");
    return GetRes("ККТ %1: %2; %3").arg(c.Id).arg(serial, tcp);
}

} // namespace

TfmVirtualKKTProperties::TfmVirtualKKTProperties(
    const QVector<TDeviceConfig>& configs, const QString& storeError, const QString& lastFailure, bool storeDamaged,
    QWidget* parent)
    : QDialog(parent),
      FConfigs(configs),
      FReadOnly(!storeError.isEmpty() && !storeDamaged)
{
    setObjectName(QStringLiteral("fmVirtualKKTProperties"));
    setWindowTitle(GetRes("Виртуальная ККТ: свойства"));
    resize(900, 480);

    // Three messages cover three cases: with no store error, the last failed command is named. A
    // damaged store is told that a reset will move the file aside. Any other error says nothing
    // here will be saved.
    const QString problem = storeError.isEmpty() ? GetRes("Последняя команда не записана в хранилище устройств: %1")
                                                       .arg(lastFailure)
        : storeDamaged ? GetRes("Хранилище устройств не читается: %1\nСброс устройства отложит этот файл "
                                "под новым именем и начнёт новое хранилище.")
                             .arg(storeError)
                       : GetRes("Хранилище устройств недоступно: %1\nУстраните причину и откройте свойства снова: "
                                "файл хранилища не тронут, изменения здесь не сохранятся.")
                             .arg(storeError);
    lblStoreError = new QLabel(problem, this);
    lblStoreError->setObjectName(QStringLiteral("lblStoreError"));
    lblStoreError->setWordWrap(true);
    lblStoreError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblStoreError->setStyleSheet(QStringLiteral("color: #b00020;"));
    // The label appears only when there is a store error or a last failure to report.
    lblStoreError->setVisible(!storeError.isEmpty() || !lastFailure.isEmpty());
    lstDevices = new QListWidget(this);
    lstDevices->setObjectName(QStringLiteral("lstDevices"));
    seComNumber = new QSpinBox(this);
    seComNumber->setObjectName(QStringLiteral("seComNumber"));
    // The value 0 shows as the special text, meaning the device has no COM port.
    seComNumber->setRange(0, platform::MaxComNumber);
    seComNumber->setSpecialValueText(GetRes("нет"));
    cbBaudRate = new QComboBox(this);
    cbBaudRate->setObjectName(QStringLiteral("cbBaudRate"));
    // There are ten items for baud codes 0 to 9, so an item's index equals its code; ShowDevice
    // and StoreDevice rely on that.
    for (int code = 0; code < 10; ++code)
        cbBaudRate->addItem(QString::number(IntToBaudRate(code)));
    edtHost = new QLineEdit(this);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    seTCPPort = new QSpinBox(this);
    seTCPPort->setObjectName(QStringLiteral("seTCPPort"));
    seTCPPort->setRange(0, 65535);
    seTCPPort->setSpecialValueText(GetRes("нет"));
    chkFactoryRegistered = new QCheckBox(GetRes("Зарегистрирована в заводском состоянии"), this);
    chkFactoryRegistered->setObjectName(QStringLiteral("chkFactoryRegistered"));
    chkAltTableLayout = new QCheckBox(GetRes("Альтернативная раскладка таблиц"), this);
    chkAltTableLayout->setObjectName(QStringLiteral("chkAltTableLayout"));
    seOFDTicketDelay = new QSpinBox(this);
    seOFDTicketDelay->setObjectName(QStringLiteral("seOFDTicketDelay"));
    // The lowest value, OFDNever, shows as "never"; the top is one day in seconds.
    seOFDTicketDelay->setRange(OFDNever, 24 * 60 * 60);
    seOFDTicketDelay->setSuffix(GetRes(" с"));
    seOFDTicketDelay->setSpecialValueText(GetRes("никогда"));
    chkAnnounce = new QCheckBox(GetRes("Объявлять себя по UDP (порт 16327)"), this);
    chkAnnounce->setObjectName(QStringLiteral("chkAnnounce"));
    btnAdd = new QPushButton(GetRes("Добавить"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new QPushButton(GetRes("Удалить"), this);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnReset = new QPushButton(GetRes("Сбросить к заводскому состоянию"), this);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnReplaceFN = new QPushButton(GetRes("Заменить ФН"), this);
    btnReplaceFN->setObjectName(QStringLiteral("btnReplaceFN"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* group = new QGroupBox(GetRes("Подключение"), this);
    auto* form = new QFormLayout(group);
    const auto row = [&](const QString& caption, QWidget* input) {
        auto* label = new QLabel(caption, group);
        label->setBuddy(input);
        form->addRow(label, input);
    };
    row(GetRes("Порт COM:"), seComNumber);
    row(GetRes("Скорость:"), cbBaudRate);
    row(GetRes("TCP адрес:"), edtHost);
    row(GetRes("TCP порт:"), seTCPPort);
    form->addRow(chkFactoryRegistered);
    form->addRow(chkAltTableLayout);
    row(GetRes("Квитанция ОФД через:"), seOFDTicketDelay);
    form->addRow(chkAnnounce);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnAdd);
    listButtons->addWidget(btnRemove);
    listButtons->addWidget(btnReset);
    listButtons->addWidget(btnReplaceFN);
    imgTape = new QLabel(this);
    imgTape->setObjectName(QStringLiteral("imgTape"));
    imgTape->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* tape = new QScrollArea(this);
    tape->setObjectName(QStringLiteral("scrTape"));
    tape->setWidget(imgTape);
    tape->setWidgetResizable(true);
    // A whole line of the paper shows beside the vertical scroll bar.
    tape->setMinimumWidth(PrintWidthDots + 2 * tape->frameWidth()
        + tape->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tape));
    auto* tapeGroup = new QGroupBox(GetRes("Лента"), this);
    auto* tapeLayout = new QVBoxLayout(tapeGroup);
    tapeLayout->addWidget(tape);

    auto* columns = new QHBoxLayout(this);
    auto* layout = new QVBoxLayout;
    columns->addLayout(layout, 1);
    columns->addWidget(tapeGroup, 1);
    layout->addWidget(lblStoreError);
    auto* devicesLabel = new QLabel(GetRes("Устройства:"), this);
    devicesLabel->setBuddy(lstDevices);
    lstDevices->setAccessibleName(GetRes("Устройства"));
    layout->addWidget(devicesLabel);
    layout->addWidget(lstDevices, 1);
    layout->addLayout(listButtons);
    layout->addWidget(group);
    layout->addWidget(buttons);

    connect(lstDevices, &QListWidget::currentRowChanged, this, &TfmVirtualKKTProperties::ShowDevice);
    // Every editor change goes to StoreDevice, which copies all fields of the current row at once.
    for (auto* edit : {seComNumber, seTCPPort, seOFDTicketDelay})
        connect(edit, &QSpinBox::valueChanged, this, &TfmVirtualKKTProperties::StoreDevice);
    connect(cbBaudRate, &QComboBox::currentIndexChanged, this, &TfmVirtualKKTProperties::StoreDevice);
    connect(edtHost, &QLineEdit::textChanged, this, &TfmVirtualKKTProperties::StoreDevice);
    for (auto* check : {chkFactoryRegistered, chkAltTableLayout, chkAnnounce})
        connect(check, &QCheckBox::toggled, this, &TfmVirtualKKTProperties::StoreDevice);
    connect(btnAdd, &QPushButton::clicked, this, &TfmVirtualKKTProperties::AddDevice);
    connect(btnRemove, &QPushButton::clicked, this, &TfmVirtualKKTProperties::RemoveDevice);
    connect(btnReset, &QPushButton::clicked, this, &TfmVirtualKKTProperties::ResetDevice);
    connect(btnReplaceFN, &QPushButton::clicked, this, &TfmVirtualKKTProperties::ReplaceFN);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Tab goes as the eye reads: the list, its buttons, the device's fields, then OK and Cancel.
    const QList<QWidget*> chain{lstDevices, btnAdd, btnRemove, btnReset, btnReplaceFN, seComNumber, cbBaudRate, edtHost,
        seTCPPort, chkFactoryRegistered, chkAltTableLayout, seOFDTicketDelay, chkAnnounce,
        buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel), tape};
    // setTabOrder is called pair by pair along the chain, each widget leading to the next.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // The list is filled last, because ShowDevice touches every widget made above.
    FillList();
}

void TfmVirtualKKTProperties::FillList()
{
    // The row to reselect after rebuilding is the current one, or 0 when there was none.
    const int keep = qMax(0, FCurrent);
    // While the list is cleared and refilled, currentRowChanged fires; FShowing makes ShowDevice
    // ignore those half-built states.
    FShowing = true;
    lstDevices->clear();
    for (const auto& c : FConfigs)
        lstDevices->addItem(DeviceTitle(c));
    FShowing = false;
    // Resetting FCurrent before setCurrentRow means the signal from that call sets it again
    // through ShowDevice. With three devices and row 2 removed, keep is 2 and is clamped to row 1.
    FCurrent = -1;
    lstDevices->setCurrentRow(FConfigs.isEmpty() ? -1 : qMin(keep, int(FConfigs.size()) - 1));
    // After clear the current row is already -1, so setting -1 emits no change; ShowDevice is
    // called directly to disable the fields.
    if (FConfigs.isEmpty())
        ShowDevice(-1);
}

void TfmVirtualKKTProperties::ShowDevice(int row)
{
    if (FShowing)
        return;
    FCurrent = row;
    const bool any = row >= 0 && row < FConfigs.size();
    btnAdd->setEnabled(!FReadOnly);
    for (QWidget* w : std::initializer_list<QWidget*>{seComNumber, cbBaudRate, edtHost, seTCPPort, chkFactoryRegistered,
             chkAltTableLayout, seOFDTicketDelay, chkAnnounce, btnRemove, btnReset, btnReplaceFN})
        w->setEnabled(any && !FReadOnly);
    // The old picture is cleared first, so no stale tape remains when no row is chosen.
    imgTape->clear();
    if (!any)
        return;
    // Without this guard, each setValue below would call StoreDevice and write the previous
    // device's remaining field values into this row.
    FShowing = true;
    const TDeviceConfig& c = FConfigs[row];
    // Each selection also rewrites the device's PNG on disk.
    imgTape->setPixmap(QPixmap::fromImage(SaveTapePicture(c.Id)));
    seComNumber->setValue(c.ComNumber);
    // Clamping keeps a stored code outside 0 to 9 from leaving the combo box with no item.
    cbBaudRate->setCurrentIndex(qBound(0, c.BaudCode, 9));
    edtHost->setText(c.Host);
    seTCPPort->setValue(c.TcpPort);
    chkFactoryRegistered->setChecked(c.FactoryRegistered);
    chkAltTableLayout->setChecked(c.AltTableLayout);
    seOFDTicketDelay->setValue(c.OFDTicketDelay);
    chkAnnounce->setChecked(c.Announce);
    FShowing = false;
}

void TfmVirtualKKTProperties::StoreDevice()
{
    // Signals raised during loads, or while no row is chosen, change nothing.
    if (FShowing || FCurrent < 0 || FCurrent >= FConfigs.size())
        return;
    TDeviceConfig& c = FConfigs[FCurrent];
    c.ComNumber = seComNumber->value();
    c.BaudCode = cbBaudRate->currentIndex();
    // The host is stored trimmed, but the text in the edit is left as typed.
    c.Host = edtHost->text().trimmed();
    c.TcpPort = seTCPPort->value();
    c.FactoryRegistered = chkFactoryRegistered->isChecked();
    c.AltTableLayout = chkAltTableLayout->isChecked();
    c.OFDTicketDelay = seOFDTicketDelay->value();
    c.Announce = chkAnnounce->isChecked();
    // The row's title is refreshed so the list shows the new port and address.
    lstDevices->item(FCurrent)->setText(DeviceTitle(c));
}

void TfmVirtualKKTProperties::AddDevice()
{
    TDeviceConfig c;
    // The new id is one more than the largest existing id, and its COM port is one more than the
    // largest COM port, each at least 1. With ids 1 and 4 and ports 0 and 2, the result is id 5 on
    // COM3. TCP port 0 means no TCP.
    c.Id = 1;
    int port = 1;
    for (const auto& existing : FConfigs) {
        c.Id = qMax(c.Id, existing.Id + 1);
        port = qMax(port, existing.ComNumber + 1);
    }
    c.ComNumber = port;
    c.TcpPort = 0;
    FConfigs.append(c);
    // FCurrent points at the new last row before FillList, so the list selects the added device.
    FCurrent = int(FConfigs.size()) - 1;
    FillList();
}

void TfmVirtualKKTProperties::RemoveDevice()
{
    if (FCurrent < 0 || FCurrent >= FConfigs.size())
        return;
    // Pending reset and FN-replacement requests for the removed id are dropped, so the caller does
    // not act on a device that is gone.
    FResetIds.remove(FConfigs[FCurrent].Id);
    FReplaceFNIds.remove(FConfigs[FCurrent].Id);
    FConfigs.removeAt(FCurrent);
    FillList();
}

void TfmVirtualKKTProperties::ResetDevice()
{
    // Nothing changes on screen; the id goes into a set, so pressing twice records it once.
    if (FCurrent >= 0 && FCurrent < FConfigs.size())
        FResetIds.insert(FConfigs[FCurrent].Id);
}

void TfmVirtualKKTProperties::ReplaceFN()
{
    // As with reset, the id is only recorded for the caller to act on after the dialog is
    // accepted.
    if (FCurrent >= 0 && FCurrent < FConfigs.size())
        FReplaceFNIds.insert(FConfigs[FCurrent].Id);
}

} // namespace emulator
