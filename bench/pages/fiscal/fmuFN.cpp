#include "bench/pages/fiscal/fmuFN.h"

namespace bench {

TfmFN::TfmFN(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFN"));
  setWindowTitle(QStringLiteral("Состояние ФН"));
}

} // namespace bench
