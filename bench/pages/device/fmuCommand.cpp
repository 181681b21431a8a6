/*
 * Sends raw hex commands to the device, scans the codes 0 to 0xFF for those the device reports as
 * unsupported, and asks the device to ping a URL. Every send sets BinaryConversion to 1, puts hex
 * text in TransferBytes and calls ExchangeBytes. The answer is then read back from TransferBytes,
 * which the exchange overwrites. The scan writes its findings into memOut through a report writer
 * made afresh for each scan.
 */
#include "bench/pages/device/fmuCommand.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers>(); }

// The one code the scan never sends.
const int SkippedCode = 0x16;
// The ExchangeBytes result that marks a code as unsupported; only codes with this result are
// listed.
const int UnsupportedCommand = 55;

} // namespace

TfmCommand::TfmCommand(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmCommand"));

    // Made in the order they are shown, which is the order Tab takes.
    edtTxData = NewEdit(this, "edtTxData", QStringLiteral("13 2A 3C 5E 07"));
    edtRxData = NewEdit(this, "edtRxData", QString());
    btnSend = NewButton(this, "btnSend", QStringLiteral("Передать"));
    edtURL = NewEdit(this, "edtURL", QString());
    edtPingResult = NewOutput(this, "edtPingResult");
    edtPingTime = NewOutput(this, "edtPingTime");
    TntBitBtn1 = NewButton(this, "TntBitBtn1", QStringLiteral("Пинг"));
    btnSupportedCommands = NewButton(this, "btnSupportedCommands", QStringLiteral("Список неподдерживаемых команд"));
    memOut = NewReportMemo(this, "memOut");
    // The page's one memo, named after the page.
    memOut->setAccessibleName(QStringLiteral("Команда"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Команда, HEX:"), edtTxData);
    fields->addRow(QStringLiteral("Ответ, HEX:"), edtRxData);
    auto* ping = new QFormLayout;
    ping->addRow(QStringLiteral("URL:"), edtURL);
    ping->addRow(QStringLiteral("Результат пинга:"), edtPingResult);
    ping->addRow(QStringLiteral("Время пинга, мс:"), edtPingTime);

    auto* grid = new QGridLayout(this);
    grid->addLayout(fields, 0, 0);
    grid->addWidget(btnSend, 0, 1, Qt::AlignTop);
    grid->addLayout(ping, 1, 0);
    grid->addWidget(TntBitBtn1, 1, 1, Qt::AlignTop);
    grid->addWidget(btnSupportedCommands, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(memOut, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnSend, &TfmCommand::btnSendClick);
    ConnectButton(btnSupportedCommands, &TfmCommand::btnSupportedCommandsClick);
    ConnectButton(TntBitBtn1, &TfmCommand::TntBitBtn1Click);
}

void TfmCommand::btnSendClick()
{
    Driver().BinaryConversion = 1;
    Driver().TransferBytes = edtTxData->text();
    Driver().ExchangeBytes();
    // The answer is shown whatever ExchangeBytes returned, so after a failure the field shows what
    // TransferBytes then holds.
    edtRxData->setText(Driver().TransferBytes);
}

void TfmCommand::btnSupportedCommandsClick()
{
    TReportWriter report(memOut);
    report.Clear();
    report.AddRawLine(GetRes("Неподдерживаемые команды"));
    // Each code is sent as one byte in two hex digits, 10 as "0A". A negative result stops the
    // whole scan once it is printed; any other nonzero result only leaves that code unlisted.
    for (int code = 0; code <= 0xFF; ++code) {
        if (code == SkippedCode)
            continue;
        Driver().BinaryConversion = 1;
        Driver().TransferBytes = IntToHex(code, 2);
        const int result = Driver().ExchangeBytes();
        if (result == UnsupportedCommand)
            report.AddRawLine(IntToHex(code, 2));
        if (result < 0) {
            report.AddRawLine(QStringLiteral("Error: ") + IntToHex(result, 2));
            return;
        }
        // Keeps the window responsive during up to 255 exchanges, since the scan runs inside the
        // click handler.
        QCoreApplication::processEvents();
    }
}

void TfmCommand::TntBitBtn1Click()
{
    Driver().URL = edtURL->text();
    Check(Driver().Ping());
    edtPingResult->setText(QString::number(Driver().PingResult));
    // PingTime passes through int and then quint32, so a negative time is shown as its unsigned
    // 32-bit value: -1 becomes 4294967295.
    edtPingTime->setText(QString::number(static_cast<quint32>(static_cast<int>(Driver().PingTime))));
}

} // namespace bench
