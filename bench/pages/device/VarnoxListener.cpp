#include "bench/pages/device/VarnoxListener.h"

#include "common/InputValues.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <stdexcept>

namespace bench {

namespace {

quint16 PortOf(const QString& text)
{
    const int port = StrToInt(text);
    if (port < 0 || port > 65535)
        throw std::runtime_error(QStringLiteral("Port %1 is out of range").arg(port).toStdString());
    return static_cast<quint16>(port);
}

} // namespace

QStringList PacketLines(const QString& text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TVarnoxListener::TVarnoxListener(QObject* parent)
    : QObject(parent),
      FTCPServer(new QTcpServer(this)),
      FUDPServer(new QUdpSocket(this))
{
    connect(FTCPServer, &QTcpServer::newConnection, this, &TVarnoxListener::Accept);
    connect(FUDPServer, &QUdpSocket::readyRead, this, &TVarnoxListener::ReadDatagrams);
}

TVarnoxListener::~TVarnoxListener() = default;

void TVarnoxListener::Open(bool tcp, const QString& portText)
{
    Close();
    const quint16 port = PortOf(portText);
    if (tcp) {
        if (!FTCPServer->listen(QHostAddress::Any, port))
            throw std::runtime_error(FTCPServer->errorString().toStdString());
    } else if (!FUDPServer->bind(QHostAddress::Any, port)) {
        const QString reason = FUDPServer->errorString();
        FUDPServer->close();
        throw std::runtime_error(reason.toStdString());
    }
}

void TVarnoxListener::Close()
{
    FTCPServer->close();
    FUDPServer->close();
    for (QTcpSocket* socket : FSockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    FSockets.clear();
}

quint16 TVarnoxListener::Port() const
{
    if (FTCPServer->isListening())
        return FTCPServer->serverPort();
    return FUDPServer->state() == QAbstractSocket::BoundState ? FUDPServer->localPort() : 0;
}

void TVarnoxListener::ReadDatagrams()
{
    while (FUDPServer->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FUDPServer->receiveDatagram();
        if (!datagram.data().isEmpty())
            emit Packet(datagram.data());
    }
}

void TVarnoxListener::Accept()
{
    while (QTcpSocket* socket = FTCPServer->nextPendingConnection()) {
        FSockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadStream(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { EndStream(socket); });
    }
}

void TVarnoxListener::ReadStream(QTcpSocket* socket)
{
    const QByteArray data = socket->readAll();
    if (!data.isEmpty())
        emit Packet(data);
}

void TVarnoxListener::EndStream(QTcpSocket* socket)
{
    ReadStream(socket);
    FSockets.removeOne(socket);
    socket->deleteLater();
}

} // namespace bench
