#include "bench/pages/device/fmuTaxOfficer2.h"

namespace bench {

TfmTaxOfficer2::TfmTaxOfficer2(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTaxOfficer2"));
  setWindowTitle(QStringLiteral("НИ 2"));
}

} // namespace bench
