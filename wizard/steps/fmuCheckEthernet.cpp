/*
 * The Ethernet network-check page: TCheckLANPage under its own object name and title.
 */
#include "wizard/steps/fmuCheckEthernet.h"
#include "common/LangUtils.h"

namespace wizard {

TfmCheckEthernet::TfmCheckEthernet(QWidget* parent) : TCheckLANPage(parent)
{
    setObjectName(QStringLiteral("fmCheckEthernet"));
    setWindowTitle(GetRes("Проверка связи по Ethernet"));
}

} // namespace wizard
