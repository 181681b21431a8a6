/*
 * Constructs a page with no controls, only its object name and title.
 */
#include "bench/fmuFNAgent.h"

namespace bench {

TfmFNAgent::TfmFNAgent(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNAgent"));
  setWindowTitle(QStringLiteral("Агент"));
}

} // namespace bench
