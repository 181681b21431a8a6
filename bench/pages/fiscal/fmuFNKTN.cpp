#include "bench/pages/fiscal/fmuFNKTN.h"

namespace bench {

TfmFNKTN::TfmFNKTN(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNKTN"));
  setWindowTitle(QStringLiteral("КТ"));
}

} // namespace bench
