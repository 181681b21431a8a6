/*
 * Reads and writes the device's network settings through TNetParamsPage. FormShow loads the DHCP
 * flag and the addresses, and Next writes them back, records them in the controller and asks the
 * user to restart the device.
 */
#include "wizard/steps/fmuEthernetParams.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "platform/widgets/Dialogs.h"
#include "common/LangUtils.h"

#include <QCheckBox>
#include <QLineEdit>

namespace wizard {

TfmEthernetParams::TfmEthernetParams(QWidget* parent)
    : TNetParamsPage(true, GetRes("Введите настройки сети и нажмите \"Далее\""), parent)
{
    setObjectName(QStringLiteral("fmEthernetParams"));
    setWindowTitle(GetRes("Параметры Ethernet"));
}

void TfmEthernetParams::FormShow()
{
    TDisconnectOnExit disconnect;
    // A stored value of 0 checks DHCP, which matches what Next writes. ApplyDHCP then sets up the
    // page for that state before the addresses are read.
    chkDHCP->setChecked(ReadTableInteger(16, 1, 1) == 0);
    ApplyDHCP();
    ReadTable16();
}

void TfmEthernetParams::Next()
{
    TController& controller = Controller();
    const bool dhcp = UsesDHCP();
    const auto addresses = Addresses();
    const int port = Port();
    {
        TDisconnectOnExit disconnect;
        if (dhcp) {
            WriteTableInteger(16, 1, 1, 0);
            controller.DHCP = true;
        } else {
            WriteTableInteger(16, 1, 1, 1);
            WriteTable16(addresses);
            controller.DHCP = false;
            controller.IP = IPText(addresses[adStatic]);
            controller.TCPPort = port;
        }
        WriteLink(false, false, port);
    }
    // GoOn runs before the message box, so the next page is chosen before the user is told to
    // restart the device.
    GoOn(this);
    platform::ShowMessage(GetRes("Настройки Ethernet успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""));
}

} // namespace wizard
