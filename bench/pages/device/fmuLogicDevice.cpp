#include "bench/pages/device/fmuLogicDevice.h"

namespace bench {

TfmLogicDevice::TfmLogicDevice(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmLogicDevice"));
  setWindowTitle(QStringLiteral("ЛУ"));
}

} // namespace bench
