#include "wizard/steps/fmuSelectNetType.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QListWidget>

namespace wizard {

namespace {

enum TNetType { ntEthernet, ntWiFi, ntRNDIS };

} // namespace

TfmSelectNetType::TfmSelectNetType(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectNetType"));
    setWindowTitle(GetRes("Выберите тип подключения к ОФД"));
    listBox = AddChoiceList(this, {QStringLiteral("Ethernet"), QStringLiteral("WiFi"), QStringLiteral("RNDIS")});
}

void TfmSelectNetType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
}

void TfmSelectNetType::Next()
{
    TController& controller = Controller();
    const int type = listBox->currentRow();
    controller.NetType = type;
    controller.IsRNDIS = type == ntRNDIS;
    switch (type) {
    case ntEthernet:
        TakeRoad(this, TRoad::OFDLinkEthernet);
        break;
    case ntWiFi:
        TakeRoad(this, TRoad::OFDLinkWiFi);
        break;
    case ntRNDIS:
        TakeRoad(this, TRoad::OFDLinkRNDIS);
        break;
    default:
        break;
    }
}

} // namespace wizard
