#include "bench/pages/device/fmuPDF417.h"

namespace bench {

TfmPDF417::TfmPDF417(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPDF417"));
  setWindowTitle(QStringLiteral("PDF417"));
}

} // namespace bench
