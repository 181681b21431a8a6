/*
 * The RNDIS network-check page: TCheckLANPage under its own object name and title.
 */
#include "wizard/steps/fmuCheckRNDIS.h"
#include "common/LangUtils.h"

namespace wizard {

TfmCheckRNDIS::TfmCheckRNDIS(QWidget* parent) : TCheckLANPage(parent)
{
    setObjectName(QStringLiteral("fmCheckRNDIS"));
    setWindowTitle(GetRes("Проверка связи по RNDIS"));
}

} // namespace wizard
