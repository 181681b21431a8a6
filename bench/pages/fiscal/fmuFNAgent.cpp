#include "bench/pages/fiscal/fmuFNAgent.h"

namespace bench {

TfmFNAgent::TfmFNAgent(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNAgent"));
  setWindowTitle(QStringLiteral("Агент"));
}

} // namespace bench
