#include "bench/pages/fiscal/fmuOlvaro.h"

namespace bench {

TfmOlvaro::TfmOlvaro(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmOlvaro"));
  setWindowTitle(QStringLiteral("Olvaro"));
}

} // namespace bench
