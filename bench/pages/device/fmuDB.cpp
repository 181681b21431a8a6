#include "bench/pages/device/fmuDB.h"

namespace bench {

TfmDB::TfmDB(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmDB"));
  setWindowTitle(QStringLiteral("БД чеков"));
}

} // namespace bench
