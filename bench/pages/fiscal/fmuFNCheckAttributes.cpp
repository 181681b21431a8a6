#include "bench/pages/fiscal/fmuFNCheckAttributes.h"

namespace bench {

TfmFNCheckAttributes::TfmFNCheckAttributes(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNCheckAttributes"));
  setWindowTitle(QStringLiteral("Атрибуты чека"));
}

} // namespace bench
