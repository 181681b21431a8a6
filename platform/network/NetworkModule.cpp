// The Qt Network side of platform/Network.h, built as a module that the programs load at its
// first use.
#include "platform/Network.h"
#include "platform/network/HttpExchange.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace {

// Each Exchange runs on a connection of its own; the client keeps no state between calls.
class THttpClient : public platform::IHttpClient {
public:
    platform::THttpAnswer Exchange(const platform::THttpRequest& request) override
    {
        return platform::network::ExchangeOnce(request);
    }
};

const QString IdleTimerName = QStringLiteral("idle");

// The peers the listener may hold: its limit, and no more than the process's descriptors leave
// beside the program's own.
int PeerRoom(const platform::TPeerLimits& limits)
{
    rlimit descriptors{};
    // Without a readable or finite descriptor limit, MaxPeers alone applies.
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY)
        return limits.MaxPeers;
    // For example, a limit of 1024 with OwnDescriptors 64 and MaxPeers 2000 gives 960. A negative
    // remainder gives 0, and then every peer is refused.
    const qint64 left = qint64(descriptors.rlim_cur) - limits.OwnDescriptors;
    return int(std::clamp<qint64>(left, 0, limits.MaxPeers));
}

// Receives bytes as UDP datagrams or from TCP peers and hands each read to FEvents.Packet; Listen
// opens only one of the two servers. TCP peers are kept in FSockets, each with an idle timer that
// drops it.
class TPacketListener : public platform::IPacketListener {
public:
    TPacketListener(platform::TListenerEvents events, const platform::TPeerLimits& limits);
    ~TPacketListener() override { Close(); }

    void Listen(bool tcp, quint16 port) override;
    void Close() override;
    quint16 Port() const override;
    int OpenPeers() const override { return int(FSockets.size()); }

private:
    void ReadDatagrams();
    void Accept();
    void ReadStream(QTcpSocket* socket, QTimer* idle);
    void EndStream(QTcpSocket* socket);
    void Drop(QTcpSocket* socket);

    platform::TListenerEvents FEvents;
    platform::TPeerLimits FLimits;
    // Worked out again at each TCP Listen from the descriptor limit at that time.
    int FPeerRoom = 0;
    QTcpServer FTCPServer;
    QUdpSocket FUDPServer;
    QList<QTcpSocket*> FSockets;
};

TPacketListener::TPacketListener(platform::TListenerEvents events, const platform::TPeerLimits& limits)
    : FEvents(std::move(events)), FLimits(limits)
{
    QObject::connect(&FTCPServer, &QTcpServer::newConnection, &FTCPServer, [this] { Accept(); });
    QObject::connect(&FUDPServer, &QUdpSocket::readyRead, &FUDPServer, [this] { ReadDatagrams(); });
}

void TPacketListener::Listen(bool tcp, quint16 port)
{
    // Closing first means a second Listen drops the old server and all its peers before it binds.
    Close();
    if (tcp) {
        FPeerRoom = PeerRoom(FLimits);
        if (!FTCPServer.listen(QHostAddress::Any, port))
            throw std::runtime_error(FTCPServer.errorString().toStdString());
    } else if (!FUDPServer.bind(QHostAddress::Any, port)) {
        const QString reason = FUDPServer.errorString();
        FUDPServer.close();
        throw std::runtime_error(reason.toStdString());
    }
}

void TPacketListener::Close()
{
    FTCPServer.close();
    FUDPServer.close();
    // Drop removes the socket from FSockets, so this loop ends.
    while (!FSockets.isEmpty())
        Drop(FSockets.last());
}

quint16 TPacketListener::Port() const
{
    if (FTCPServer.isListening())
        return FTCPServer.serverPort();
    return FUDPServer.state() == QAbstractSocket::BoundState ? FUDPServer.localPort() : 0;
}

void TPacketListener::ReadDatagrams()
{
    while (FUDPServer.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FUDPServer.receiveDatagram();
        // Empty datagrams are not passed on.
        if (!datagram.data().isEmpty())
            FEvents.Packet(datagram.data());
    }
}

void TPacketListener::Accept()
{
    while (QTcpSocket* socket = FTCPServer.nextPendingConnection()) {
        // Peers beyond FPeerRoom are aborted as they arrive, and PeerRefused, when set, is called
        // for each one.
        if (FSockets.size() >= FPeerRoom) {
            socket->abort();
            socket->deleteLater();
            if (FEvents.PeerRefused)
                FEvents.PeerRefused();
            continue;
        }
        FSockets.append(socket);
        // Caps what Qt buffers for a peer at one read of MaxReadBytes.
        socket->setReadBufferSize(FLimits.MaxReadBytes);
        auto* idle = new QTimer(socket);
        idle->setObjectName(IdleTimerName);
        idle->setSingleShot(true);
        idle->setInterval(FLimits.IdleMs);
        // The timer's link has the timer as sender, so Drop's disconnect does not cut it. Drop
        // stops the timer instead, and the timer is deleted with the socket, its parent.
        QObject::connect(idle, &QTimer::timeout, &FTCPServer, [this, socket] { Drop(socket); });
        idle->start();
        QObject::connect(
            socket, &QTcpSocket::readyRead, &FTCPServer, [this, socket, idle] { ReadStream(socket, idle); });
        QObject::connect(socket, &QTcpSocket::disconnected, &FTCPServer, [this, socket] { EndStream(socket); });
    }
}

void TPacketListener::ReadStream(QTcpSocket* socket, QTimer* idle)
{
    // Any data restarts the idle time; a peer silent for IdleMs is dropped.
    idle->start();
    const QByteArray data = socket->read(FLimits.MaxReadBytes);
    if (!data.isEmpty())
        FEvents.Packet(data);
}

void TPacketListener::EndStream(QTcpSocket* socket)
{
    // Bytes still buffered at the close are passed on before the socket goes.
    while (socket->bytesAvailable() > 0)
        FEvents.Packet(socket->read(FLimits.MaxReadBytes));
    Drop(socket);
}

void TPacketListener::Drop(QTcpSocket* socket)
{
    FSockets.removeOne(socket);
    if (auto* idle = socket->findChild<QTimer*>(IdleTimerName, Qt::FindDirectChildrenOnly))
        idle->stop();
    // Cuts the socket's handlers before abort, so a disconnected signal from abort cannot call
    // EndStream for a socket already dropped.
    socket->disconnect(&FTCPServer);
    socket->abort();
    socket->deleteLater();
}

class TDatagramSender : public platform::IDatagramSender {
public:
    void SendToLocalHost(const QByteArray& datagram, quint16 port) override
    {
        FSocket.writeDatagram(datagram, QHostAddress::LocalHost, port);
    }

private:
    QUdpSocket FSocket;
};

class TNetwork final : public platform::INetwork {
public:
    std::unique_ptr<platform::IHttpClient> NewHttpClient() override { return std::make_unique<THttpClient>(); }
    std::unique_ptr<platform::IPacketListener> NewPacketListener(
        platform::TListenerEvents events, platform::TPeerLimits limits) override
    {
        return std::make_unique<TPacketListener>(std::move(events), limits);
    }
    std::unique_ptr<platform::IDatagramSender> NewDatagramSender() override
    {
        return std::make_unique<TDatagramSender>();
    }
    bool HostResolves(const QString& host) override
    {
        // A blocking lookup; true only with no error and at least one address.
        const QHostInfo found = QHostInfo::fromName(host);
        return found.error() == QHostInfo::NoError && !found.addresses().isEmpty();
    }
};

} // namespace

// The module's entry point. Every call returns the same static TNetwork, which lives until the
// process ends.
extern "C" Q_DECL_EXPORT platform::INetwork* KktNetworkModule()
{
    static TNetwork network;
    return &network;
}
