#include "bench/pages/device/fmuPrintOperations.h"

namespace bench {

TfmPrintOperations::TfmPrintOperations(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintOperations"));
  setWindowTitle(QStringLiteral("Операции"));
}

} // namespace bench
