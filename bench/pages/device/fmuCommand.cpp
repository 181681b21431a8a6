#include "bench/pages/device/fmuCommand.h"

namespace bench {

TfmCommand::TfmCommand(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmCommand"));
  setWindowTitle(QStringLiteral("Команда"));
}

} // namespace bench
