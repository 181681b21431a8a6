/*
 * A list page for how the device reaches the OFD. Next records the chosen row and whether it is
 * RNDIS in the controller, then takes that item's road. With no current row, Next does nothing.
 */
#include "wizard/steps/fmuSelectNetType.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QListWidget>

namespace wizard {

TfmSelectNetType::TfmSelectNetType(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectNetType"));
    setWindowTitle(GetRes("Выберите тип подключения к ОФД"));
    listBox = AddChoiceList(this, {});
    AddRoadItem(listBox, QStringLiteral("Ethernet"), TRoad::OFDLinkEthernet);
    AddRoadItem(listBox, QStringLiteral("WiFi"), TRoad::OFDLinkWiFi);
    AddRoadItem(listBox, QStringLiteral("RNDIS"), TRoad::OFDLinkRNDIS);
}

void TfmSelectNetType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
}

void TfmSelectNetType::Next()
{
    TController& controller = Controller();
    const std::optional<TRoad> road = CurrentRoad(listBox);
    if (!road)
        return;
    // NetType keeps the row index, so it depends on the order of the AddRoadItem calls in the
    // constructor: 0 Ethernet, 1 WiFi, 2 RNDIS.
    controller.NetType = listBox->currentRow();
    controller.IsRNDIS = *road == TRoad::OFDLinkRNDIS;
    TakeRoad(this, *road);
}

} // namespace wizard
