/*
 * A page listing the wizard's tasks. Each showing clears the registration parameters and rebuilds
 * the list. It points Back at the first page of the Start road and shows the device name and
 * serial number held by the controller. Next sets OFD setting mode only for the OFD link item and
 * sets the registration kind for the three registration roads, then takes the chosen road.
 */
#include "wizard/steps/fmuSelectWorkType.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace wizard {

TfmSelectWorkType::TfmSelectWorkType(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectWorkType"));
    setWindowTitle(GetRes("Выберите тип работы"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    lblDevice = new QLabel(this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    listBox = AddChoiceList(this, {}, lblDevice);
}

void TfmSelectWorkType::FormShow()
{
    TController& controller = Controller();
    // Back always leads to the first page of the Start road, whichever page came before.
    PrevPage = controller.FindPageByClass(FirstStep(TRoad::Start));
    controller.ClearRegParams();
    TDisconnectOnExit disconnect;
    // The list is cleared first, so showing the page again does not duplicate items.
    listBox->clear();
    AddRoadItem(listBox, GetRes("Регистрация новой ККТ"), TRoad::Registration);
    AddRoadItem(listBox, GetRes("Перерегистрация ККТ без замены ФН"), TRoad::Reregistration);
    AddRoadItem(listBox, GetRes("Перерегистрация ККТ с заменой ФН"), TRoad::ReregistrationNewFN);
    AddRoadItem(listBox, GetRes("Отчет о текущем состоянии расчетов"), TRoad::CalculationReport);
    AddRoadItem(listBox, GetRes("Закрытие архива ФН"), TRoad::CloseFN);
    // The OFD link item is added only when model parameter 73 is above zero; the flag also stays
    // in RegParams for later pages.
    controller.RegParams.OFDEnabled = ReadModelParamInt(73) > 0;
    if (controller.RegParams.OFDEnabled)
        AddRoadItem(listBox, GetRes("Настройка связи с ОФД"), TRoad::OFDLink);
    listBox->setCurrentRow(0);
    listBox->setFocus();
    lblDevice->setText(controller.KKTName + GetRes(", зав. номер ") + controller.KKTSN);
}

void TfmSelectWorkType::Next()
{
    TController& controller = Controller();
    const std::optional<TRoad> road = CurrentRoad(listBox);
    if (!road)
        return;
    controller.IsOFDSettingMode = *road == TRoad::OFDLink;
    if (*road == TRoad::Registration)
        controller.SetRegistrationKind(TRegistrationKind::NewDevice);
    else if (*road == TRoad::Reregistration)
        controller.SetRegistrationKind(TRegistrationKind::KeepFN);
    else if (*road == TRoad::ReregistrationNewFN)
        controller.SetRegistrationKind(TRegistrationKind::ReplaceFN);
    TakeRoad(this, *road);
}

} // namespace wizard
