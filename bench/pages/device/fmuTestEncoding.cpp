#include "bench/pages/device/fmuTestEncoding.h"

namespace bench {

TfmTestEncoding::TfmTestEncoding(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTestEncoding"));
  setWindowTitle(QStringLiteral("Кодировки"));
}

} // namespace bench
