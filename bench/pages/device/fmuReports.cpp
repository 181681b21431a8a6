#include "bench/pages/device/fmuReports.h"

namespace bench {

TfmReports::TfmReports(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmReports"));
  setWindowTitle(QStringLiteral("Отчеты"));
}

} // namespace bench
