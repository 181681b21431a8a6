#include "bench/pages/fiscal/fmuFNOperation.h"

namespace bench {

TfmFNOperation::TfmFNOperation(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNOperation"));
  setWindowTitle(QStringLiteral("Операции ФН"));
}

} // namespace bench
