#include "bench/pages/device/fmuCashTotalizer.h"

namespace bench {

TfmCashTotalizer::TfmCashTotalizer(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmCashTotalizer"));
  setWindowTitle(QStringLiteral("Денежные регистры"));
}

} // namespace bench
