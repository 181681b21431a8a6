/*
 * Lists the tasks the wizard can do on the connected device and routes Next to the page for the
 * chosen one. FormShow rebuilds the list on each show: it clears the registration parameters and
 * re-reads a model parameter. That parameter decides whether the OFD link item is offered. Next
 * sets the registration kind where one applies, resets the OFD setting mode unless that item was
 * chosen, and picks the next page class. The re-registration pages depend on Z8Mode.
 */
#include "wizard/fmuSelectWorkType.h"

#include "wizard/PageTools.h"
#include "wizard/fmuCalculationStateReport.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuConnectDevice.h"
#include "wizard/fmuKKTParamsZ8.h"
#include "wizard/fmuOFDParams.h"
#include "common/LangUtils.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {

// Values equal the order of items added in FormShow; wiOFDLink exists only when the OFD item was
// appended.
enum TWorkItem { wiNewDevice, wiKeepFN, wiReplaceFN, wiCalculationState, wiCloseFN, wiOFDLink };

} // namespace

TfmSelectWorkType::TfmSelectWorkType(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectWorkType"));
    setWindowTitle(GetRes("Выберите тип работы"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    lblDevice = new QLabel(this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    // Created empty; the items are filled in on every show.
    listBox = AddChoiceList(this, {}, lblDevice);
}

void TfmSelectWorkType::FormShow()
{
    TController& controller = Controller();
    // On every show, PrevPage is pointed at the connect-device page found by class.
    PrevPage = controller.FindPageByClass(&TfmConnectDevice::staticMetaObject);
    // Each visit starts from cleared registration parameters.
    controller.ClearRegParams();
    TDisconnectOnExit disconnect;
    // Cleared first, so repeated shows do not duplicate items.
    listBox->clear();
    listBox->addItems({GetRes("Регистрация новой ККТ"), GetRes("Перерегистрация ККТ без замены ФН"),
        GetRes("Перерегистрация ККТ с заменой ФН"), GetRes("Отчет о текущем состоянии расчетов"),
        GetRes("Закрытие архива ФН")});
    // The OFD item is offered only when the read value is positive, and the same flag is kept in
    // RegParams.
    controller.RegParams.OFDEnabled = ReadModelParamInt(73) > 0;
    if (controller.RegParams.OFDEnabled)
        listBox->addItem(GetRes("Настройка связи с ОФД"));
    listBox->setCurrentRow(0);
    listBox->setFocus();
    lblDevice->setText(controller.KKTName + GetRes(", зав. номер ") + controller.KKTSN);
}

void TfmSelectWorkType::Next()
{
    TController& controller = Controller();
    // Reset on every Next, so only the OFD item leaves it true.
    controller.IsOFDSettingMode = false;
    // In Z8 mode both re-registration kinds go to the Z8 device parameters page instead of the
    // status check.
    const TParamPageClass reregistration
        = controller.Z8Mode ? &TfmKKTParamsZ8::staticMetaObject : &TFmCheckStatusBeforeReRegistration::staticMetaObject;
    switch (listBox->currentRow()) {
    case wiNewDevice:
        controller.SetRegistrationKind(TRegistrationKind::NewDevice);
        controller.NextPageClass = &TFmCheckStatusBeforeRegistration::staticMetaObject;
        break;
    case wiKeepFN:
        controller.SetRegistrationKind(TRegistrationKind::KeepFN);
        controller.NextPageClass = reregistration;
        break;
    case wiReplaceFN:
        controller.SetRegistrationKind(TRegistrationKind::ReplaceFN);
        controller.NextPageClass = reregistration;
        break;
    case wiCalculationState:
        controller.NextPageClass = &TfmCalculationStateReport::staticMetaObject;
        break;
    case wiCloseFN:
        controller.NextPageClass = &TFmCheckStatusBeforeCloseFN::staticMetaObject;
        break;
    case wiOFDLink:
        controller.IsOFDSettingMode = true;
        controller.NextPageClass = &TfmOFDParams::staticMetaObject;
        break;
    // No selection leaves NextPageClass as it was.
    default:
        break;
    }
}

} // namespace wizard
