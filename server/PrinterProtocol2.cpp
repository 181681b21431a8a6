#include "server/PrinterProtocol2.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/RegistrationNumbers.h"
#include "server/ClientLine.h"
#include "server/DriverError.h"
#include "server/LoggedFrame.h"
#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

namespace server {

namespace {

void AppendWord(QByteArray& data, quint16 w) { data.append(IntToBin(w, 2)); }

quint16 Crc(const QByteArray& data) { return CRCCITT16(data, 0x1021, 0xFFFF); }

QByteArray Escape(const QByteArray& data)
{
    QByteArray wire;
    wire.reserve(data.size() + 8);
    for (char c : data) {
        if (quint8(c) == FrameStart) {
            wire.append(char(FrameEscape));
            wire.append(char(0x81));
        } else if (quint8(c) == FrameEscape) {
            wire.append(char(FrameEscape));
            wire.append(char(0x83));
        } else {
            wire.append(c);
        }
    }
    return wire;
}

bool Unescape(quint8 second, quint8& c)
{
    if (second == 0x81)
        c = FrameStart;
    else if (second == 0x83)
        c = FrameEscape;
    else
        return false;
    return true;
}

[[noreturn]] void RaiseBadFrame() { RaiseError(E_NOCONNECTION, GetRes("Некорректный формат пакета")); }

} // namespace

TPrinterProtocol2::TPrinterProtocol2(ISerialPortPtr port, TConnectionParams& params)
    : FPort(std::move(port)),
      FParams(params)
{}

QByteArray TPrinterProtocol2::Encode(const QByteArray& data)
{
    if (data.size() > MaxFrameData2)
        throw std::length_error(GetRes("Команда длиннее %1 байт").arg(MaxFrameData2).toStdString());
    QByteArray body;
    if (data.isEmpty()) {
        AppendWord(body, 0);
    } else {
        body.reserve(data.size() + 6);
        AppendWord(body, quint16(data.size() + 2));
        AppendWord(body, FFrameNumber);
        body.append(data);
    }
    AppendWord(body, Crc(body));
    return QByteArray(1, char(FrameStart)) + Escape(body);
}

void TPrinterProtocol2::SetTimeout(quint32 value)
{
    if (FLogger.Enabled())
        FLogger.Debug(QStringLiteral("SetCmdTimeout: %1").arg(value));
    FReadTimeout = value;
    FPort->SetCmdTimeout(value);
}

void TPrinterProtocol2::WriteFrame(const QByteArray& frame)
{
    LogCommandFrame(FLogger, frame, Frame1Layout);
    FPort->Write(frame);
    // Written on a device reached anew: what it owed before is lost, and what was under way too.
    // The frame went after the reopening, so its answer is owed all the same.
    const bool reopened = Reopened();
    ++FOwed;
    ++FWrites;
    if (reopened)
        RaiseNoConnection();
}

bool TPrinterProtocol2::Reopened()
{
    const quint32 openings = FPort->Openings();
    if (openings == FOpenings)
        return false;
    // The first opening is where this object starts.
    const bool first = std::exchange(FOpenings, openings) == 0;
    if (first)
        return false;
    FLogger.Debug(QStringLiteral("Port reopened"));
    FOwed = 0;
    FOwedKnown = false;
    FSynchronized = false;
    return true;
}

bool TPrinterProtocol2::ReadByte(quint8& c)
{
    if (!FPort->ReadChar(c))
        return false;
    FRawOutput.append(char(c));
    if (FLogger.Enabled())
        FLogger.WriteRxData(QByteArray(1, char(c)));
    return true;
}

bool TPrinterProtocol2::ReadUnescaped(quint8& c)
{
    if (!ReadByte(c))
        return false;
    if (c != FrameEscape)
        return true;
    quint8 second;
    return ReadByte(second) && Unescape(second, c);
}

bool TPrinterProtocol2::ReadWord(quint16& w)
{
    quint8 lo, hi;
    if (!ReadUnescaped(lo) || !ReadUnescaped(hi))
        return false;
    w = quint16(lo | (hi << 8));
    return true;
}

quint16 TPrinterProtocol2::ReadAnswer()
{
    FOutput.clear();
    // A device that talks without ever sending the start byte gets as long as it would have
    // had to start its answer, and no more than one longest frame of bytes.
    const auto deadline = FPort->Now() + std::chrono::milliseconds(FReadTimeout);
    // The start byte never occurs escaped: the search reads the bytes as they come.
    quint8 c = 0;
    for (int skipped = 0;; ++skipped) {
        if (!ReadByte(c))
            RaiseNoConnection();
        if (c == FrameStart)
            break;
        if (skipped > 2 * (MaxFrameData2 + 8) || FPort->Now() > deadline)
            RaiseNoConnection();
    }
    // One start byte is one answer, whole or not.
    if (FOwed > 0)
        --FOwed;
    quint16 len, number;
    if (!ReadWord(len) || !ReadWord(number))
        RaiseNoConnection();
    if (len < 2)
        RaiseBadFrame();
    const int size = len - 2;
    const QByteArray block = FPort->Read(size);
    FRawOutput.append(block);
    FLogger.WriteRxData(block);
    QByteArray data;
    data.reserve(size);
    for (int i = 0; i < block.size(); ++i) {
        quint8 b = quint8(block[i]);
        if (b == FrameEscape) {
            quint8 second;
            if (i + 1 < block.size())
                second = quint8(block[++i]);
            else if (!ReadByte(second))
                RaiseNoConnection();
            if (!Unescape(second, b))
                RaiseBadFrame();
        }
        data.append(char(b));
    }
    while (data.size() < size) {
        if (!ReadUnescaped(c))
            RaiseNoConnection();
        data.append(char(c));
    }
    quint16 crc;
    if (!ReadWord(crc))
        RaiseNoConnection();
    QByteArray covered;
    covered.reserve(size + 4);
    AppendWord(covered, len);
    AppendWord(covered, number);
    covered.append(data);
    if (Crc(covered) != crc)
        RaiseNoConnection();
    FOutput = data;
    return number;
}

void TPrinterProtocol2::Synchronize(quint32 waitMs)
{
    WriteFrame(Encode(QByteArray()));
    SetTimeout(waitMs);
    // The answer to a synchronisation carries no data; a frame with data is a late answer, and
    // only those beyond the answers owed count against the limit. The device answers in order:
    // a synchronisation answer while others are owed answers an earlier request.
    std::optional<quint16> synchronized;
    for (int unowed = 0;;) {
        quint16 number = 0;
        try {
            number = ReadAnswer();
        } catch (const EDriverError&) {
            // No more usable answers: what is still owed stays so, and the last
            // synchronisation answer stands.
            if (!synchronized)
                throw;
            break;
        }
        if (FOutput.isEmpty()) {
            synchronized = number;
            if (FOwed == 0)
                break;
        } else if (FOwed == 0 && ++unowed >= FParams.MaxCmdCount) {
            RaiseNoConnection();
        }
    }
    FFrameNumber = quint16(*synchronized + 1);
    // A late synchronisation answer may name a number from before frames written since: a
    // number is never used twice in a row, or the device would answer the new command with the
    // old one's answer, taking it for a repeat.
    if (FWritten && qint16(quint16(FFrameNumber - FNextNumber)) < 0)
        FFrameNumber = FNextNumber;
    FSynchronized = true;
}

void TPrinterProtocol2::Sync()
{
    Reopened();
    FSynchronized = false;
    FRawOutput.clear();
    Synchronize(FParams.Timeout);
}

TPrinterProtocol2::TAnswer TPrinterProtocol2::ReadOwnAnswer(const TCommandRec& command, int& foreign)
{
    const auto deadline = FPort->Now() + std::chrono::milliseconds(command.Timeout);
    // The device answers every frame once, in order. A foreign answer while others are still
    // owed is a late one: this command's own follows, and should it not come the frame goes
    // again with its number. One that leaves nothing owed is the device's answer to this frame,
    // taken for a repeat of its last one and not run: nothing else can follow it.
    for (;;) {
        FRawOutput.clear();
        const quint16 number = ReadAnswer();
        if (number == FFrameNumber && IsAnswerTo(command, FOutput))
            return TAnswer::Own;
        FLogger.Debug(QStringLiteral("Foreign answer dropped"));
        if (++foreign >= FParams.MaxCmdCount)
            return TAnswer::TooManyForeign;
        if (FOwed == 0 && FOwedKnown)
            return TAnswer::TakenForRepeat;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - FPort->Now());
        if (left.count() <= 0)
            RaiseNoConnection();
        SetTimeout(quint32(left.count()));
    }
}

void TPrinterProtocol2::Send(TCommandRec& command)
{
    try {
        Exchange(command);
    } catch (const EClientGone&) {
        // The device may have run this frame; the next command must not go with its number.
        FSynchronized = false;
        // Only the command is abandoned: its answer is read out before the port serves anyone
        // else, by the synchronisation, which the device answers after it.
        TClientLine::Abandon();
        try {
            FRawOutput.clear();
            Synchronize(std::max(FParams.Timeout, command.Timeout));
        } catch (const EDriverError&) {
            FSynchronized = false;
        }
        throw;
    } catch (...) {
        FSynchronized = false;
        throw;
    }
}

void TPrinterProtocol2::Exchange(TCommandRec& command)
{
    FRawInput.clear();
    int failedAnswers = 0;
    int foreign = 0;
    // The frames written since this command first went with its current number.
    std::optional<quint16> numberSent;
    quint32 firstSent = 0;
    for (;;) {
        // Owed answers are read and go by their numbers; with none owed, what a failed exchange
        // left is dropped before the synchronisation.
        if (!FPort->GetOpened())
            FPort->Open();
        // The frame goes again only with its number, to the device it went to.
        if (Reopened() && !FRawInput.isEmpty())
            RaiseNoConnection();
        if (!FSynchronized && FOwed == 0)
            FPort->Purge();
        if (Reopened() && !FRawInput.isEmpty())
            RaiseNoConnection();
        FRawInput.clear();
        FRawOutput.clear();
        SetTimeout(FParams.Timeout);
        // Late answers still on their way come first; the device answers in order.
        if (!FSynchronized)
            Synchronize(std::max(FParams.Timeout, command.Timeout));
        FRawOutput.clear();
        // After a failed answer the same number goes again: the device answers a repeated
        // number without running the command a second time.
        FRawInput = Encode(command.Command);
        if (numberSent != FFrameNumber) {
            numberSent = FFrameNumber;
            firstSent = FWrites;
        }
        // Before the write: a frame written as the port is reopened for it reaches the device
        // though the write is then taken for failed.
        FWritten = true;
        FNextNumber = quint16(FFrameNumber + 1);
        WriteFrame(FRawInput);
        command.TxData = FRawInput;
        SetTimeout(command.Timeout);
        TAnswer answer;
        try {
            answer = ReadOwnAnswer(command, foreign);
        } catch (const EDriverError& e) {
            FLogger.Debug(QStringLiteral("ReadAnswer: ") + e.WideMessage());
            if (++failedAnswers < FParams.MaxAnsCount && FPort->GetOpened())
                continue;
            RaiseNoConnection();
        }
        if (answer == TAnswer::TooManyForeign)
            RaiseNoConnection();
        if (answer == TAnswer::Own) {
            // The device answers in order: what it owed from before a reopening has come or is lost.
            // Answers read since may have been such old ones and not counted against the frames
            // written since; at most those written after this one's first are still owed.
            if (!FOwedKnown)
                FOwed = int(FWrites - firstSent - 1);
            FOwedKnown = true;
            command.Answer = FOutput;
            command.RxData = FRawOutput;
            break;
        }
        // The device took the frame for a repeat and did not run it: the counters are set
        // right and it goes again.
        FSynchronized = false;
    }
    FFrameNumber = quint16(FFrameNumber + 1);
}

} // namespace server
