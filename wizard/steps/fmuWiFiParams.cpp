/*
 * A WiFi page built on the shared network page, adding rows for the SSID and password. FormShow
 * reads the SSID, password and port from table 21, and the DHCP flag and static addresses from
 * table 22. Next checks and writes the values back to the same fields, writes the static addresses
 * only when DHCP is off, and then shows a reboot prompt.
 */
#include "wizard/steps/fmuWiFiParams.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "platform/widgets/Dialogs.h"
#include "common/LangUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace wizard {

namespace {

constexpr int WiFiTable = 22;
// Fields of table 22 for the static address, mask, gateway and DNS, in the order of the edits.
constexpr int WiFiAddressField[] = {2, 3, 4, 5};

} // namespace

TfmWiFiParams::TfmWiFiParams(QWidget* parent)
    : TNetParamsPage(true, GetRes("Введите настройки сети и нажмите \"Далее\""), parent)
{
    setObjectName(QStringLiteral("fmWiFiParams"));
    setWindowTitle(GetRes("Настройки подключения WiFi"));
    edtWiFiSSID = new QLineEdit(this);
    edtWiFiSSID->setObjectName(QStringLiteral("edtWiFiSSID"));
    edtWiFiPass = new QLineEdit(this);
    edtWiFiPass->setObjectName(QStringLiteral("edtWiFiPass"));
    edtWiFiPass->setEchoMode(QLineEdit::Password);
    AddLabelledRow(Grid(), GetRes("Точка доступа WiFI:"), edtWiFiSSID);
    AddLabelledRow(Grid(), GetRes("Пароль WiFi:"), edtWiFiPass);
}

void TfmWiFiParams::FormShow()
{
    TDisconnectOnExit disconnect;
    edtWiFiSSID->setText(ReadTableString(21, 1, 7));
    edtWiFiPass->setText(ReadTableString(21, 1, 8));
    // Field 1 holding 0 means DHCP; any other value leaves the box unchecked.
    chkDHCP->setChecked(ReadTableInteger(WiFiTable, 1, 1) == 0);
    ApplyDHCP();
    const TAddress order[] = {adStatic, adMask, adGateway, adDNS};
    for (int i = 0; i < 4; ++i)
        FAddress[order[i]]->setText(ReadTableString(WiFiTable, 1, WiFiAddressField[i]));
    edtTCPPort->setText(QString::number(ReadTableInteger(21, 1, 4)));
}

void TfmWiFiParams::Next()
{
    const bool dhcp = UsesDHCP();
    const auto addresses = Addresses();
    const int port = Port();
    {
        TDisconnectOnExit disconnect;
        CheckTextField(edtWiFiSSID->text(), 21, 1, 7, GetRes("Точка доступа WiFI"));
        CheckTextField(edtWiFiPass->text(), 21, 1, 8, GetRes("Пароль WiFi"));
        WriteTableString(21, 1, 7, edtWiFiSSID->text());
        WriteTableString(21, 1, 8, edtWiFiPass->text());
        if (dhcp) {
            // With DHCP on, only the flag is written, and the stored static addresses stay as they
            // were.
            WriteTableInteger(WiFiTable, 1, 1, 0);
        } else {
            WriteTableInteger(WiFiTable, 1, 1, 1);
            // This uses the same order as FormShow, so each address returns to the field it was
            // read from.
            const TAddress order[] = {adStatic, adMask, adGateway, adDNS};
            for (int i = 0; i < 4; ++i)
                WriteTableString(WiFiTable, 1, WiFiAddressField[i], IPText(addresses[order[i]]));
        }
        WriteLink(true, false, port);
    }
    // The network check reads the Ethernet settings only; a WiFi link goes on to the exchange check.
    GoOn(this);
    platform::ShowMessage(GetRes("Настройки WiFi успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""));
}

} // namespace wizard
