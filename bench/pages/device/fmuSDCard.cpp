#include "bench/pages/device/fmuSDCard.h"

namespace bench {

TfmSDCard::TfmSDCard(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmSDCard"));
  setWindowTitle(QStringLiteral("SD-карта"));
}

} // namespace bench
