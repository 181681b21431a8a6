#pragma once
// The device layer's error: a numeric result code with its text, turned into a client's
// result code at the server object's boundary.
#include <QString>
#include <stdexcept>

namespace server {

inline constexpr int E_NOCONNECTION = -1;
inline constexpr int E_PORTUNAVAILABLE = -2;
inline constexpr int E_PORTBUSY = -3;

QString NoConnectionText();
QString PortUnavailableText();
QString PortBusyText();

class EDriverError : public std::runtime_error {
public:
    EDriverError(int code, const QString& msg);

    int ErrorCode() const { return FErrorCode; }
    QString WideMessage() const { return FWideMessage; }

private:
    int FErrorCode;
    QString FWideMessage;
};

[[noreturn]] void RaiseError(int code, const QString& msg);
// -1 "Нет связи", the failure of every exchange.
[[noreturn]] void RaiseNoConnection();

} // namespace server
