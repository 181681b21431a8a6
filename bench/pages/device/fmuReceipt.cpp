#include "bench/pages/device/fmuReceipt.h"

namespace bench {

TfmReceipt::TfmReceipt(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmReceipt"));
  setWindowTitle(QStringLiteral("Регистрация (устаревш.)"));
}

} // namespace bench
