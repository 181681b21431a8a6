#include "bench/pages/device/VarnoxListener.h"

#include "common/InputValues.h"

#include <QRegularExpression>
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

TVarnoxListener::TVarnoxListener(QObject* parent) : QObject(parent) {}

TVarnoxListener::~TVarnoxListener() = default;

void TVarnoxListener::Open(bool tcp, const QString& portText)
{
    Close();
    const quint16 port = PortOf(portText);
    if (!FListener)
        FListener = platform::Network().NewPacketListener([this](const QByteArray& data) { emit Packet(data); });
    FListener->Listen(tcp, port);
}

void TVarnoxListener::Close()
{
    if (FListener)
        FListener->Close();
}

quint16 TVarnoxListener::Port() const { return FListener ? FListener->Port() : 0; }

} // namespace bench
