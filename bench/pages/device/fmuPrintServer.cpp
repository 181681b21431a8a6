#include "bench/pages/device/fmuPrintServer.h"

namespace bench {

TfmPrintServer::TfmPrintServer(QWidget* owner)
  : TPage(owner)
{
  setObjectName(QStringLiteral("fmPrintServer"));
  setWindowTitle(QStringLiteral("Сервер печати"));
}

} // namespace bench
