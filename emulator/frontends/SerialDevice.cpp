/*
 * Carries the device side of frame protocol 0 over a non-blocking descriptor. TSerialLine bounds
 * each read and write by a deadline and waits in short poll slices, so a raised stop flag ends a
 * wait within about PollSliceMs. Serve reads single bytes and passes each to Handle, which reads a
 * whole frame after STX. The last answer stays in FPending until the host ACKs it, so that an ENQ
 * can repeat it.
 */
#include "emulator/frontends/SerialDevice.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace emulator {

using namespace frame0;

namespace {

// How long the device waits for the rest of a frame once it has begun.
constexpr int FrameByteTimeoutMs = 200;
// How long a write may wait for a host that does not read.
constexpr auto WriteTimeout = std::chrono::seconds(2);
// How often a wait looks at the stop flag.
constexpr int PollSliceMs = 20;

// XOR of every byte. Frame0 applies it to LEN and the data, not to STX: for example, LEN 0x01 with
// data 0x10 gives 0x11.
quint8 Lrc(const QByteArray& bytes)
{
    quint8 lrc = 0;
    for (char c : bytes)
        lrc ^= quint8(c);
    return lrc;
}

} // namespace

QByteArray Frame0(const QByteArray& data)
{
    QByteArray frame(1, char(STX));
    frame.append(char(data.size()));
    frame.append(data);
    frame.append(char(Lrc(frame.mid(1))));
    return frame;
}

TSerialLine::TSerialLine(int fd, const std::atomic<bool>& stop, TObserver received)
    : FFd(fd),
      FStop(stop),
      FReceived(std::move(received))
{}

bool TSerialLine::ReadByte(quint8& c, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        char byte;
        // The read comes before any wait, so a byte already waiting is taken at once; the observer
        // sees each byte read.
        if (::read(FFd, &byte, 1) == 1) {
            c = quint8(byte);
            if (FReceived)
                FReceived(byte);
            return true;
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The deadline and the stop flag are checked only after a read finds nothing.
        if (left.count() <= 0 || FStop)
            return false;
        pollfd p{FFd, POLLIN, 0};
        ::poll(&p, 1, int(std::min<qint64>(left.count(), PollSliceMs)));
    }
}

void TSerialLine::Write(const QByteArray& data)
{
    qsizetype done = 0;
    const auto deadline = std::chrono::steady_clock::now() + WriteTimeout;
    // The write ends at the deadline or on stop, and any bytes not yet written are not sent.
    while (done < data.size() && std::chrono::steady_clock::now() < deadline && !FStop) {
        const ssize_t n = ::write(FFd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
        } else {
            pollfd p{FFd, POLLOUT, 0};
            ::poll(&p, 1, PollSliceMs);
        }
    }
}

TFrameRead ReadFrame0(TSerialLine& line, QByteArray& data)
{
    data.clear();
    quint8 len;
    if (!line.ReadByte(len, FrameByteTimeoutMs))
        return TFrameRead::Incomplete;
    QByteArray body;
    // The loop runs from 0 to len inclusive, so it reads LEN data bytes plus one checksum byte,
    // and body[len] is the checksum.
    for (int i = 0; i <= len; ++i) {
        quint8 b;
        if (!line.ReadByte(b, FrameByteTimeoutMs))
            return TFrameRead::Incomplete;
        body.append(char(b));
    }
    data = body.left(len);
    // The checksum covers LEN and the data, as Frame0 computes it.
    return Lrc(QByteArray(1, char(len)) + data) == quint8(body[len]) ? TFrameRead::Good : TFrameRead::BadChecksum;
}

bool IsUnansweredCommand(const QByteArray& command)
{
    // Commands whose first two bytes are 0xFE 0xFB.
    return command.size() >= 2 && quint8(command[0]) == 0xFE && quint8(command[1]) == 0xFB;
}

TSerialDevice::TSerialDevice(TSerialLine& line, TAnswerer answerer) : FLine(line), FAnswerer(std::move(answerer)) {}

void TSerialDevice::Handle(quint8 first)
{
    switch (first) {
    case ENQ:
        // With an answer held, ENQ repeats the ACK and the answer's frame and waits again for the
        // host's ACK.
        if (FPending) {
            FAwaitingAck = true;
            FLine.Write(QByteArray(1, char(ACK)) + Frame0(*FPending));
        } else {
            FLine.Write(QByteArray(1, char(NAK)));
        }
        break;
    case ACK:
        // An ACK clears the held answer only while an ACK is awaited; a stray ACK changes nothing.
        if (FAwaitingAck)
            FPending.reset();
        FAwaitingAck = false;
        break;
    case NAK:
        // The host will ask for the answer again by ENQ.
        FAwaitingAck = false;
        break;
    case STX:
        HandleFrame();
        break;
    default:
        break;
    }
}

void TSerialDevice::HandleFrame()
{
    QByteArray command;
    switch (ReadFrame0(FLine, command)) {
    case TFrameRead::Incomplete:
        return;
    case TFrameRead::BadChecksum:
        FLine.Write(QByteArray(1, char(NAK)));
        return;
    case TFrameRead::Good:
        break;
    }
    // A new sound frame drops any answer still unacknowledged.
    FPending.reset();
    FAwaitingAck = false;
    // The ACK goes before the command runs: the host waits only a byte's time for it.
    FLine.Write(QByteArray(1, char(ACK)));
    const QByteArray answer = FAnswerer(command);
    // An empty answer, or an FE FB command, leaves nothing held, so a later ENQ gets NAK.
    if (answer.isEmpty() || IsUnansweredCommand(command))
        return;
    FPending = answer;
    FAwaitingAck = true;
    FLine.Write(Frame0(answer));
}

void TSerialDevice::Serve()
{
    while (!FLine.Stopped()) {
        quint8 c;
        // The 50 ms timeout brings the loop back to Stopped regularly.
        if (FLine.ReadByte(c, 50))
            Handle(c);
    }
}

} // namespace emulator
