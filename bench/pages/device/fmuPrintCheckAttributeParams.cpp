#include "bench/pages/device/fmuPrintCheckAttributeParams.h"

namespace bench {

TfmPrintCheckAttributeParams::TfmPrintCheckAttributeParams(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintCheckAttributeParams"));
  setWindowTitle(QStringLiteral("Печать реквизитов"));
}

} // namespace bench
