#include "wizard/TCPDeviceSearch.h"

#include "common/LogFile.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace wizard {

namespace {

// The text after the first key and one separator character, up to the next ";" (or the end).
QString ValueAfter(const QString& text, const QString& key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size() + 1;
    const qsizetype end = text.indexOf(QLatin1Char(';'), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

// Removes the text up to and including the first ";", and skip characters after it.
QString AfterFirstSemicolon(const QString& text, int skip = 0)
{
    const qsizetype at = text.indexOf(QLatin1Char(';'));
    return at < 0 ? text : text.mid(at + 1 + skip);
}

bool IsIPv4(const QString& text)
{
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

} // namespace

TTCPSearchItem* TTCPSearchItems::Add(const QString& serial, const QString& ip, int port)
{
    if (Count() >= MaxCount)
        return nullptr;
    FList.push_back(std::make_unique<TTCPSearchItem>(this, serial, ip, port));
    TTCPSearchItem* item = FList.back().get();
    FBySerial.insert(serial, item);
    return item;
}

void TTCPSearchItems::Clear()
{
    FBySerial.clear();
    FList.clear();
}

std::optional<TTCPAnnouncement> ParseAnnouncement(const QString& text)
{
    if (text.size() > MaxAnnouncementSize)
        return std::nullopt;
    for (const char* key : {"SN", "IP", "port"})
        if (!text.contains(QLatin1String(key)))
            return std::nullopt;
    TTCPAnnouncement a;
    a.Serial = ValueAfter(text, QStringLiteral("SN"));
    QString rest = AfterFirstSemicolon(text);
    a.IP = ValueAfter(rest, QStringLiteral("IP"));
    rest = AfterFirstSemicolon(rest, 1);
    const qsizetype at = rest.indexOf(QLatin1String("port"));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    a.Port = rest.mid(at + 5).trimmed().toInt(&ok, 10);
    // An address that is not one, or a port no socket can have, is no device to connect to.
    if (!ok || a.Port < 1 || a.Port > 65535 || !IsIPv4(a.IP))
        return std::nullopt;
    return a;
}

TTCPDeviceSearch::TTCPDeviceSearch(QObject* parent) : QObject(parent), FServer(new QUdpSocket(this))
{
    connect(FServer, &QUdpSocket::readyRead, this, &TTCPDeviceSearch::ReadPendingDatagrams);
}

TTCPDeviceSearch::~TTCPDeviceSearch()
{
    FItems.Clear();
    FServer->close();
}

void TTCPDeviceSearch::Start()
{
    if (Active())
        return;
    // Shared, so that another listener on this computer does not keep the wizard deaf.
    if (!FServer->bind(QHostAddress::AnyIPv4, FPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        GlobalLogger().Error(QStringLiteral("UDP port %1: %2").arg(FPort).arg(FServer->errorString()));
}

void TTCPDeviceSearch::Stop()
{
    FServer->close();
    FItems.Clear();
}

bool TTCPDeviceSearch::Active() const { return FServer->state() == QAbstractSocket::BoundState; }

quint16 TTCPDeviceSearch::BoundPort() const { return Active() ? FServer->localPort() : 0; }

void TTCPDeviceSearch::ReadPendingDatagrams()
{
    while (FServer->hasPendingDatagrams())
        Received(FServer->receiveDatagram().data());
}

void TTCPDeviceSearch::Received(const QByteArray& datagram)
{
    const auto announcement = ParseAnnouncement(QString::fromLatin1(datagram));
    if (!announcement || FItems.FindBySerial(announcement->Serial))
        return;
    const TTCPSearchItem* item = FItems.Add(announcement->Serial, announcement->IP, announcement->Port);
    if (item && FOnFound)
        FOnFound(*item);
}

} // namespace wizard
