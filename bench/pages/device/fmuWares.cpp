#include "bench/pages/device/fmuWares.h"

namespace bench {

TfmWares::TfmWares(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmWares"));
  setWindowTitle(QStringLiteral("Товары"));
}

} // namespace bench
