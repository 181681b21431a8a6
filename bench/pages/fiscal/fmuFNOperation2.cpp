#include "bench/pages/fiscal/fmuFNOperation2.h"

namespace bench {

TfmFNOperation2::TfmFNOperation2(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNOperation2"));
  setWindowTitle(QStringLiteral("Чек коррекции (ФФД 1.05)"));
}

} // namespace bench
