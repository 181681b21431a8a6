#include "bench/pages/device/fmuFullStatus.h"

namespace bench {

TfmFullStatus::TfmFullStatus(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFullStatus"));
  setWindowTitle(QStringLiteral("Полное состояние"));
}

} // namespace bench
