#include "bench/pages/device/fmuIBMPrinter.h"

namespace bench {

TfmIBMPrinter::TfmIBMPrinter(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmIBMPrinter"));
  setWindowTitle(QStringLiteral("Принтер IBM"));
}

} // namespace bench
