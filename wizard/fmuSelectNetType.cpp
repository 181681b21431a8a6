/*
 * Offers a list of OFD connection types and, on Next, stores the chosen row in the controller. It
 * sets the RNDIS flag and picks the matching settings page as the next page. The list's row order
 * and TNetType's values must stay aligned, since the row number is compared directly against the
 * enum.
 */
#include "wizard/fmuSelectNetType.h"

#include "wizard/PageTools.h"
#include "wizard/fmuEthernetParams.h"
#include "wizard/fmuRNDISParams.h"
#include "wizard/fmuWiFiParams.h"
#include "common/LangUtils.h"

#include <QListWidget>

namespace wizard {

namespace {

// Values equal list rows: Ethernet 0, WiFi 1, RNDIS 2.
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
    // The raw row is stored, including -1 when nothing is selected.
    controller.NetType = type;
    controller.IsRNDIS = type == ntRNDIS;
    switch (type) {
    case ntEthernet:
        controller.NextPageClass = &TfmEthernetParams::staticMetaObject;
        break;
    case ntWiFi:
        controller.NextPageClass = &TfmWiFiParams::staticMetaObject;
        break;
    case ntRNDIS:
        controller.NextPageClass = &TfmRNDISParams::staticMetaObject;
        break;
    // No selection leaves NextPageClass as it was.
    default:
        break;
    }
}

} // namespace wizard
