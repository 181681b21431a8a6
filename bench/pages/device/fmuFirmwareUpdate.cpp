#include "bench/pages/device/fmuFirmwareUpdate.h"

namespace bench {

TfmFirmwareUpdate::TfmFirmwareUpdate(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFirmwareUpdate"));
  setWindowTitle(QStringLiteral("Прошивка"));
}

} // namespace bench
