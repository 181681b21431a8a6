#include "bench/pages/device/fmu2DBarcode.h"

namespace bench {

Tfm2DBarcode::Tfm2DBarcode(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fm2DBarcode"));
  setWindowTitle(QStringLiteral("2D штрихкод"));
}

} // namespace bench
