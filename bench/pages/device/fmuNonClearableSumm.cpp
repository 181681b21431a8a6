#include "bench/pages/device/fmuNonClearableSumm.h"

namespace bench {

TfmNonClearableSumm::TfmNonClearableSumm(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmNonClearableSumm"));
  setWindowTitle(QStringLiteral("Необнуляемые суммы"));
}

} // namespace bench
