#include "bench/pages/device/fmuExtendedService.h"

namespace bench {

TfmExtendedService::TfmExtendedService(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmExtendedService"));
  setWindowTitle(QStringLiteral("Расширенное"));
}

} // namespace bench
