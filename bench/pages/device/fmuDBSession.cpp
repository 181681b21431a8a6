#include "bench/pages/device/fmuDBSession.h"

namespace bench {

TfmDBSession::TfmDBSession(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmDBSession"));
  setWindowTitle(QStringLiteral("Контрольная лента"));
}

} // namespace bench
