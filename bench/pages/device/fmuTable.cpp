#include "bench/pages/device/fmuTable.h"

namespace bench {

TfmTable::TfmTable(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmTable"));
  setWindowTitle(QStringLiteral("Таблицы"));
}

} // namespace bench
