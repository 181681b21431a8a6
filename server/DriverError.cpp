#include "server/DriverError.h"

namespace server {

QString NoConnectionText() { return QStringLiteral("Нет связи"); }
QString PortUnavailableText() { return QStringLiteral("СOM порт недоступен"); }
QString PortBusyText() { return QStringLiteral("СOM порт занят другим приложением"); }

EDriverError::EDriverError(int code, const QString& msg)
    : std::runtime_error(msg.toStdString()), FErrorCode(code), FWideMessage(msg)
{
}

void RaiseError(int code, const QString& msg) { throw EDriverError(code, msg); }

void RaiseNoConnection() { RaiseError(E_NOCONNECTION, NoConnectionText()); }

} // namespace server
