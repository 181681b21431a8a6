#include "bench/pages/device/fmuVarnox.h"

namespace bench {

TfmVarnox::TfmVarnox(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmVarnox"));
  setWindowTitle(QStringLiteral("Varnox"));
}

} // namespace bench
