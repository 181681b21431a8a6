#include "bench/pages/device/fmuResetSettings.h"

namespace bench {

TfmResetSettings::TfmResetSettings(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmResetSettings"));
  setWindowTitle(QStringLiteral("Обнуление"));
}

} // namespace bench
