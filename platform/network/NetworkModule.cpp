// The Qt Network side of platform/Network.h, built as a module that the programs load at its
// first use.
#include "platform/Network.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <stdexcept>
#include <string>

namespace {

class THttpClient : public platform::IHttpClient {
public:
    platform::THttpAnswer Exchange(const platform::THttpRequest& request) override;

private:
    QNetworkAccessManager FClient;
};

platform::THttpAnswer THttpClient::Exchange(const platform::THttpRequest& request)
{
    QNetworkRequest sent{QUrl(request.Url)};
    for (const auto& [name, value] : request.Headers)
        sent.setRawHeader(name, value);
    sent.setTransferTimeout(request.TransferTimeoutMs);

    std::unique_ptr<QNetworkReply> reply(request.Body ? FClient.post(sent, *request.Body) : FClient.get(sent));
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
        [&tooLarge, max = request.MaxAnswerBytes, r = reply.get()](qint64 received, qint64) {
            if (received > max && !tooLarge) {
                tooLarge = true;
                r->abort();
            }
        });
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (tooLarge)
        throw std::runtime_error("The answer of " + request.Url.toStdString() + " exceeds "
            + std::to_string(request.MaxAnswerBytes) + " bytes");

    // Network and proxy failures number below the HTTP-status errors; a failure after the
    // status line (a timeout mid-body) still makes the exchange fail.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool transportFailed
        = reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
    if (!status.isValid() || transportFailed)
        throw std::runtime_error(reply->errorString().toStdString());
    return {status.toInt(), reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), reply->readAll()};
}

class TPacketListener : public platform::IPacketListener {
public:
    explicit TPacketListener(std::function<void(const QByteArray&)> packet);
    ~TPacketListener() override { Close(); }

    void Listen(bool tcp, quint16 port) override;
    void Close() override;
    quint16 Port() const override;

private:
    void ReadDatagrams();
    void Accept();
    void ReadStream(QTcpSocket* socket);
    void EndStream(QTcpSocket* socket);

    std::function<void(const QByteArray&)> FPacket;
    QTcpServer FTCPServer;
    QUdpSocket FUDPServer;
    QList<QTcpSocket*> FSockets;
};

TPacketListener::TPacketListener(std::function<void(const QByteArray&)> packet) : FPacket(std::move(packet))
{
    QObject::connect(&FTCPServer, &QTcpServer::newConnection, &FTCPServer, [this] { Accept(); });
    QObject::connect(&FUDPServer, &QUdpSocket::readyRead, &FUDPServer, [this] { ReadDatagrams(); });
}

void TPacketListener::Listen(bool tcp, quint16 port)
{
    Close();
    if (tcp) {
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
    for (QTcpSocket* socket : FSockets) {
        socket->disconnect(&FTCPServer);
        socket->abort();
        socket->deleteLater();
    }
    FSockets.clear();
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
        if (!datagram.data().isEmpty())
            FPacket(datagram.data());
    }
}

void TPacketListener::Accept()
{
    while (QTcpSocket* socket = FTCPServer.nextPendingConnection()) {
        FSockets.append(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, &FTCPServer, [this, socket] { ReadStream(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, &FTCPServer, [this, socket] { EndStream(socket); });
    }
}

void TPacketListener::ReadStream(QTcpSocket* socket)
{
    const QByteArray data = socket->readAll();
    if (!data.isEmpty())
        FPacket(data);
}

void TPacketListener::EndStream(QTcpSocket* socket)
{
    ReadStream(socket);
    FSockets.removeOne(socket);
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
        std::function<void(const QByteArray&)> packet) override
    {
        return std::make_unique<TPacketListener>(std::move(packet));
    }
    std::unique_ptr<platform::IDatagramSender> NewDatagramSender() override
    {
        return std::make_unique<TDatagramSender>();
    }
    bool HostResolves(const QString& host) override
    {
        const QHostInfo found = QHostInfo::fromName(host);
        return found.error() == QHostInfo::NoError && !found.addresses().isEmpty();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT platform::INetwork* KktNetworkModule()
{
    static TNetwork network;
    return &network;
}
