#include "bench/pages/fiscal/fmuFNArchive.h"

namespace bench {

TfmFNArchive::TfmFNArchive(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNArchive"));
  setWindowTitle(QStringLiteral("Архив ФН"));
}

} // namespace bench
