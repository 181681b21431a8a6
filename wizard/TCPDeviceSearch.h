#pragma once
// Devices on the local network announce themselves by UDP datagrams
// "SN=<serial>; IP=<address>; port=<port>". The listener reports each serial number once.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUdpSocket;

namespace wizard {

class TTCPSearchItems;

class TTCPSearchItem {
public:
    TTCPSearchItem(TTCPSearchItems* owner, const QString& serial, const QString& ip, int port)
        : FOwner(owner),
          FSerial(serial),
          FPort(port),
          FIP(ip)
    {}

    TTCPSearchItems* Owner() const { return FOwner; }
    QString Serial() const { return FSerial; }
    QString IP() const { return FIP; }
    int Port() const { return FPort; }

private:
    TTCPSearchItems* FOwner;
    QString FSerial;
    int FPort;
    QString FIP;
};

// The devices found, in arrival order, at most MaxCount of them: a network flooding the port with
// announcements fills a list a person can still read, and no more.
class TTCPSearchItems {
public:
    static constexpr int MaxCount = 300;

    // The new item; none when the list is full.
    TTCPSearchItem* Add(const QString& serial, const QString& ip, int port);
    // The item with exactly this serial (case-sensitive), or none.
    TTCPSearchItem* FindBySerial(const QString& serial) const { return FBySerial.value(serial); }
    void Clear();
    int Count() const { return int(FList.size()); }
    TTCPSearchItem* GetItem(int index) const { return FList.at(index).get(); }

private:
    std::vector<std::unique_ptr<TTCPSearchItem>> FList;
    QHash<QString, TTCPSearchItem*> FBySerial;
};

struct TTCPAnnouncement {
    QString Serial;
    QString IP;
    int Port = 0;
};

// Longer datagrams are no announcement.
inline constexpr int MaxAnnouncementSize = 256;

// One datagram as text (one character per byte). None unless it carries "SN", "IP" and "port",
// an IPv4 address and a port number 1..65535, in at most MaxAnnouncementSize characters.
std::optional<TTCPAnnouncement> ParseAnnouncement(const QString& text);

class TTCPDeviceSearch : public QObject {
    Q_OBJECT

public:
    using TOnFoundProc = std::function<void(const TTCPSearchItem&)>;
    static constexpr quint16 DefaultPort = 16327;

    explicit TTCPDeviceSearch(QObject* parent = nullptr);
    ~TTCPDeviceSearch() override;

    // Listens for announcements; a listener already running stays as it is.
    void Start();
    // Stops listening and forgets the devices, so the next start reports every device again.
    void Stop();
    bool Active() const;

    // The port listened on from the next start; 0 takes any free port (tests).
    void SetPort(quint16 port) { FPort = port; }
    // The port actually bound while active, else 0.
    quint16 BoundPort() const;

    TTCPSearchItems& Items() { return FItems; }
    TOnFoundProc FOnFound;

private:
    void ReadPendingDatagrams();
    void Received(const QByteArray& datagram);

    QUdpSocket* FServer;
    TTCPSearchItems FItems;
    quint16 FPort = DefaultPort;
};

} // namespace wizard
