/*
 * Builds the error texts through GetRes and raises EDriverError, which keeps the numeric code and
 * carries the text twice: as std::string for what() and as QString.
 */
#include "server/DriverError.h"
#include "common/LangUtils.h"

namespace server {

QString NoConnectionText() { return GetRes("Нет связи"); }
QString PortUnavailableText() { return GetRes("СOM порт недоступен"); }
QString PortBusyText() { return GetRes("СOM порт занят другим приложением"); }

EDriverError::EDriverError(int code, const QString& msg)
    : std::runtime_error(msg.toStdString()),
      FErrorCode(code),
      FWideMessage(msg)
{}

void RaiseError(int code, const QString& msg) { throw EDriverError(code, msg); }

void RaiseNoConnection() { RaiseError(E_NOCONNECTION, NoConnectionText()); }

} // namespace server
