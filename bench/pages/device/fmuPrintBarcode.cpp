#include "bench/pages/device/fmuPrintBarcode.h"

namespace bench {

TfmPrintBarcode::TfmPrintBarcode(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintBarcode"));
  setWindowTitle(QStringLiteral("Штрихкод"));
}

} // namespace bench
