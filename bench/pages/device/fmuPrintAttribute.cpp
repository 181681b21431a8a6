#include "bench/pages/device/fmuPrintAttribute.h"

namespace bench {

TfmPrintAttribute::TfmPrintAttribute(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintAttribute"));
  setWindowTitle(QStringLiteral("Реквизиты"));
}

} // namespace bench
