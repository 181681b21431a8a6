#include "bench/pages/device/fmuTestReceipt.h"

namespace bench {

TfmTestReceipt::TfmTestReceipt(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTestReceipt"));
  setWindowTitle(QStringLiteral("Тестовый чек"));
}

} // namespace bench
