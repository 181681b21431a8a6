#include "bench/pages/device/fmuWriteSerial.h"

namespace bench {

TfmWriteSerial::TfmWriteSerial(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmWriteSerial"));
  setWindowTitle(QStringLiteral("Программирование"));
}

} // namespace bench
