#include "bench/pages/fiscal/fmuRNM.h"

namespace bench {

TfmRNM::TfmRNM(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmRNM"));
  setWindowTitle(QStringLiteral("РНМ"));
}

} // namespace bench
