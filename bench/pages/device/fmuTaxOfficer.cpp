#include "bench/pages/device/fmuTaxOfficer.h"

namespace bench {

TfmTaxOfficer::TfmTaxOfficer(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTaxOfficer"));
  setWindowTitle(QStringLiteral("НИ"));
}

} // namespace bench
