#pragma once
// A device on the loopback network that announces itself as network devices do.
#include <QHostAddress>
#include <QTest>
#include <QUdpSocket>

inline QByteArray Announcement(const QString& serial, const QString& ip, int port)
{
    return QStringLiteral("SN=%1; IP=%2; port=%3").arg(serial, ip).arg(port).toLatin1();
}

// Sends the datagram to the listener's port and lets the window thread receive it.
inline void Announce(quint16 listenerPort, const QByteArray& datagram)
{
    QUdpSocket sender;
    sender.writeDatagram(datagram, QHostAddress::LocalHost, listenerPort);
    sender.waitForBytesWritten(1000);
    QTest::qWait(50);
}
