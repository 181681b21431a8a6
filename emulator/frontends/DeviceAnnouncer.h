#pragma once
// UDP announcements of the virtual devices that answer TCP, as devices on a network make them:
// "SN:<serial>;IP:<address>; port:<port>" once a second to port 16327 of this computer, for each
// device whose announcements are on in the properties dialog. Runs on the application's thread.
#include "platform/Network.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace emulator {

class TDeviceAnnouncer : public QObject {
public:
    static constexpr quint16 DefaultPort = 16327;

    // The one announcer of this process, started on the application's thread (none without an
    // application object).
    static TDeviceAnnouncer* Start();

    // Where the datagrams go: another port of this computer (tests).
    void SetTargetPort(quint16 port) { FPort = port; }
    // One round of announcements now.
    void AnnounceAll();
    static QByteArray Datagram(const QString& serial, const QString& host, int port);

private:
    explicit TDeviceAnnouncer(QObject* parent);

    QTimer FTimer;
    // Made for the first datagram, which loads the network module.
    std::unique_ptr<platform::IDatagramSender> FSocket;
    quint16 FPort = DefaultPort;
};

} // namespace emulator
