/*
 * Opens a packet listener from the platform network layer and re-emits its packets and refusals as
 * Qt signals. It also splits decoded packet text into lines and cuts long lines for display. The
 * listener is built on the first Open with the limits set at that time and reused afterwards,
 * until SetPeerLimits discards it.
 */
#include "bench/pages/device/VarnoxListener.h"

#include "common/InputValues.h"

#include <QRegularExpression>
#include <stdexcept>

namespace bench {

namespace {

quint16 PortOf(const QString& text)
{
    const int port = StrToInt(text);
    // Text outside 0..65535 raises before anything is built or listened on.
    if (port < 0 || port > 65535)
        throw std::runtime_error(QStringLiteral("Port %1 is out of range").arg(port).toStdString());
    return static_cast<quint16>(port);
}

} // namespace

QStringList PacketLines(const QString& text)
{
    // Example: "ab\r\ncd\n" gives "ab" and "cd". Empty text gives a single empty line, which the
    // removal below drops, so no lines remain.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList CutLines(const QStringList& lines, int maxChars)
{
    QStringList pieces;
    for (const QString& line : lines) {
        qsizetype at = 0;
        // The do-while keeps an empty line as one empty piece. Example: "abcde" with maxChars 2
        // gives "ab", "cd", "e".
        do {
            pieces.append(line.mid(at, maxChars));
            at += maxChars;
        } while (at < line.size());
    }
    return pieces;
}

TVarnoxListener::TVarnoxListener(QObject* parent) : QObject(parent) {}

TVarnoxListener::~TVarnoxListener() = default;

void TVarnoxListener::Open(bool tcp, const QString& portText)
{
    Close();
    const quint16 port = PortOf(portText);
    if (!FListener) {
        platform::TListenerEvents events;
        // The callbacks re-emit as this object's signals; the listener that holds them is owned
        // through FListener and destroyed with this object.
        events.Packet = [this](const QByteArray& data) { emit Packet(data); };
        events.PeerRefused = [this] { emit PeerRefused(); };
        FListener = platform::Network().NewPacketListener(std::move(events), FLimits);
    }
    FListener->Listen(tcp, port);
}

void TVarnoxListener::Close()
{
    if (FListener)
        FListener->Close();
}

quint16 TVarnoxListener::Port() const { return FListener ? FListener->Port() : 0; }

int TVarnoxListener::OpenPeers() const { return FListener ? FListener->OpenPeers() : 0; }

void TVarnoxListener::SetPeerLimits(const platform::TPeerLimits& limits)
{
    // The listener is dropped so the next Open builds a new one with these limits.
    FListener.reset();
    FLimits = limits;
}

} // namespace bench
