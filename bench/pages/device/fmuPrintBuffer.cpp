#include "bench/pages/device/fmuPrintBuffer.h"

namespace bench {

TfmPrintBuffer::TfmPrintBuffer(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintBuffer"));
  setWindowTitle(QStringLiteral("Буфер"));
}

} // namespace bench
