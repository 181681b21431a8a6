#include "bench/pages/device/fmuPresenter.h"

namespace bench {

TfmPresenter::TfmPresenter(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPresenter"));
  setWindowTitle(QStringLiteral("Презентер"));
}

} // namespace bench
