#include "bench/pages/device/fmuPrintImage.h"

namespace bench {

TfmPrintImage::TfmPrintImage(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintImage"));
  setWindowTitle(QStringLiteral("Изображение"));
}

} // namespace bench
