#include "bench/pages/device/fmuCashDrawer.h"

namespace bench {

TfmCashDrawer::TfmCashDrawer(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmCashDrawer"));
  setWindowTitle(QStringLiteral("Денежный ящик"));
}

} // namespace bench
