#include "bench/pages/fiscal/fmuFNKTN2.h"

namespace bench {

TfmFNKTN2::TfmFNKTN2(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNKTN2"));
  setWindowTitle(QStringLiteral("КТ 2"));
}

} // namespace bench
