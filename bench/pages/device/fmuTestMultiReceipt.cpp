#include "bench/pages/device/fmuTestMultiReceipt.h"

namespace bench {

TfmTestMultiReceipt::TfmTestMultiReceipt(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTestMultiReceipt"));
  setWindowTitle(QStringLiteral("Тестовые чеки"));
}

} // namespace bench
