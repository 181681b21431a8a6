#include "bench/pages/device/fmuConnectionTest.h"

namespace bench {

TfmConnectionTest::TfmConnectionTest(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmConnectionTest"));
  setWindowTitle(QStringLiteral("Проверка связи"));
}

} // namespace bench
