#pragma once
// The TCP listener of the server's objects and its per-connection threads. Each connection
// speaks the data-block protocol: the client creates objects by class id, calls their members
// by DISPID and releases them; whatever it still holds when the connection ends is released,
// newest first. A malformed block ends its own connection only.
#include "server/DataBlockWire.h"
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace server {

class ESocketError : public std::runtime_error {
public:
    // The failing call and errno, as "Socket error: <text> (<errno>), on API '<call>'"; for a
    // port that cannot be bound, a line follows in the interface's language that says why and what
    // to do.
    ESocketError(const char* api, int error, int port = 0);
    QString Message() const { return QString::fromUtf8(what()); }
};

// How long a connection may keep the server waiting.
struct TConnectionSpans {
    // Silence between blocks once the connection has been served; 0: never dropped.
    std::chrono::milliseconds Idle{0};
    // The longest silence inside a block.
    std::chrono::milliseconds Wait{60000};
    // A block from its first byte to its last, and the first block from the connection's start:
    // a client that has not said who it is holds a place only this long.
    std::chrono::milliseconds Block{10000};
};

class TSocketDispatcherThread {
public:
    using TClock = std::chrono::steady_clock;

    // Takes over the connected socket and serves it on a thread of its own.
    TSocketDispatcherThread(int socket, const TConnectionSpans& spans);
    // Disconnects and waits for the thread.
    ~TSocketDispatcherThread();
    TSocketDispatcherThread(const TSocketDispatcherThread&) = delete;
    TSocketDispatcherThread& operator=(const TSocketDispatcherThread&) = delete;

    // Ends the connection; a call in progress finishes first.
    void Disconnect();
    bool Finished() const { return FFinished; }
    TClock::time_point LastActivity() const { return FLastActivity; }
    // Whether the connection may be closed to make room: between blocks, holding no port lock
    // and no open port, and not already going.
    bool Evictable() const { return !FBusy && !FHoldsPort && !FLeaving; }
    bool Leaving() const { return FLeaving; }
    // The end of the last call other than PING; the start of the connection before any.
    TClock::time_point LastCall() const { return FLastCall; }
    // Disconnects to make room for another connection.
    void Evict();

private:
    enum class TRead { Ok, Closed, Idle };

    void ClientExecute();
    // Waits for the next block and reads what has come of it: the first block's span, then the
    // idle rule.
    TRead AwaitBlock(bool served, TClock::time_point connected);
    // One recv with the flags into FInput; what recv gave.
    ssize_t ReceiveChunk(int flags);
    // The receive timeout of the socket's blocking reads, -1 for none.
    void SetReceiveWait(int waitMs);
    // size bytes of a block begun, by its deadline and with no silence longer than Wait.
    TRead Receive(char* buffer, qsizetype size, TClock::time_point deadline);
    // The payload of a block begun, grown as its bytes arrive.
    TRead ReceivePayload(QByteArray& payload, quint32 length, TClock::time_point deadline);
    bool SendAll(const QByteArray& data);
    void CloseSocket();

    // Guards the descriptor against its closing, after which its number may be given out again.
    std::mutex FSocketLock;
    int FSocket;
    const TConnectionSpans FSpans;
    // Bytes received and not yet taken: at most what one read brought beyond a block.
    QByteArray FInput;
    // The receive timeout set on the socket; -2 before any.
    int FReceiveWaitMs = -2;
    std::atomic<TClock::time_point> FLastActivity;
    std::atomic<TClock::time_point> FLastCall;
    std::atomic<bool> FBusy{false};
    std::atomic<bool> FHoldsPort{false};
    std::atomic<bool> FLeaving{false};
    std::atomic<bool> FFinished{false};
    std::thread FThread;
};

class TSocketDispatcher {
public:
    // Timeout: minutes without a block after which a connection is dropped, 0 never.
    // maxConnections: a connection beyond it takes the place of the one idle longest among those
    // that hold no port lock and no open port; it is closed at once when there is none.
    TSocketDispatcher(int port, int timeout, int maxConnections);
    // Stops listening, disconnects every connection and waits for their threads.
    ~TSocketDispatcher();
    TSocketDispatcher(const TSocketDispatcher&) = delete;
    TSocketDispatcher& operator=(const TSocketDispatcher&) = delete;

    // Binds every local address at the port and starts accepting; raises ESocketError.
    void Open();
    // Stops accepting; the connections stay.
    void CloseListener();
    void DisconnectAll();

    int Port() const { return FPort; }
    // The port bound, which differs from Port when that is 0.
    int BoundPort() const { return FBoundPort; }
    int Timeout() const { return FTimeout; }
    bool Active() const { return FListener >= 0; }
    int ActiveConnections();
    // Replaces the idle time of Timeout and the longest silence inside a block of new
    // connections.
    void SetTimeoutSpans(std::chrono::milliseconds idle, std::chrono::milliseconds wait);
    // Replaces the span of a block and of the first block of new connections.
    void SetBlockSpan(std::chrono::milliseconds block);

private:
    void AcceptLoop();
    void Reap();
    // Under FLock, with the table full: false when no connection can give up its place.
    bool MakeRoom();

    const int FPort;
    const int FTimeout;
    const int FMaxConnections;
    int FBoundPort = 0;
    int FListener = -1;
    int FWake[2] = {-1, -1};
    TConnectionSpans FSpans;
    std::thread FAcceptThread;
    std::mutex FLock;
    std::vector<std::unique_ptr<TSocketDispatcherThread>> FConnections;
};

} // namespace server
