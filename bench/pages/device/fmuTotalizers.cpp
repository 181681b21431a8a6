#include "bench/pages/device/fmuTotalizers.h"

namespace bench {

TfmTotalizers::TfmTotalizers(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTotalizers"));
  setWindowTitle(QStringLiteral("Регистры"));
}

} // namespace bench
