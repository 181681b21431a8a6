#include "bench/pages/device/fmuFont.h"

namespace bench {

TfmFont::TfmFont(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFont"));
  setWindowTitle(QStringLiteral("Шрифты"));
}

} // namespace bench
