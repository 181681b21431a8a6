#include "bench/pages/fiscal/fmuFNFiscalization.h"

namespace bench {

TfmFNFiscalization::TfmFNFiscalization(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmFNFiscalization"));
  setWindowTitle(QStringLiteral("Фискализация ФН"));
}

} // namespace bench
