/*
 * Edits and applies the driver's connection settings, and runs its connect, disconnect,
 * exchange-parameter and wait operations. Initialize fills the port list COM1 to COM256 and the
 * interface list, whose item data is the device's interface code. FormShow copies the driver's
 * settings into the edits, and the connect and set handlers write them back before calling the
 * driver. The TCP port is edited as a one-byte code; DecodeTCPPort turns it into the real port and
 * EncodeTCPPort turns it back.
 */
#include "bench/pages/device/fmuConnection.h"

#include "bench/frame/PageWidgets.h"
#include "common/BaudRates.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TStatusMembers, driver::TReceiptsMembers>();
}
} // namespace
using driver::DriverExists;

namespace {

// One entry of the interface box. Its text is translated through GetRes, and its code is stored as
// item data and sent as PortNumber.
struct TInterface {
    const char* text;
    int code;
};

// The codes are not consecutive (TCP socket is 128, not 4), so the box is read by item data and
// never by index.
const TInterface Interfaces[] = {
    {"RS-232", 0},
    {"Bluetooth", 1},
    {"USB", 2},
    {"WiFi", 3},
    {"TCP socket", 128},
};
// Must equal the TCP socket code in Interfaces; only that interface enables the TCP port fields.
const int TCPSocketCode = 128;

} // namespace

TfmConnection::TfmConnection(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmConnection"));

    gbParams = new QGroupBox(QStringLiteral("Параметры"), this);
    gbParams->setObjectName(QStringLiteral("gbParams"));
    cbCOMNumber = new QComboBox(gbParams);
    cbCOMNumber->setObjectName(QStringLiteral("cbCOMNumber"));
    cbCOMNumber->setMaxVisibleItems(20);
    cbBaudRate = new QComboBox(gbParams);
    cbBaudRate->setObjectName(QStringLiteral("cbBaudRate"));
    cbBaudRate->addItems(BaudRateTexts());
    seTimeout = NewSpinEdit(gbParams, "seTimeout");
    cbPortNumber = new QComboBox(gbParams);
    cbPortNumber->setObjectName(QStringLiteral("cbPortNumber"));
    // The code is one byte: what the edit holds is what the device gets.
    seTCPPortCode = NewSpinEdit(gbParams, "seTCPPortCode", 0, 0, 0xFF);
    edtTCPPortReal = new QLineEdit(gbParams);
    edtTCPPortReal->setObjectName(QStringLiteral("edtTCPPortReal"));
    edtTCPPortReal->setReadOnly(true);

    auto* params = new QFormLayout(gbParams);
    params->addRow(QStringLiteral("Порт:"), cbCOMNumber);
    params->addRow(QStringLiteral("Скорость:"), cbBaudRate);
    params->addRow(QStringLiteral("Таймаут:"), seTimeout);
    params->addRow(QStringLiteral("Интерфейс:"), cbPortNumber);
    params->addRow(QStringLiteral("TCP порт (код):"), seTCPPortCode);
    params->addRow(QStringLiteral("TCP порт:"), edtTCPPortReal);
    // The labels that addRow created for the two TCP fields are fetched so cbPortNumberChange can
    // disable them together with their fields.
    lblTCPPortCode = qobject_cast<QLabel*>(params->labelForField(seTCPPortCode));
    lblTCPPortReal = qobject_cast<QLabel*>(params->labelForField(edtTCPPortReal));

    chkConnected = NewCheckBox(this, "chkConnected", QStringLiteral("Устройство подключено"));
    chkConnected->setProperty("Tag", 1000);
    seConnectionTimeout = NewSpinEdit(this, "seConnectionTimeout");
    auto* waitRow = new QFormLayout;
    waitRow->addRow(QStringLiteral("Таймаут ожидания:"), seConnectionTimeout);

    btnConnect = NewButton(this, "btnConnect", QStringLiteral("Установить связь"));
    btnDisconnect = NewButton(this, "btnDisconnect", QStringLiteral("Разорвать связь"));
    btnGetExchangeParam = NewButton(this, "btnGetExchangeParam", QStringLiteral("Получить параметры"));
    btnSetExchangeParam = NewButton(this, "btnSetExchangeParam", QStringLiteral("Установить параметры"));
    btnWaitConnection = NewButton(this, "btnWaitConnection", QStringLiteral("Ожидать подключения"));
    btnWaitForPrinting = NewButton(this, "btnWaitForPrinting", QStringLiteral("Ожидать завершения печати"));
    btnWaitForCheckClose = NewButton(this, "btnWaitForCheckClose", QStringLiteral("Ожидать закрытия чека"));

    auto* buttons = NewButtonColumn({btnConnect, btnDisconnect, btnGetExchangeParam, btnSetExchangeParam});

    auto* waitButtons = new QVBoxLayout;
    for (QPushButton* button : {btnWaitConnection, btnWaitForPrinting, btnWaitForCheckClose})
        waitButtons->addWidget(button);

    auto* grid = new QGridLayout(this);
    grid->addWidget(gbParams, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(chkConnected, 1, 0);
    grid->addLayout(waitRow, 2, 0);
    grid->addLayout(waitButtons, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);

    ConnectButton(btnConnect, &TfmConnection::btnConnectClick);
    ConnectButton(btnDisconnect, &TfmConnection::btnDisconnectClick);
    ConnectButton(btnGetExchangeParam, &TfmConnection::btnGetExchangeParamClick);
    ConnectButton(btnSetExchangeParam, &TfmConnection::btnSetExchangeParamClick);
    // However the box changes (a click, a key, assistive technology), the driver follows it.
    connect(chkConnected, &QCheckBox::toggled, this, [this] { RunOperation([this] { chkConnectedClick(); }); });
    ConnectButton(btnWaitConnection, &TfmConnection::btnWaitConnectionClick);
    ConnectButton(btnWaitForPrinting, &TfmConnection::btnWaitForPrintingClick);
    ConnectButton(btnWaitForCheckClose, &TfmConnection::btnWaitForCheckCloseClick);
    connect(cbPortNumber, &QComboBox::currentIndexChanged, this, &TfmConnection::cbPortNumberChange);
}

void TfmConnection::Initialize()
{
    QStringList ports;
    // Ports are numbered from 1, so item index i is COM i+1. FormShow and btnConnectClick both
    // rely on that offset.
    for (int number = 1; number <= 256; ++number)
        ports << QStringLiteral("COM%1").arg(number);
    cbCOMNumber->clear();
    cbCOMNumber->addItems(ports);
    cbPortNumber->clear();
    for (const TInterface& item : Interfaces)
        cbPortNumber->addItem(GetRes(item.text), item.code);
    cbPortNumber->setCurrentIndex(0);
    // Called directly as well: the first item added becomes current, so setCurrentIndex(0) usually
    // changes nothing and sends no signal.
    cbPortNumberChange();
}

// With no current item, currentData is an invalid QVariant and this returns 0, the RS-232 code.
int TfmConnection::PortNumberCode() const { return cbPortNumber->currentData().toInt(); }

void TfmConnection::cbPortNumberChange()
{
    bool tcp = PortNumberCode() == TCPSocketCode;
    for (QWidget* widget : {static_cast<QWidget*>(lblTCPPortCode), static_cast<QWidget*>(seTCPPortCode),
             static_cast<QWidget*>(lblTCPPortReal), static_cast<QWidget*>(edtTCPPortReal)})
        widget->setEnabled(tcp);
}

void TfmConnection::UpdatePage()
{
    // The box shows the driver's state; only the user's change writes it.
    if (DriverExists()) {
        // Without the blocker, setChecked would emit toggled, and the handler would write
        // Connected back to the driver inside RunOperation.
        const QSignalBlocker blocker(chkConnected);
        chkConnected->setChecked(Driver().Connected);
    }
}

void TfmConnection::FormShow()
{
    // With no driver yet, every edit keeps its current value.
    if (!DriverExists())
        return;
    seTimeout->setValue(Driver().Timeout);
    // The driver's BaudRate is used directly as the box index, and the connect and set handlers
    // read it back the same way.
    cbBaudRate->setCurrentIndex(Driver().BaudRate);
    // ComNumber 1 selects index 0 (COM1); a ComNumber of 0 gives index -1, an empty selection.
    cbCOMNumber->setCurrentIndex(Driver().ComNumber - 1);
    int tcpPort = Driver().TCPPort;
    edtTCPPortReal->setText(QString::number(tcpPort));
    // The real port is shown as it is, and the spin box gets its one-byte code from EncodeTCPPort.
    seTCPPortCode->setValue(EncodeTCPPort(static_cast<quint16>(tcpPort)));
    seConnectionTimeout->setValue(Driver().ConnectionTimeout);
}

void TfmConnection::btnConnectClick()
{
    // Only these four settings are written before Connect; the interface box plays no part in
    // connecting.
    Driver().ComNumber = cbCOMNumber->currentIndex() + 1;
    Driver().BaudRate = cbBaudRate->currentIndex();
    Driver().Timeout = seTimeout->value();
    // The spin box range of 0 to 0xFF keeps the cast to quint8 lossless.
    Driver().TCPPort = DecodeTCPPort(static_cast<quint8>(seTCPPortCode->value()));
    Driver().Connect();
    UpdatePage();
}

void TfmConnection::btnDisconnectClick()
{
    Driver().Disconnect();
    UpdatePage();
}

void TfmConnection::btnGetExchangeParamClick()
{
    // PortNumber chooses which interface's parameters the device reports. The edits are filled
    // only when the read returns 0.
    Driver().PortNumber = PortNumberCode();
    if (Driver().GetExchangeParam() == 0) {
        seTimeout->setValue(Driver().Timeout);
        cbBaudRate->setCurrentIndex(Driver().BaudRate);
        seTCPPortCode->setValue(EncodeTCPPort(static_cast<quint16>(static_cast<int>(Driver().TCPPort))));
    }
    UpdatePage();
}

void TfmConnection::btnSetExchangeParamClick()
{
    Driver().Timeout = seTimeout->value();
    Driver().BaudRate = cbBaudRate->currentIndex();
    Driver().TCPPort = DecodeTCPPort(static_cast<quint8>(seTCPPortCode->value()));
    Driver().PortNumber = PortNumberCode();
    // Its result is not checked; UpdatePage runs either way.
    Driver().SetExchangeParam();
    UpdatePage();
}

void TfmConnection::chkConnectedClick()
{
    // Runs from the toggled signal through RunOperation. UpdatePage then shows the driver's
    // Connected value, so the box ends up reflecting the driver rather than the click.
    Driver().Connected = chkConnected->isChecked();
    UpdatePage();
}

// Every wait button calls this first, so a change in the edit applies to the very next wait.
void TfmConnection::SetConnectionTimeout() { Driver().ConnectionTimeout = seConnectionTimeout->value(); }

void TfmConnection::btnWaitConnectionClick()
{
    SetConnectionTimeout();
    Driver().WaitConnection();
    UpdatePage();
}

void TfmConnection::btnWaitForPrintingClick()
{
    SetConnectionTimeout();
    Driver().WaitForPrinting();
    UpdatePage();
}

void TfmConnection::btnWaitForCheckCloseClick()
{
    SetConnectionTimeout();
    Driver().WaitForCheckClose();
    UpdatePage();
}

} // namespace bench
