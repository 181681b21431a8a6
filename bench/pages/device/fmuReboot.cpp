#include "bench/pages/device/fmuReboot.h"

namespace bench {

TfmReboot::TfmReboot(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmReboot"));
  setWindowTitle(QStringLiteral("Перезагрузка"));
}

} // namespace bench
