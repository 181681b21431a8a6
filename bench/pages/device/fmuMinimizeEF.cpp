/*
 * Gives the bitmask page its object name and window title.
 */
#include "bench/pages/device/fmuMinimizeEF.h"

namespace bench {

TfmMinimizeEF::TfmMinimizeEF(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmMinimizeEF"));
  setWindowTitle(QStringLiteral("Минимизация ЭФ"));
}

} // namespace bench
