#include "bench/pages/device/fmuTest.h"

namespace bench {

TfmTest::TfmTest(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTest"));
  setWindowTitle(QStringLiteral("Тест"));
}

} // namespace bench
