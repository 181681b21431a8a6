#include "bench/pages/device/fmuPrintLine.h"

namespace bench {

TfmPrintLine::TfmPrintLine(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintLine"));
  setWindowTitle(QStringLiteral("Линия"));
}

} // namespace bench
