#include "bench/pages/device/fmuAuthKey.h"

namespace bench {

TfmAuthKey::TfmAuthKey(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmAuthKey"));
  setWindowTitle(QStringLiteral("Авторизация"));
}

} // namespace bench
