#pragma once
// The device side of frame protocol 0 (STX, LEN, data, XOR checksum) on a serial line: it ACKs a
// good command frame and sends its answer, NAKs a frame with a bad checksum, answers ENQ with NAK
// when it holds no answer and with ACK and the answer again until the host has ACKed it.
#include <QByteArray>
#include <atomic>
#include <functional>
#include <optional>

namespace emulator {

namespace frame0 {
inline constexpr quint8 STX = 0x02;
inline constexpr quint8 ENQ = 0x05;
inline constexpr quint8 ACK = 0x06;
inline constexpr quint8 NAK = 0x15;
} // namespace frame0

// A frame as the device writes it.
QByteArray Frame0(const QByteArray& data);

// Bounded reads and writes on a non-blocking descriptor; a raised stop flag ends a wait early.
class TSerialLine {
public:
    using TObserver = std::function<void(char)>;

    TSerialLine(int fd, const std::atomic<bool>& stop, TObserver received = {});

    // False when no byte came within timeoutMs or the line is stopped.
    bool ReadByte(quint8& c, int timeoutMs);
    void Write(const QByteArray& data);
    bool Stopped() const { return FStop; }

private:
    int FFd;
    const std::atomic<bool>& FStop;
    TObserver FReceived;
};

enum class TFrameRead { Good, BadChecksum, Incomplete };

// The rest of a frame whose STX has been read: its data, and whether it came whole and sound.
TFrameRead ReadFrame0(TSerialLine& line, QByteArray& data);

// A command whose frame the host does not wait to see answered.
bool IsUnansweredCommand(const QByteArray& command);

class TSerialDevice {
public:
    // The data of a command frame in, the data of its answer out; empty when there is none.
    using TAnswerer = std::function<QByteArray(const QByteArray&)>;

    TSerialDevice(TSerialLine& line, TAnswerer answerer);

    // One exchange the host begins with this byte.
    void Handle(quint8 first);
    // Handles the line until it is stopped.
    void Serve();

private:
    void HandleFrame();

    TSerialLine& FLine;
    TAnswerer FAnswerer;
    std::optional<QByteArray> FPending;
    bool FAwaitingAck = false;
};

} // namespace emulator
