#include "bench/pages/fiscal/fmuFNTag.h"

namespace bench {

TfmFNTag::TfmFNTag(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNTag"));
  setWindowTitle(QStringLiteral("Теги ОФД"));
}

} // namespace bench
