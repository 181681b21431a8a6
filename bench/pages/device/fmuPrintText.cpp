#include "bench/pages/device/fmuPrintText.h"

namespace bench {

TfmPrintText::TfmPrintText(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintText"));
  setWindowTitle(QStringLiteral("Текст"));
}

} // namespace bench
