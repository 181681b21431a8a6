#include "bench/pages/device/fmuWorkTotalizer.h"

namespace bench {

TfmWorkTotalizer::TfmWorkTotalizer(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmWorkTotalizer"));
  setWindowTitle(QStringLiteral("Операционные регистры"));
}

} // namespace bench
