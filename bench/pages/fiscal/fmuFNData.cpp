#include "bench/pages/fiscal/fmuFNData.h"

namespace bench {

TfmFNData::TfmFNData(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNData"));
  setWindowTitle(QStringLiteral("Данные"));
}

} // namespace bench
