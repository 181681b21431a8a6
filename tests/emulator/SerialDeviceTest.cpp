// The device side of frame protocol 0, driven byte by byte from the host end of its pty.
#include "emulator/frontends/PseudoTerminal.h"
#include "emulator/frontends/SerialDevice.h"

#include <QList>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace emulator::frame0;

// One-byte array for the control bytes of the handshake.
QByteArray Byte(quint8 b) { return QByteArray(1, char(b)); }

// A device that answers every command with its code, 00 and "ok", served on its own thread.
class TServedDevice {
public:
    // The test's side of the line is the pty's slave path, opened non-blocking so Exchange never
    // blocks on read. The serving thread is started last, after every member it uses exists.
    TServedDevice()
    {
        FHost = ::open(FPty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        FThread = std::thread([this] { FDevice.Serve(); });
    }
    // FStop is the flag the line was built with; it is set before joining the serving thread.
    ~TServedDevice()
    {
        FStop = true;
        FThread.join();
        ::close(FHost);
    }

    // Writes the bytes and returns what came back: at least expected bytes, or whatever came
    // before the line was quiet for quietMs.
    QByteArray Exchange(const QByteArray& sent, qsizetype expected, int quietMs)
    {
        // A short write is reported as that text, which then fails the comparison in the test.
        if (::write(FHost, sent.constData(), size_t(sent.size())) != sent.size())
            return "write failed";
        QByteArray got;
        for (;;) {
            pollfd p{FHost, POLLIN, 0};
            // Waits up to 2000 ms while fewer than the expected bytes have arrived. After that, it
            // waits only quietMs for extra bytes, and a timeout or poll error ends the exchange.
            if (::poll(&p, 1, got.size() >= expected ? quietMs : 2000) <= 0)
                return got;
            char buffer[512];
            const ssize_t n = ::read(FHost, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
    }

    // Returns a copy taken under the lock, since the device thread appends to the list.
    QList<QByteArray> Commands()
    {
        std::lock_guard guard(FLock);
        return FCommands;
    }

private:
    emulator::TPseudoTerminal FPty;
    std::atomic<bool> FStop{false};
    // FLine takes FPty and FStop, and FDevice takes FLine, so these members must stay declared in
    // this order.
    emulator::TSerialLine FLine{FPty.Master(), FStop};
    std::mutex FLock;
    QList<QByteArray> FCommands;
    // Records each command and replies with its first byte, 00 and "ok". An empty command has no
    // first byte, so its reply is just 00 "ok".
    emulator::TSerialDevice FDevice{FLine, [this](const QByteArray& command) {
                                        std::lock_guard guard(FLock);
                                        FCommands.append(command);
                                        return command.left(1) + QByteArray("\x00ok", 3);
                                    }};
    int FHost = -1;
    std::thread FThread;
};

} // namespace

TEST(SerialDevice, FollowsTheHandshakeOfFrameProtocol0)
{
    const QByteArray status("\x11\x1E\x00\x00\x00", 5);
    const QByteArray command = emulator::Frame0(status);
    const QByteArray answer = Byte(ACK) + emulator::Frame0(QByteArray("\x11\x00ok", 4));
    QByteArray badChecksum = command;
    // Flipping the low bit of the last byte spoils the frame's checksum.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x01);
    const QByteArray reboot("\xFE\xFB", 2);
    struct Step {
        QByteArray sent;
        QByteArray reply;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        QList<QByteArray> commands;
    };
    const Case cases[] = {
        {"an idle device NAKs an ENQ", {{Byte(ENQ), Byte(NAK)}}, {}},
        {"a good frame is ACKed and answered; the host's ACK ends the answer",
            {{command, answer}, {Byte(ACK), ""}, {Byte(ENQ), Byte(NAK)}}, {status}},
        {"the answer is sent again on ENQ until the host ACKs it",
            {{command, answer}, {Byte(ENQ), answer}, {Byte(NAK), ""}, {Byte(ENQ), answer}, {Byte(ACK), ""},
                {Byte(ENQ), Byte(NAK)}},
            {status}},
        {"a bad checksum is NAKed and the command never runs", {{badChecksum, Byte(NAK)}, {Byte(ENQ), Byte(NAK)}}, {}},
        {"a frame that stops halfway is dropped, the next one is served", {{command.left(3), ""}, {command, answer}},
            {status}},
        {"FEh FBh is ACKed and run but not answered", {{emulator::Frame0(reboot), Byte(ACK)}, {Byte(ENQ), Byte(NAK)}},
            {reboot}},
        {"an empty frame is a command like any other",
            {{emulator::Frame0({}), Byte(ACK) + emulator::Frame0(QByteArray("\x00ok", 3))}}, {QByteArray()}},
    };
    // A fresh device for each case, so no state from an unfinished answer carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TServedDevice device;
        for (const Step& step : c.steps) {
            // Silence is only seen by waiting past the device's wait for the rest of a frame.
            const int quietMs = step.reply.isEmpty() ? 400 : 50;
            // Compared as hex so a failure shows readable bytes.
            EXPECT_EQ(device.Exchange(step.sent, step.reply.size(), quietMs).toHex(' '), step.reply.toHex(' '))
                << "after " << step.sent.toHex(' ').constData();
        }
        // Only commands that passed framing reach the handler; rejected or truncated frames must
        // leave no entry.
        EXPECT_EQ(device.Commands(), c.commands);
    }
}
