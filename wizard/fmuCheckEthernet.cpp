/*
 * Constructs the Ethernet connection check page, setting its object name and window title.
 */
#include "wizard/fmuCheckEthernet.h"

namespace wizard {

TfmCheckEthernet::TfmCheckEthernet(QWidget* parent) : TCheckLANPage(parent)
{
    setObjectName(QStringLiteral("fmCheckEthernet"));
    setWindowTitle(QStringLiteral("Проверка связи по Ethernet"));
}

} // namespace wizard
