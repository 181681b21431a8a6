#include "bench/pages/device/fmuPrintImage2.h"

namespace bench {

TfmPrintImage2::TfmPrintImage2(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintImage2"));
  setWindowTitle(QStringLiteral("Изображение из файла"));
}

} // namespace bench
