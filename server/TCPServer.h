#pragma once
// The TCP transport as the settings want it: Update starts, stops or moves the listener, asking
// before it drops connected clients. Stopping closes the listener first, so a listener that
// could not be freed accepts nobody any more.
#include "server/SocketDispatcher.h"
#include <QString>
#include <functional>
#include <memory>

namespace server {

// Minutes without a block after which the server drops a connection.
inline constexpr int ConnectionTimeout = 100;
// How long stopping waits for the objects of closed connections to go, ms.
inline constexpr int StopWaitLimit = 1000;
// Installation setting under the server's settings key: connections served at once.
inline const QString MaxConnectionsValueName = QStringLiteral("MaxConnections");
inline constexpr int DefaultMaxConnections = 256;

// The connection limit of the installation setting; the default when unset or not positive.
int MaxConnectionsSetting();

class TTCPServer {
public:
    // Asked with the text before connected clients are dropped; true: drop them.
    using TConfirm = std::function<bool(const QString& text)>;

    explicit TTCPServer(TConfirm confirm);
    // Stops the listener without asking.
    ~TTCPServer();
    TTCPServer(const TTCPServer&) = delete;
    TTCPServer& operator=(const TTCPServer&) = delete;

    int Port() const { return FPort; }
    void SetPort(int value) { FPort = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

    // Makes the listener match Port and Enabled. False when the user kept the connected
    // clients; then nothing changed. Raises ESocketError when the port cannot be bound, and
    // std::runtime_error when closed connections keep their objects beyond the wait limit.
    bool Update();

    // Whether connections are accepted now.
    bool Listening() const { return FServer && FServer->Active(); }
    int ActiveConnections() const { return FServer ? FServer->ActiveConnections() : 0; }
    // The running listener, for its bound port and timeouts; null when there is none.
    TSocketDispatcher* Server() const { return FServer.get(); }

private:
    bool StopWithConsent();
    void Stop();
    void Start();

    int FPort = 211;
    bool FEnabled = false;
    std::unique_ptr<TSocketDispatcher> FServer;
    TConfirm FConfirm;
};

} // namespace server
