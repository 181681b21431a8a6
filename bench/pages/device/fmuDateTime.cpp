#include "bench/pages/device/fmuDateTime.h"

namespace bench {

TfmDateTime::TfmDateTime(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmDateTime"));
  setWindowTitle(QStringLiteral("Дата и время"));
}

} // namespace bench
