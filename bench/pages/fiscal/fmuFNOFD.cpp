#include "bench/pages/fiscal/fmuFNOFD.h"

namespace bench {

TfmFNOFD::TfmFNOFD(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNOFD"));
  setWindowTitle(QStringLiteral("ОФД"));
}

} // namespace bench
