#include "emulator/frontends/DeviceAnnouncer.h"

#include "emulator/model/DeviceSet.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace emulator {

TDeviceAnnouncer::TDeviceAnnouncer(QObject* parent) : QObject(parent)
{
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TDeviceAnnouncer::AnnounceAll);
    // The second counts from when the event loop runs: however long the program takes to show
    // its window, the first round (which opens the device store) never falls within its start.
    QTimer::singleShot(0, &FTimer, qOverload<>(&QTimer::start));
}

TDeviceAnnouncer* TDeviceAnnouncer::Start()
{
    static QPointer<TDeviceAnnouncer> announcer;
    auto* app = QCoreApplication::instance();
    if (!announcer && app && QThread::currentThread() == app->thread())
        announcer = new TDeviceAnnouncer(app);
    return announcer;
}

QByteArray TDeviceAnnouncer::Datagram(const QString& serial, const QString& host, int port)
{
    return QStringLiteral("SN:%1;IP:%2; port:%3").arg(serial, host).arg(port).toLatin1();
}

void TDeviceAnnouncer::AnnounceAll()
{
    auto& set = TDeviceSet::Instance();
    for (const TDeviceConfig& config : set.Configs()) {
        if (config.TcpPort <= 0 || !config.Announce)
            continue;
        const auto device = set.Device(config.Id);
        if (!device)
            continue;
        QString serial;
        {
            std::lock_guard guard(device->Lock());
            serial = device->SerialNumber();
        }
        if (!FSocket)
            FSocket = platform::Network().NewDatagramSender();
        FSocket->SendToLocalHost(Datagram(serial, config.Host, config.TcpPort), FPort);
    }
}

} // namespace emulator
