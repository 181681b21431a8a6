#include "bench/pages/device/fmuLoader.h"

namespace bench {

TfmLoader::TfmLoader(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmLoader"));
  setWindowTitle(QStringLiteral("Загрузчик"));
}

} // namespace bench
