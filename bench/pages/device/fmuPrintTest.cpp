#include "bench/pages/device/fmuPrintTest.h"

namespace bench {

TfmPrintTest::TfmPrintTest(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintTest"));
  setWindowTitle(QStringLiteral("Тесты"));
}

} // namespace bench
