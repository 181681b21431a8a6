#pragma once
// The driver object's connection to a KKT server, as its remote client: the server object it
// created there, port locks, and raw commands sent as hex text. Results are the driver's codes:
// a server that cannot be reached is no connection, a port another client holds is busy.
#include "common/DataBlockClient.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace emulator {

// The server's TCP port when the computer name gives none.
inline constexpr int DefaultServerPort = 211;

class TServerClient {
public:
    // computer: "host" or "host:port"; empty is this computer. Creates the server object and
    // names this client there.
    int Connect(const QString& computer);
    // Turns the connection off: commands go to the built-in devices again.
    void Disconnect();
    // Whether the connection is on: from a successful Connect until Disconnect, also after the
    // server was lost, so that no command falls back to a built-in device meanwhile.
    bool On() const { return FOn; }
    // Whether the server is reachable now.
    bool Connected() const { return FHandle != 0; }
    QString Version() const { return FVersion; }
    // The server last connected to or tried, as "host:port".
    QString Address() const { return FAddress; }

    int LockPort(int comNumber);
    int UnlockPort();
    int AdminUnlockPort(int comNumber);
    int AdminUnlockPorts();
    // Opens the port with these settings unless open, then exchanges one command.
    int SendData(int comNumber, int baudCode, int timeoutMs, const QByteArray& command, QByteArray& answer);

private:
    // The member's result code in driver terms; the call's value in value.
    int Call(int dispid, const QList<datablock::DataBlockClient::TArg>& args, QVariant* value = nullptr);
    // The server is gone; the connection stays on.
    void Lose();

    std::unique_ptr<datablock::DataBlockClient> FClient;
    quint32 FHandle = 0;
    QString FVersion;
    QString FAddress = QStringLiteral("localhost:%1").arg(DefaultServerPort);
    bool FOn = false;
};

} // namespace emulator
