#include "emulator/commands/ServerClient.h"

#include "emulator/model/DeviceErrors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

namespace emulator {

namespace {

using datablock::DataBlockClient;

// The server's side of the protocol: its class and the members the client uses.
const QUuid HubrikClassId{QStringLiteral("{e4c4a655-b045-4eec-b557-8dc4b5b194cd}")};
// These are the member numbers the client invokes on the server object.
enum : int {
    OpenPortId = 1,
    LockPortId = 4,
    SendDataId = 5,
    UnlockPortId = 6,
    FileVersionId = 7,
    AdminUnlockPortId = 9,
    AdminUnlockPortsId = 10,
    ConnectId = 15,
};
// The server answers -18 when another client holds the port, and the client reports this as
// PortBusy.
constexpr int ServerPortLocked = -18;
// Every exchange with the server waits up to fifteen seconds.
constexpr int CallTimeoutMs = 15000;

struct TAddress {
    QString Host;
    int Port = DefaultServerPort;
};

// The string is split only at a single colon that is not its first character. So "host:4000" gives
// host and 4000, "::1" keeps the default port, and "host:abc" stays whole. An empty host becomes
// localhost.
TAddress ParseComputer(const QString& computer)
{
    TAddress address{computer.trimmed()};
    const qsizetype colon = address.Host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && address.Host.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const int port = address.Host.mid(colon + 1).toInt(&ok);
        if (ok) {
            address.Port = port;
            address.Host.truncate(colon);
        }
    }
    if (address.Host.isEmpty())
        address.Host = QStringLiteral("localhost");
    return address;
}

} // namespace

// FAddress is recorded even when the connection fails. Registering sends the process id, the
// executable's file name and the machine name. A version the server does not return leaves
// FVersion empty, and Connect still succeeds.
int TServerClient::Connect(const QString& computer)
{
    Disconnect();
    const TAddress address = ParseComputer(computer);
    FAddress = QStringLiteral("%1:%2").arg(address.Host).arg(address.Port);
    FClient = std::make_unique<DataBlockClient>(address.Host, address.Port, CallTimeoutMs);
    const auto created = FClient->Connected() ? FClient->Create(HubrikClassId) : DataBlockClient::TResult{};
    if (!created.Received || created.Status != 0 || created.Handle == 0) {
        FClient.reset();
        return Err::NoConnection;
    }
    FHandle = created.Handle;
    const QString appName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (int code = Call(ConnectId, {int(QCoreApplication::applicationPid()), appName, QSysInfo::machineHostName()})) {
        Disconnect();
        return code;
    }
    FOn = true;
    const auto version = FClient->Invoke(FHandle, FileVersionId, DataBlockClient::PropertyGet);
    FVersion = version.Received && version.Status == 0 ? version.Value.toString() : QString();
    return Err::Ok;
}

void TServerClient::Disconnect()
{
    Lose();
    FOn = false;
}

void TServerClient::Lose()
{
    // Closing the connection is enough: the server releases what the connection held.
    FClient.reset();
    FHandle = 0;
    FVersion.clear();
}

// SendData takes its code from the out arguments and returns before the mappings below. The
// port-locked check comes before the open-port rule, so -18 from OpenPort becomes PortBusy rather
// than NoConnection.
int TServerClient::Call(int dispid, const QList<DataBlockClient::TArg>& args, QVariant* value)
{
    if (!Connected())
        return Err::NoConnection;
    const auto result = FClient->Invoke(FHandle, dispid, DataBlockClient::Method, args);
    if (!result.Received || result.Status != 0) {
        // A server that breaks the exchange is gone for this client.
        Lose();
        return Err::NoConnection;
    }
    if (value)
        *value = result.Value;
    const int code = result.Value.toInt();
    if (dispid == SendDataId)
        return result.Out.count(2) ? result.Out.at(2).toInt() : int(Err::NoConnection);
    if (code == ServerPortLocked)
        return Err::PortBusy;
    // A port the server cannot open is no connection, not the driver's "port busy" (-2 there too).
    if (dispid == OpenPortId && code < 0)
        return Err::NoConnection;
    return code;
}

int TServerClient::LockPort(int comNumber) { return Call(LockPortId, {comNumber}); }

int TServerClient::UnlockPort() { return Call(UnlockPortId, {}); }

int TServerClient::AdminUnlockPort(int comNumber) { return Call(AdminUnlockPortId, {comNumber}); }

int TServerClient::AdminUnlockPorts() { return Call(AdminUnlockPortsId, {}); }

// The port is opened with the port number, baud code and timeout before every send. The answer
// arrives as hex text and is decoded only when the code is not negative.
int TServerClient::SendData(int comNumber, int baudCode, int timeoutMs, const QByteArray& command, QByteArray& answer)
{
    answer.clear();
    if (int code = Call(OpenPortId, {comNumber, baudCode, timeoutMs}))
        return code;
    QVariant hex;
    const int code = Call(SendDataId, {timeoutMs, QString::fromLatin1(command.toHex()), {QVariant(0), true}}, &hex);
    if (code == ServerPortLocked)
        return Err::PortBusy;
    // The server's own negative codes are a port or device that did not answer.
    if (code < 0)
        return Err::NoConnection;
    answer = QByteArray::fromHex(hex.toString().toLatin1());
    return code;
}

} // namespace emulator
