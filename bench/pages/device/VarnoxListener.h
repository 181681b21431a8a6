#pragma once
// The monitoring listener: a TCP server or a UDP socket on one port, handing on what devices
// send. A datagram is one packet; on TCP, what a read gives is one packet, shown as it comes.
#include "platform/Network.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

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
    // The TCP peers connected now.
    int OpenPeers() const;
    // Takes effect at the next Open.
    void SetPeerLimits(const platform::TPeerLimits& limits);

signals:
    void Packet(const QByteArray& data);
    // A TCP peer was turned away: the listener held as many as it may.
    void PeerRefused();

private:
    platform::TPeerLimits FLimits;
    // Made at the first Open, which loads the network module.
    std::unique_ptr<platform::IPacketListener> FListener;
};

// The lines of a decoded packet: CR LF, LF or CR end a line; a final break adds no empty line.
QStringList PacketLines(const QString& text);
// The lines with each one longer than maxChars cut into pieces of maxChars, in order.
QStringList CutLines(const QStringList& lines, int maxChars);

} // namespace bench
