#include "bench/pages/device/fmuPrintHeader.h"

namespace bench {

TfmPrintHeader::TfmPrintHeader(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintHeader"));
  setWindowTitle(QStringLiteral("Клише"));
}

} // namespace bench
