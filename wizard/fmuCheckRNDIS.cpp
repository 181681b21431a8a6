/*
 * Constructs the RNDIS connection check page, setting its object name and title.
 */
#include "wizard/fmuCheckRNDIS.h"

namespace wizard {

TfmCheckRNDIS::TfmCheckRNDIS(QWidget* parent) : TCheckLANPage(parent)
{
    setObjectName(QStringLiteral("fmCheckRNDIS"));
    setWindowTitle(QStringLiteral("Проверка связи по RNDIS"));
}

} // namespace wizard
