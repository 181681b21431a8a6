#pragma once
// The monitoring listener: a TCP server or a UDP socket on one port, handing on what devices
// send. A datagram is one packet; on TCP, what a read gives is one packet, shown as it comes.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace bench {

class TVarnoxListener : public QObject {
    Q_OBJECT
public:
    explicit TVarnoxListener(QObject* parent = nullptr);
    ~TVarnoxListener() override;

    // Closes what was open, then listens; raises std::runtime_error with the reason on failure.
    void Open(bool tcp, const QString& portText);
    void Close();
    // The port listened on, 0 when closed.
    quint16 Port() const;

signals:
    void Packet(const QByteArray& data);

private:
    void ReadDatagrams();
    void Accept();
    void ReadStream(QTcpSocket* socket);
    void EndStream(QTcpSocket* socket);

    QTcpServer* FTCPServer;
    QUdpSocket* FUDPServer;
    QList<QTcpSocket*> FSockets;
};

// The lines of a decoded packet: CR LF, LF or CR end a line; a final break adds no empty line.
QStringList PacketLines(const QString& text);

} // namespace bench
