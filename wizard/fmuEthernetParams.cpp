/*
 * Constructs the Ethernet parameters page, setting its object name and window title.
 */
#include "wizard/fmuEthernetParams.h"

namespace wizard {

TfmEthernetParams::TfmEthernetParams(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmEthernetParams"));
    setWindowTitle(QStringLiteral("Параметры Ethernet"));
}

} // namespace wizard
