#include "bench/pages/device/fmuReadDump.h"

namespace bench {

TfmReadDump::TfmReadDump(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmReadDump"));
  setWindowTitle(QStringLiteral("Дамп"));
}

} // namespace bench
