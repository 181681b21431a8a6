#include "bench/pages/device/fmuPrintBarcodePrinter.h"

namespace bench {

TfmPrintBarcodePrinter::TfmPrintBarcodePrinter(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintBarcodePrinter"));
  setWindowTitle(QStringLiteral("Штрихкод 2"));
}

} // namespace bench
