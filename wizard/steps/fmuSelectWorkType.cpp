#include "wizard/steps/fmuSelectWorkType.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {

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
    listBox = AddChoiceList(this, {}, lblDevice);
}

void TfmSelectWorkType::FormShow()
{
    TController& controller = Controller();
    PrevPage = controller.FindPageByClass(FirstStep(TRoad::Start));
    controller.ClearRegParams();
    TDisconnectOnExit disconnect;
    listBox->clear();
    listBox->addItems({GetRes("Регистрация новой ККТ"), GetRes("Перерегистрация ККТ без замены ФН"),
        GetRes("Перерегистрация ККТ с заменой ФН"), GetRes("Отчет о текущем состоянии расчетов"),
        GetRes("Закрытие архива ФН")});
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
    controller.IsOFDSettingMode = false;
    switch (listBox->currentRow()) {
    case wiNewDevice:
        controller.SetRegistrationKind(TRegistrationKind::NewDevice);
        TakeRoad(this, TRoad::Registration);
        break;
    case wiKeepFN:
        controller.SetRegistrationKind(TRegistrationKind::KeepFN);
        TakeRoad(this, TRoad::Reregistration);
        break;
    case wiReplaceFN:
        controller.SetRegistrationKind(TRegistrationKind::ReplaceFN);
        TakeRoad(this, TRoad::Reregistration);
        break;
    case wiCalculationState:
        TakeRoad(this, TRoad::CalculationReport);
        break;
    case wiCloseFN:
        TakeRoad(this, TRoad::CloseFN);
        break;
    case wiOFDLink:
        controller.IsOFDSettingMode = true;
        TakeRoad(this, TRoad::OFDLink);
        break;
    default:
        break;
    }
}

} // namespace wizard
