#pragma once
// Sockets and HTTP for the programs that need them only for some of their work: the Qt Network
// code lives in a module of its own (platform/network), which the first call of Network() loads
// with Qt Network and the libraries it needs, so that they are not loaded at every start.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

struct THttpRequest {
    QString Url;
    QList<QPair<QByteArray, QByteArray>> Headers;
    // A POST with this body when given, else a GET.
    const QByteArray* Body = nullptr;
    // The most the exchange waits for the next bytes, and for the whole answer; 0 for no limit.
    int TransferTimeoutMs = 0;
    int DeadlineMs = 0;
    // The most the body, and the status line with the header fields, may hold.
    qint64 MaxAnswerBytes = 0;
    qint64 MaxHeaderBytes = 64 * 1024;
};

struct THttpAnswer {
    int StatusCode = 0;
    QString StatusText;
    QByteArray Body;
};

// HTTP/1.1 exchanges, each on a connection of its own, so that no request is ever sent twice.
class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Waits in a local event loop. Transport failures (no connection, TLS refusal, a timeout,
    // named as one, a body above MaxAnswerBytes or a header above MaxHeaderBytes) raise
    // std::runtime_error; any HTTP status does not. The answer is counted as it arrives, so a
    // longer one is stopped at the limit.
    virtual THttpAnswer Exchange(const THttpRequest& request) = 0;
};

// What a listener on every address lets its TCP peers hold, whoever they are.
struct TPeerLimits {
    // Open peers at most; one more is closed as soon as it connects. The listener also keeps
    // clear of the process's descriptor limit, leaving OwnDescriptors to the program.
    int MaxPeers = 512;
    int OwnDescriptors = 256;
    // A peer that sends nothing for this long is closed.
    int IdleMs = 300000;
    // A read gives at most this many bytes, so a peer that pours data in leaves the thread free
    // between reads.
    qint64 MaxReadBytes = 64 * 1024;
};

// A TCP server or a UDP socket on one port of every address, on the calling thread. A datagram
// is one packet; on TCP, what a read gives is one packet, as it comes.
class IPacketListener {
public:
    virtual ~IPacketListener() = default;
    // Closes what was open, then listens; raises std::runtime_error with the reason on failure.
    virtual void Listen(bool tcp, quint16 port) = 0;
    virtual void Close() = 0;
    // The port listened on, 0 when closed.
    virtual quint16 Port() const = 0;
    // The TCP peers connected now.
    virtual int OpenPeers() const = 0;
};

// What a listener tells of its traffic: each packet, and each peer turned away at the limit.
struct TListenerEvents {
    std::function<void(const QByteArray&)> Packet;
    std::function<void()> PeerRefused;
};

// One UDP socket that sends datagrams to ports of this computer.
class IDatagramSender {
public:
    virtual ~IDatagramSender() = default;
    virtual void SendToLocalHost(const QByteArray& datagram, quint16 port) = 0;
};

class INetwork {
public:
    virtual std::unique_ptr<IHttpClient> NewHttpClient() = 0;
    virtual std::unique_ptr<IPacketListener> NewPacketListener(TListenerEvents events, TPeerLimits limits) = 0;
    virtual std::unique_ptr<IDatagramSender> NewDatagramSender() = 0;
    // Whether the name resolves to at least one address; blocks for the lookup.
    virtual bool HostResolves(const QString& host) = 0;

protected:
    ~INetwork() = default;
};

// The module's network, loaded from the program's folder at the first call from any thread;
// raises std::runtime_error when the module cannot be loaded.
INetwork& Network();

} // namespace platform

// The module's one exported function.
extern "C" platform::INetwork* KktNetworkModule();
