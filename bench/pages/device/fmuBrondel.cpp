#include "bench/pages/device/fmuBrondel.h"

namespace bench {

TfmBrondel::TfmBrondel(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmBrondel"));
  setWindowTitle(QStringLiteral("Brondel"));
}

} // namespace bench
