/*
 * Sets the device's network for RNDIS. FormShow reads table 16 into the address fields. Next
 * writes the addresses back, sets the link with the chosen port and keeps the static address and
 * port in the controller.
 */
#include "wizard/steps/fmuRNDISParams.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "platform/widgets/Dialogs.h"
#include "common/LangUtils.h"

#include <QLineEdit>

namespace wizard {

TfmRNDISParams::TfmRNDISParams(QWidget* parent)
    : TNetParamsPage(
        false, GetRes("Введите настройки сети, подключите ККТ к ПК при помощи USB кабеля и нажмите \"Далее\""), parent)
{
    setObjectName(QStringLiteral("fmRNDISParams"));
    setWindowTitle(GetRes("Настройки подключения RNDIS"));
}

void TfmRNDISParams::FormShow()
{
    {
        TDisconnectOnExit disconnect;
        ReadTable16();
    }
    FAddress[adStatic]->setFocus();
}

void TfmRNDISParams::Next()
{
    TController& controller = Controller();
    const auto addresses = Addresses();
    const int port = Port();
    {
        TDisconnectOnExit disconnect;
        WriteTableInteger(16, 1, 1, 1);
        WriteTable16(addresses);
        WriteLink(false, true, port);
    }
    controller.IP = IPText(addresses[adStatic]);
    controller.TCPPort = port;
    // GoOn runs before the message, so the restart prompt comes once the step has been advanced.
    GoOn(this);
    platform::ShowMessage(GetRes("Настройки RNDIS успешно записаны.\r\nПерезагрузите устройство и нажмите \"ОК\""));
}

} // namespace wizard
