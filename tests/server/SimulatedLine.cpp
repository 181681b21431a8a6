/*
 * Simulates the host's serial port, the wire and a cash register on a microsecond clock that moves
 * only when the host waits, so no real time passes. A read calls WaitByte, which runs RunUntil up
 * to the next scheduled event. Host writes go byte by byte into FToDevice; due bytes move into the
 * device's inbox; DeviceStep assembles frames; the frame and byte handlers decide replies and
 * schedule them with Emit; due outputs go back over the wire into the host's input. All faults
 * come from one seeded generator in call order, so one seed with the same host calls replays one
 * schedule.
 */
#include "tests/server/SimulatedLine.h"
#include "common/RegistrationNumbers.h"
#include "emulator/frontends/SerialDevice.h"
#include "server/ClientLine.h"
#include "server/DriverError.h"
#include <algorithm>
#include <limits>

namespace simline {

namespace {

constexpr quint8 STX = 0x02, ENQ = 0x05, ACK = 0x06, NAK = 0x15;
constexpr quint8 Start = 0x8F, Escape = 0x9F;
// Never means no event is scheduled and is larger than any deadline.
constexpr qint64 Never = std::numeric_limits<qint64>::max();
// How long the device waits for the rest of a frame once it has begun.
constexpr qint64 FrameByteTimeoutUs = 200000;

// Converts milliseconds to the clock's microseconds: 60 gives 60000.
qint64 Ms(qint64 ms) { return ms * 1000; }

// A changed byte stays out of what either protocol reads as a control or start byte: such a
// change turns one reply into another and no reader can tell it.
bool Readable(quint8 c) { return c != STX && c != ENQ && c != ACK && c != NAK && c != 0xFF && c != Start && c != Escape; }

void AppendWord(QByteArray& data, quint16 w)
{
    // Low byte first: 0x0105 goes out as 05 01.
    data.append(char(w & 0xFF));
    data.append(char(w >> 8));
}

QByteArray Frame1(const QByteArray& data, quint16 number)
{
    QByteArray body;
    // LEN counts the number and the data but not itself or the CRC, so 3 data bytes give a LEN of
    // 5.
    AppendWord(body, quint16(data.size() + 2));
    AppendWord(body, number);
    body.append(data);
    // The CRC covers LEN, number and data, and is appended low byte first before any escaping.
    AppendWord(body, CRCCITT16(body, 0x1021, 0xFFFF));
    QByteArray wire(1, char(Start));
    // Only the body is escaped and the leading Start stays bare, so a Start byte can only mean the
    // beginning of a frame.
    for (char c : body) {
        if (quint8(c) == Start || quint8(c) == Escape)
            wire.append(char(Escape)).append(char(quint8(c) == Start ? 0x81 : 0x83));
        else
            wire.append(c);
    }
    return wire;
}

// The frame's body with escapes undone: LEN, number and data unless a synchronisation, CRC;
// complete once it is whole. False for a frame that cannot be one.
bool Decode1(const QByteArray& wire, QByteArray& body, bool& complete)
{
    body.clear();
    complete = false;
    // Index 0 holds the Start byte that began the frame.
    for (int i = 1; i < wire.size(); ++i) {
        quint8 c = quint8(wire[i]);
        if (c == Escape) {
            // An escape is the last byte so far and its partner has not arrived yet, so the frame
            // is only incomplete.
            if (i + 1 >= wire.size())
                return true;
            const quint8 second = quint8(wire[++i]);
            if (second != 0x81 && second != 0x83)
                return false;
            c = second == 0x81 ? Start : Escape;
        }
        body.append(char(c));
        if (body.size() >= 2) {
            const int len = quint8(body[0]) | quint8(body[1]) << 8;
            // A LEN of 1 leaves no room for the two-byte number, and a LEN above 0x1000 is refused
            // as not a frame.
            if (len == 1 || len > 0x1000)
                return false;
            // The frame is whole once the LEN field, LEN more bytes and the CRC are in. A LEN of 5
            // needs 9 body bytes and a LEN of 0 needs 4.
            if (body.size() == 2 + len + 2) {
                complete = true;
                return true;
            }
        }
    }
    return true;
}

} // namespace

TSimulatedLine::TSimulatedLine(TProtocol protocol, quint32 byteTimeoutMs, const TDeviceFaults& faults, quint32 seed)
    : FProtocol(protocol),
      FByteTimeoutMs(byteTimeoutMs),
      FFaults(faults),
      FRandom(seed)
{}

// With a perMille of 50 the result is true when the draw mod 1000 falls in 0..49, so about 5% of
// the time. A value of 0 or less draws nothing and leaves the generator untouched.
bool TSimulatedLine::Chance(int perMille) { return perMille > 0 && int(FRandom() % 1000) < perMille; }

// Uniform over 0..maxUs inclusive; a bound that is not positive draws nothing and gives 0.
qint64 TSimulatedLine::Upto(qint64 maxUs) { return maxUs > 0 ? qint64(FRandom() % quint64(maxUs + 1)) : 0; }

bool TSimulatedLine::Carry(quint8& c)
{
    // Loss is tried first, so a lost byte is never also flipped.
    if (Chance(FFaults.LoseChance))
        return false;
    if (Chance(FFaults.FlipChance)) {
        // XOR with a value from 1 to 255 always changes the byte; if the result would read as
        // control, the byte passes through unchanged.
        const quint8 flipped = quint8(c ^ (1 + FRandom() % 255));
        if (Readable(flipped))
            c = flipped;
    }
    return true;
}

void TSimulatedLine::Unplug(qint64 atUs, qint64 gapUs)
{
    FUnplugAt = atUs;
    FReplugAt = atUs + gapUs;
}

std::chrono::steady_clock::time_point TSimulatedLine::Now() const
{
    // The virtual microsecond count as a steady_clock time point, so callers that time themselves
    // with Now see simulated time.
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(FNow));
}

void TSimulatedLine::Log(const char* direction, quint8 c)
{
    if (FTracing)
        FTrace += QStringLiteral("%1 %2 %3\n")
                      .arg(double(FNow) / 1000, 10, 'f', 3)
                      .arg(QLatin1String(direction))
                      .arg(c, 2, 16, QLatin1Char('0'));
}

// The host's port.

void TSimulatedLine::Open()
{
    // Opening a port that is already open does nothing and does not count as an opening.
    if (FOpened)
        return;
    if (!FPresent)
        server::RaiseError(server::E_PORTUNAVAILABLE, server::PortUnavailableText());
    FOpened = true;
    // The handle stays alive only until the next unplug raises FGeneration, and only while the
    // device is present.
    FHandleGeneration = FGeneration;
    ++FOpenings;
    // Bytes that arrived before this opening are not offered to the new handle.
    FHostInput.clear();
}

void TSimulatedLine::Close()
{
    // Deferred writes go out before closing, if the handle can still carry them.
    WriteDue();
    if (FTracing)
        FTrace += QStringLiteral("%1 host closes\n").arg(double(FNow) / 1000, 10, 'f', 3);
    FOpened = false;
    FHostInput.clear();
    FDue.clear();
}

void TSimulatedLine::Reopen()
{
    Close();
    try {
        Open();
    } catch (const server::EDriverError&) {
        // The caller meets it as a failed write or purge.
    }
}

void TSimulatedLine::Purge()
{
    WriteDue();
    // The handle is checked three times with a reopen between checks, so two reopens are tried
    // before no connection is raised.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (HandleAlive()) {
            // Only what the host has received is dropped; bytes still on the wire or waiting at
            // the device arrive later.
            FHostInput.clear();
            return;
        }
        if (attempt < 3)
            Reopen();
    }
    server::RaiseNoConnection();
}

void TSimulatedLine::Send(const QByteArray& data)
{
    for (char ch : data) {
        quint8 c = quint8(ch);
        // Each byte takes FByteUs of line time, after the previous byte or now, whichever is
        // later: three bytes sent at 0 arrive at 1040, 2080 and 3120 µs. A lost byte still uses
        // its slot.
        FHostLineFree = std::max(FHostLineFree, FNow) + FByteUs;
        if (Carry(c))
            FToDevice.push_back({FHostLineFree, c});
    }
}

void TSimulatedLine::Write(const QByteArray& data)
{
    // Deferred bytes go first, so they reach the device ahead of this data.
    WriteDue();
    if (data.isEmpty())
        return;
    // One reopen is tried when the device was lost since opening; if it is back, the write goes
    // on.
    if (!HandleAlive())
        Reopen();
    if (!HandleAlive())
        server::RaiseNoConnection();
    Send(data);
}

void TSimulatedLine::WriteLater(const QByteArray& data)
{
    // Dropped while the port is closed; otherwise kept until the next read, write, purge or close
    // sends it.
    if (FOpened)
        FDue.append(data);
}

void TSimulatedLine::WriteDue()
{
    // Sent only through a live handle; otherwise the bytes are discarded and never kept for later.
    if (!FDue.isEmpty() && HandleAlive())
        Send(FDue);
    FDue.clear();
}

bool TSimulatedLine::WaitByte(qint64 deadlineUs)
{
    for (;;) {
        if (!FHostInput.empty())
            return true;
        if (FOpened && !HandleAlive()) {
            // A hang-up closes the port, as TComPort does.
            Close();
            server::RaiseNoConnection();
        }
        // The client-gone check applies only during an exchange on a client line, and only when a
        // time has been set.
        const bool watched = server::TClientLine::Current() >= 0 && FClientGoneAt >= 0;
        if (watched && FNow >= FClientGoneAt)
            throw server::EClientGone();
        if (FNow >= deadlineUs)
            return false;
        // The simulation runs no further than the earliest of the deadline, the next event and the
        // client-gone time, then the checks repeat, so a byte is seen at the time it arrives.
        qint64 until = std::min(deadlineUs, NextEvent());
        if (watched)
            until = std::min(until, FClientGoneAt);
        RunUntil(std::max(until, FNow));
    }
}

quint8 TSimulatedLine::TakeByte()
{
    const quint8 c = FHostInput.front();
    FHostInput.pop_front();
    Log("host read", c);
    return c;
}

bool TSimulatedLine::ReadChar(quint8& c)
{
    WriteDue();
    if (!FOpened)
        server::RaiseNoConnection();
    // With a zero command timeout the deadline is now, so only a byte that has already arrived is
    // taken.
    if (!WaitByte(FNow + Ms(FCmdTimeoutMs)))
        return false;
    c = TakeByte();
    return true;
}

QByteArray TSimulatedLine::Read(int count)
{
    WriteDue();
    if (count <= 0)
        return QByteArray();
    if (!FOpened)
        server::RaiseNoConnection();
    // The whole read must finish within the command timeout, or within the byte timeout when the
    // command timeout is zero. After each byte, the next must follow within the byte timeout. With
    // 400 and 60 ms, the first byte may take 400 ms and each later byte 60 ms, all within 400 ms.
    const qint64 total = FNow + Ms(FCmdTimeoutMs ? FCmdTimeoutMs : FByteTimeoutMs);
    qint64 deadline = total;
    QByteArray result;
    while (result.size() < count && WaitByte(deadline)) {
        result.append(char(TakeByte()));
        if (FByteTimeoutMs > 0)
            deadline = std::min(total, FNow + Ms(FByteTimeoutMs));
    }
    // A short read counts as a lost connection, not as a partial result.
    if (result.size() < count)
        server::RaiseNoConnection();
    return result;
}

QByteArray TSimulatedLine::ReadEx(int count, quint32 timeout)
{
    WriteDue();
    if (count <= 0)
        return QByteArray();
    if (!FOpened)
        server::RaiseNoConnection();
    // There is one deadline for the whole count; a zero timeout raises before taking even a byte
    // that has already arrived.
    const qint64 deadline = FNow + Ms(timeout);
    QByteArray result;
    while (result.size() < count) {
        if (FNow >= deadline || !WaitByte(deadline))
            server::RaiseNoConnection();
        result.append(char(TakeByte()));
    }
    return result;
}

// The line and the device.

qint64 TSimulatedLine::NextEvent() const
{
    qint64 next = Never;
    if (FUnplugAt >= 0)
        next = std::min(next, FUnplugAt);
    // Replugging counts only once the unplug has happened, which is when FUnplugAt is cleared.
    if (FReplugAt >= 0 && FUnplugAt < 0)
        next = std::min(next, FReplugAt);
    if (!FToDevice.empty())
        next = std::min(next, FToDevice.front().At);
    if (!FToHost.empty())
        next = std::min(next, FToHost.front().At);
    if (!FOutputs.empty())
        next = std::min(next, FOutputs.front().At);
    // The device reads its next byte once it is no longer busy. With nothing to read, a partial
    // frame expires at its deadline, but not before the device is free.
    if (!FInbox.empty())
        next = std::min(next, std::max(FDeviceFree, FNow));
    else if (!FFrame.isEmpty())
        next = std::min(next, std::max(FDeviceFree, FFrameDeadline));
    return next;
}

void TSimulatedLine::RunUntil(qint64 atUs)
{
    for (;;) {
        const qint64 next = NextEvent();
        if (next > atUs)
            break;
        FNow = std::max(FNow, next);
        // Events at the same time are taken one at a time in a fixed order: unplug, replug, byte
        // to the device, byte to the host, device output, device step. The next event is
        // recomputed after each one.
        if (FUnplugAt >= 0 && FUnplugAt <= FNow) {
            // Whatever is on the wire is lost; the device keeps what it read and what it holds.
            FUnplugAt = -1;
            FPresent = false;
            ++FGeneration;
            FToDevice.clear();
            FToHost.clear();
            FHostInput.clear();
            if (FTracing)
                FTrace += QStringLiteral("%1 unplugged\n").arg(double(FNow) / 1000, 10, 'f', 3);
            continue;
        }
        if (FReplugAt >= 0 && FUnplugAt < 0 && FReplugAt <= FNow) {
            FReplugAt = -1;
            FPresent = true;
            if (FTracing)
                FTrace += QStringLiteral("%1 back\n").arg(double(FNow) / 1000, 10, 'f', 3);
            continue;
        }
        if (!FToDevice.empty() && FToDevice.front().At <= FNow) {
            Log("H>D", FToDevice.front().Value);
            FInbox.push_back(FToDevice.front().Value);
            FToDevice.pop_front();
            continue;
        }
        if (!FToHost.empty() && FToHost.front().At <= FNow) {
            Log("D>H", FToHost.front().Value);
            // Bytes that reach a dead handle are lost to the host.
            if (HandleAlive())
                FHostInput.push_back(FToHost.front().Value);
            FToHost.pop_front();
            continue;
        }
        if (!FOutputs.empty() && FOutputs.front().At <= FNow) {
            const TOutput out = FOutputs.front();
            FOutputs.pop_front();
            // An output that falls due while the device is absent is dropped.
            if (!FPresent)
                continue;
            for (int i = 0; i < out.Bytes.size(); ++i) {
                quint8 c = quint8(out.Bytes[i]);
                // The copy follows at once: one that came later than a reply may take could
                // read as the reply to a later question, and a line settled by silence would
                // not be.
                const int copies = out.Control && i == 0 && Chance(FFaults.DoubleChance) ? 2 : 1;
                for (int copy = 0; copy < copies; ++copy) {
                    FDeviceLineFree = std::max(FDeviceLineFree, FNow) + FByteUs;
                    if (Carry(c))
                        FToHost.push_back({FDeviceLineFree, c});
                }
            }
            continue;
        }
        // Reached only when the device's own event is the earliest: a byte to read, or a frame
        // whose time has run out.
        DeviceStep();
    }
    FNow = std::max(FNow, atUs);
}

void TSimulatedLine::Emit(qint64 at, const QByteArray& bytes, bool control)
{
    // An empty reply, such as an ACK that was lost on its own, schedules nothing.
    if (bytes.isEmpty())
        return;
    // upper_bound places the output after others with the same time, so replies due together go
    // out in the order they were decided.
    auto it = std::upper_bound(FOutputs.begin(), FOutputs.end(), at, [](qint64 t, const TOutput& o) { return t < o.At; });
    FOutputs.insert(it, {at, bytes, control});
}

void TSimulatedLine::DeviceStep()
{
    if (FInbox.empty()) {
        // The rest of the frame did not come.
        FFrame.clear();
        return;
    }
    const quint8 c = FInbox.front();
    FInbox.pop_front();
    if (FFrame.isEmpty()) {
        // Outside a frame, protocol 0 takes single bytes as ENQ, ACK or NAK and ignores any other
        // byte; protocol 1 ignores everything before a Start.
        if (FProtocol == TProtocol::Frame0 && c != STX) {
            OnByte0(c);
            return;
        }
        if (FProtocol == TProtocol::Frame1 && c != Start)
            return;
        FFrame.append(char(c));
        // Each byte restarts the 200 ms allowed for the next one.
        FFrameDeadline = FNow + FrameByteTimeoutUs;
        return;
    }
    if (FProtocol == TProtocol::Frame1 && c == Start) {
        // A start byte never occurs inside a frame: the one before was cut short.
        FFrame = QByteArray(1, char(c));
        FFrameDeadline = FNow + FrameByteTimeoutUs;
        return;
    }
    FFrame.append(char(c));
    FFrameDeadline = FNow + FrameByteTimeoutUs;
    if (FProtocol == TProtocol::Frame0) {
        const int len = FFrame.size() >= 2 ? quint8(FFrame[1]) : -1;
        // A protocol 0 frame is STX, LEN, LEN data bytes and a check byte, so a LEN of 2 completes
        // at 5 bytes.
        if (len < 0 || FFrame.size() < len + 3)
            return;
        const QByteArray data = FFrame.mid(2, len);
        // The check byte is LEN XORed with every data byte; a mismatch still ends the frame, and
        // the frame is answered with NAK.
        quint8 lrc = quint8(len);
        for (char d : data)
            lrc ^= quint8(d);
        const bool sound = lrc == quint8(FFrame[len + 2]);
        FFrame.clear();
        HandleFrame0(data, sound);
        return;
    }
    HandleFrame1(FFrame);
}

void TSimulatedLine::OnByte0(quint8 c)
{
    if (c == ENQ) {
        // The reply comes after a drawn delay, and the device reads nothing else until then.
        const qint64 at = FNow + Upto(FFaults.EnqReplyMaxUs);
        FDeviceFree = at;
        if (FHasPending) {
            FAwaitingAck = true;
            // A held answer is sent again on every ENQ until the host ACKs it; with no answer
            // held, the reply is NAK.
            Emit(at, QByteArray(1, char(ACK)) + emulator::Frame0(FPending), true);
        } else {
            Emit(at, QByteArray(1, char(NAK)), true);
        }
    } else if (c == ACK) {
        // An ACK releases the held answer only right after it was sent; a NAK stops the wait but
        // keeps the answer for the next ENQ.
        if (FAwaitingAck)
            FHasPending = false;
        FAwaitingAck = false;
    } else if (c == NAK) {
        FAwaitingAck = false;
    }
}

void TSimulatedLine::HandleFrame0(const QByteArray& data, bool sound)
{
    const qint64 at = FNow + (Chance(FFaults.LateFrameReplyChance) ? Upto(FFaults.LateFrameReplyMaxUs) : 0);
    FDeviceFree = at;
    // Unsound or refused frames are answered with NAK and are not recorded as run.
    if (!sound || Chance(FFaults.RefuseChance)) {
        Emit(at, QByteArray(1, char(NAK)), true);
        return;
    }
    FCommands.append(data);
    // This draw is made for every sound frame, which keeps the draw order fixed, though the bare
    // ACK below ignores it.
    const QByteArray ack = Chance(FFaults.LoseAckChance) ? QByteArray() : QByteArray(1, char(ACK));
    // A command starting with these two bytes is acknowledged alone and leaves no answer held.
    if (data.size() >= 2 && quint8(data[0]) == 0xFE && quint8(data[1]) == 0xFB) {
        Emit(at, QByteArray(1, char(ACK)), true);
        return;
    }
    // The answer is the command's own data, held until the host acknowledges it.
    FPending = data;
    FHasPending = true;
    FAwaitingAck = true;
    const qint64 busy = Chance(FFaults.BusyChance) ? Upto(FFaults.BusyMaxUs) : 0;
    if (busy == 0) {
        // Without a busy spell, the ACK and the answer go out as one output. It counts as control
        // only when the ACK is present, so only an ACK can be doubled.
        Emit(at, ack + emulator::Frame0(data), !ack.isEmpty());
        return;
    }
    Emit(at, ack, true);
    // During the busy spell the device reads nothing. The answer comes by itself at the end only
    // with BusyAnswersUnasked; otherwise it waits for an ENQ.
    FDeviceFree = at + busy;
    if (FFaults.BusyAnswersUnasked)
        Emit(at + busy, emulator::Frame0(data), false);
}

void TSimulatedLine::HandleFrame1(const QByteArray& wire)
{
    QByteArray body;
    bool complete = false;
    if (!Decode1(wire, body, complete)) {
        FFrame.clear();
        return;
    }
    if (!complete)
        return;
    FFrame.clear();
    const int len = quint8(body[0]) | quint8(body[1]) << 8;
    const quint16 crc = quint16(quint8(body[body.size() - 2]) | quint8(body[body.size() - 1]) << 8);
    // A frame that fails its CRC is dropped without any reply.
    if (CRCCITT16(body.left(body.size() - 2), 0x1021, 0xFFFF) != crc)
        return;
    const qint64 at = FNow + (Chance(FFaults.LateFrameReplyChance) ? Upto(FFaults.LateFrameReplyMaxUs) : 0);
    FDeviceFree = at;
    // A LEN of 0 is a synchronisation: it is answered with an empty frame carrying the last number
    // seen, and it is not recorded.
    if (len == 0) {
        Emit(at, Frame1(QByteArray(), FNumber), false);
        return;
    }
    const quint16 number = quint16(quint8(body[2]) | quint8(body[3]) << 8);
    // The data follows LEN and the number, and runs LEN - 2 bytes.
    const QByteArray data = body.mid(4, len - 2);
    FNumber = number;
    // A repeated number is a retransmission: the command does not run again and the earlier answer
    // is sent again.
    if (!FHasLastRun || number != FLastRun) {
        FCommands.append(data);
        FHasLastRun = true;
        FLastRun = number;
        FLastAnswer = data;
    }
    const qint64 busy = Chance(FFaults.BusyChance) ? Upto(FFaults.BusyMaxUs) : 0;
    // The device reads nothing until its reply is due, busy spell included.
    FDeviceFree = at + busy;
    Emit(at + busy, Frame1(FLastAnswer, number), false);
}

} // namespace simline
