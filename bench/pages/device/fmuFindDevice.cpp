#include "bench/pages/device/fmuFindDevice.h"

namespace bench {

TfmFindDevice::TfmFindDevice(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFindDevice"));
  setWindowTitle(QStringLiteral("Поиск устройства"));
}

} // namespace bench
