#include "server/PrinterProtocol.h"
#include "common/LangUtils.h"
#include "server/ClientLine.h"
#include "server/DriverError.h"
#include "server/LoggedFrame.h"
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace server {

namespace {

quint8 Lrc(quint8 seed, const QByteArray& data)
{
    quint8 lrc = seed;
    for (char c : data)
        lrc ^= quint8(c);
    return lrc;
}

// ENQ, ACK or NAK as one write, made once: a command writes three of them.
const QByteArray& ControlBytes(quint8 c)
{
    static const QByteArray enq(1, char(ENQ)), ack(1, char(ACK)), nak(1, char(NAK));
    return c == ENQ ? enq : c == ACK ? ack : nak;
}

// What ReadControlByte gives besides the bytes themselves.
constexpr int NoByte = -1;
constexpr int NoControlByte = -2;

} // namespace

TPrinterProtocol::TPrinterProtocol(ISerialPortPtr port, TConnectionParams& params)
    : FPort(std::move(port)),
      FParams(params)
{}

QByteArray TPrinterProtocol::Encode(const QByteArray& data)
{
    if (data.size() > MaxFrameData)
        throw std::length_error(GetRes("Команда длиннее %1 байт").arg(MaxFrameData).toStdString());
    QByteArray frame;
    frame.reserve(data.size() + 3);
    frame.append(char(STX));
    frame.append(char(data.size()));
    frame.append(data);
    frame.append(char(Lrc(quint8(data.size()), data)));
    return frame;
}

void TPrinterProtocol::SetTimeout(quint32 value)
{
    if (FLogger.Enabled())
        FLogger.Debug(QStringLiteral("SetCmdTimeout: %1").arg(value));
    FPort->SetCmdTimeout(value);
}

void TPrinterProtocol::SetTimeoutUntil(TTime deadline)
{
    // Rounded up: a wait that ends, ends at the deadline or after it.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - FPort->Now()).count();
    SetTimeout(quint32(std::max<qint64>(left, 0)));
}

void TPrinterProtocol::WriteBytes(const QByteArray& data)
{
    FLogger.WriteTxData(data);
    FPort->Write(data);
    if (Reopened())
        RaiseNoConnection();
}

bool TPrinterProtocol::ReadByte(quint8& c)
{
    if (!FPort->ReadChar(c))
        return false;
    FQuietSince.reset();
    if (FLogger.Enabled())
        FLogger.WriteRxData(QByteArray(1, char(c)));
    return true;
}

int TPrinterProtocol::ReadControlByte()
{
    bool heard = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        FLogger.Debug(QStringLiteral("ReadAckChar try"));
        quint8 c;
        if (!ReadByte(c))
            return heard ? NoControlByte : NoByte;
        heard = true;
        if (c == 0xFF && !ReadByte(c))
            return NoControlByte;
        if (c == ACK || c == NAK || c == ENQ || c == STX)
            return c;
        // Bytes nothing explains: what follows is not surely counted.
        FSettled = false;
    }
    return NoControlByte;
}

TPrinterProtocol::TReply TPrinterProtocol::NextReply()
{
    const int c = ReadControlByte();
    if (c == NoByte)
        return TReply::Silence;
    if (FAwaiting == TAwait::FrameReply) {
        // A reply to the frame that comes after an ENQ was written may come twice, and its copy
        // then reads as the ENQ's reply: the line is no longer surely counted.
        if ((c == ACK || c == NAK) && FEnqsOwed > 0)
            FSettled = false;
        if (c == ACK) {
            FAwaiting = TAwait::Answer;
            return TReply::Ack;
        }
        if (c == NAK) {
            FAwaiting = TAwait::None;
            return TReply::Nak;
        }
        if (c == STX) {
            // The frame's ACK went missing on the line: its answer says the frame was taken.
            FAwaiting = TAwait::None;
            return ReadFrame();
        }
        FSettled = false;
        return c == NoControlByte ? TReply::Garbage : TReply::Stray;
    }
    if (FAwaiting == TAwait::Answer) {
        if (c == STX) {
            FAwaiting = TAwait::None;
            return ReadFrame();
        }
        if ((c != ACK && c != NAK) || FEnqsOwed == 0) {
            FSettled = false;
            return c == NoControlByte ? TReply::Garbage : TReply::Stray;
        }
        // The device did not send the answer unasked: this is its reply to the first ENQ.
        FAwaiting = TAwait::None;
    }
    if (FEnqsOwed == 0 || c == ENQ || c == NoControlByte) {
        FSettled = false;
        // A frame nothing asked for is read and acknowledged, so that the device lets it go.
        if (c == STX)
            ReadFrame();
        return c == NoControlByte ? TReply::Garbage : TReply::Stray;
    }
    --FEnqsOwed;
    if (c == NAK)
        return TReply::Nak;
    if (c == ACK)
        return ReadAnswer();
    return ReadFrame(); // STX: its ACK went missing
}

TPrinterProtocol::TReply TPrinterProtocol::Broken()
{
    // What was not read of the frame may come later, as bytes nothing explains.
    FSettled = false;
    return TReply::Broken;
}

TPrinterProtocol::TReply TPrinterProtocol::ReadAnswer()
{
    FOutput.clear();
    try {
        quint8 stx;
        if (!ReadByte(stx) || stx != STX)
            return Broken();
    } catch (const EDriverError& e) {
        FLogger.Debug(QStringLiteral("ReadAnswerData: ") + e.WideMessage());
        return Broken();
    }
    return ReadFrame();
}

TPrinterProtocol::TReply TPrinterProtocol::ReadFrame()
{
    FOutput.clear();
    const bool fill = FFakeDataFlag;
    try {
        quint8 len;
        if (!ReadByte(len))
            return Broken();
        SetTimeout(FParams.Timeout);
        FFakeDataFlag = false;
        const QByteArray body = FPort->ReadEx(len + 1, FParams.Timeout);
        FQuietSince.reset();
        FLogger.WriteRxData(body);
        QByteArray data = body.left(len);
        quint8 lrc = quint8(body[len]);
        if (fill && data.size() >= 3 && quint8(data[2]) == 0x05) {
            data = data.left(5) + QByteArray(32, char(0xFF));
            lrc = Lrc(0x25, data);
        }
        FOutput = data;
        FRawOutput.append(char(STX));
        FRawOutput.append(char(len));
        FRawOutput.append(body);
        if (Lrc(len, data) == lrc) {
            // Nothing waits for this ACK: it goes out with the next step, or once the answer is
            // on its way to the client.
            FLogger.WriteTxData(ControlBytes(ACK));
            FPort->WriteLater(ControlBytes(ACK));
            return TReply::Answer;
        }
        FOutput.clear();
        WriteBytes(ControlBytes(NAK));
        return Broken();
    } catch (const EDriverError& e) {
        FFakeDataFlag = false;
        FLogger.Debug(QStringLiteral("ReadAnswerData: ") + e.WideMessage());
        return Broken();
    }
}

void TPrinterProtocol::WriteEnq()
{
    // A reply never comes before its question: what is there already, with nothing owed, is
    // one reply too many.
    if (!Owed()) {
        SetTimeout(0);
        for (int strays = 0; NextReply() != TReply::Silence && strays < 2 * (MaxFrameData + 3); ++strays) {}
        SetTimeout(FParams.Timeout);
    }
    WriteBytes(ControlBytes(ENQ));
    ++FEnqsOwed;
}

void TPrinterProtocol::Reconnect()
{
    FLogger.Debug(QStringLiteral("Reconnect"));
    FPort->Close();
    try {
        FPort->Open();
    } catch (const EDriverError& e) {
        FLogger.Debug(QStringLiteral("Reconnect: Port opening error: ") + e.WideMessage());
    }
    Reopened();
    FAwaiting = TAwait::None;
    FEnqsOwed = 0;
    FSettled = false;
    FQuietSince.reset();
}

bool TPrinterProtocol::Reopened()
{
    const quint32 openings = FPort->Openings();
    if (openings == FOpenings)
        return false;
    FLogger.Debug(QStringLiteral("Port reopened"));
    // The first opening is where this object starts: nothing was asked before it, and what the
    // line held then is purged.
    FSettled = std::exchange(FOpenings, openings) == 0;
    FAwaiting = TAwait::None;
    FEnqsOwed = 0;
    FQuietSince.reset();
    return true;
}

bool TPrinterProtocol::ReadOwed(TTime deadline)
{
    // Bounded: a device that never stops sending bytes nothing asked for is cut off.
    int strays = 0;
    while (Owed()) {
        if (FPort->Now() >= deadline)
            return false;
        if (FAwaiting == TAwait::Answer && FEnqsOwed == 0)
            WriteEnq();
        SetTimeoutUntil(deadline);
        const TReply reply = NextReply();
        if (reply == TReply::Answer)
            FLogger.Debug(QStringLiteral("Late answer dropped"));
        if ((reply == TReply::Stray || reply == TReply::Garbage) && ++strays > 2 * (MaxFrameData + 3))
            return false;
    }
    return true;
}

void TPrinterProtocol::PrepareLine(TTime deadline)
{
    int failedEnqs = 0;
    int answers = 0;
    int strays = 0;
    for (;;) {
        if (!ReadOwed(deadline)) {
            // The device has stayed silent for a whole command: it may be gone for good.
            Reconnect();
            RaiseNoConnection();
        }
        if (!FSettled && FQuietSince) {
            // The device's NAK came and nothing since: silent for Timeout, it has no more to say.
            // That wait may outlast the command's timeout by Timeout: it waits for no reply.
            const TTime settledAt = *FQuietSince + std::chrono::milliseconds(FParams.Timeout);
            const TTime limit = deadline + std::chrono::milliseconds(FParams.Timeout);
            SetTimeoutUntil(std::min(limit, settledAt));
            const TReply reply = NextReply();
            if (reply == TReply::Silence && FPort->Now() >= settledAt) {
                FSettled = true;
                FQuietSince.reset();
                SetTimeout(FParams.Timeout);
                return;
            }
            if (reply == TReply::Silence && FPort->Now() >= limit)
                RaiseNoConnection();
            if (reply != TReply::Silence && ++strays > 2 * (MaxFrameData + 3))
                RaiseNoConnection();
            continue;
        }
        if (FPort->Now() >= deadline)
            RaiseNoConnection();
        WriteEnq();
        SetTimeout(FParams.Timeout);
        const TReply reply = NextReply();
        if (reply == TReply::Nak && !Owed()) {
            if (FSettled)
                return;
            FQuietSince = FPort->Now();
            continue;
        }
        if (reply == TReply::Answer || reply == TReply::Broken) {
            if (FLogger.Enabled())
                FLogger.Debug(QStringLiteral("_ Got ACK. ReadAnswerData (%1/%2)").arg(answers).arg(4));
            if (reply == TReply::Broken)
                FLogger.Debug(QStringLiteral("No answer. Repeat answer reading"));
            ++answers;
        } else if (reply == TReply::Silence) {
            // Still owed: read first on the next round.
            ++failedEnqs;
        } else if (reply != TReply::Nak) {
            FLogger.Debug(QStringLiteral("ReadBadAnswer"));
            ++failedEnqs;
        }
        if (failedEnqs > FParams.MaxENQCount || answers > FParams.MaxAnsCount)
            RaiseNoConnection();
        FLogger.Debug(QStringLiteral("Repeat ENQ"));
    }
}

void TPrinterProtocol::AskForAnswer(const TCommandRec& command)
{
    int failedEnqs = 0;
    int answers = 0;
    for (;;) {
        WriteEnq();
        SetTimeout(FParams.Timeout);
        // The replies come in the order asked: the last one says what the device does now.
        TReply last = TReply::Silence;
        while (Owed()) {
            const TReply reply = NextReply();
            if (reply == TReply::Silence)
                break;
            // The device held no answer when the frame went: an answer now is the frame's.
            if (reply == TReply::Answer && IsAnswerTo(command, FOutput))
                return;
            if (reply == TReply::Answer)
                FLogger.Debug(QStringLiteral("Foreign answer dropped"));
            if (reply == TReply::Stray || reply == TReply::Garbage) {
                FLogger.Debug(QStringLiteral("ReadBadAnswer"));
                if (++failedEnqs > FParams.MaxENQCount)
                    RaiseNoConnection();
                continue;
            }
            last = reply;
        }
        // The device holds no answer: it refused the frame, or its answer is lost.
        if (last == TReply::Nak && !Owed())
            RaiseNoConnection();
        if (last == TReply::Answer || last == TReply::Broken) {
            if (last == TReply::Broken)
                FLogger.Debug(QStringLiteral("No answer. Repeat answer reading"));
            ++answers;
        } else {
            ++failedEnqs;
        }
        if (failedEnqs > FParams.MaxENQCount || answers > FParams.MaxAnsCount)
            RaiseNoConnection();
        FLogger.Debug(QStringLiteral("Repeat ENQ"));
    }
}

TPrinterProtocol::TReply TPrinterProtocol::WriteCommand(const QByteArray& frame)
{
    FRawInput = frame;
    FRawOutput.clear();
    // No purge: the line has just been read up to the device's NAK.
    LogCommandFrame(FLogger, frame, Frame0Layout);
    FPort->Write(frame);
    if (Reopened())
        RaiseNoConnection();
    FAwaiting = TAwait::FrameReply;
    SetTimeout(FParams.Timeout);
    TReply reply = TReply::Silence;
    for (int wait = 0; wait < FParams.MaxAnsCount && reply == TReply::Silence; ++wait) {
        reply = NextReply();
        if (reply == TReply::Silence)
            FLogger.Debug(QStringLiteral("Repeat reading ACK"));
    }
    // Written once: a NAK may be a surplus copy of the NAK that let the frame go, sent before the
    // device had the frame, and the frame's own reply then still to come. Which it is, no byte
    // tells, so the frame is asked for by ENQ and never written again.
    if (reply == TReply::Nak)
        FSettled = false;
    return reply;
}

void TPrinterProtocol::Send(TCommandRec& command)
{
    // The ACK for the answer is for the device alone: the client need not wait for it.
    const auto writeDue = [port = FPort] { port->WriteDue(); };
    try {
        Exchange(command);
    } catch (const EClientGone&) {
        // Only the command is abandoned: what the device owes for it is read and acknowledged
        // before the port serves anyone else.
        FFakeDataFlag = false;
        TClientLine::Abandon();
        // It may have been left in the middle of a frame.
        FSettled = false;
        try {
            ReadOwed(FPort->Now() + std::chrono::milliseconds(std::max(FParams.Timeout, command.Timeout)));
        } catch (const EDriverError&) {
            // A port that fails here fails the next exchange too, and says so there.
        }
        FPort->WriteDue();
        throw;
    } catch (...) {
        FFakeDataFlag = false;
        TClientLine::AfterReply(writeDue);
        throw;
    }
    TClientLine::AfterReply(writeDue);
}

void TPrinterProtocol::Exchange(TCommandRec& command)
{
    const QByteArray frame = Encode(command.Command);
    FOutput.clear();
    FRawInput.clear();
    FRawOutput.clear();
    command.Answer.clear();
    command.TxData.clear();
    command.RxData.clear();
    const TTime deadline = FPort->Now() + std::chrono::milliseconds(std::max(FParams.Timeout, command.Timeout));
    if (!FPort->GetOpened())
        FPort->Open();
    // What came before a reopening is no reply to anything this port asked.
    if (Reopened())
        FPort->Purge();
    Reopened();
    PrepareLine(deadline);
    FFakeDataFlag = command.Code == 0x02;
    TReply reply = WriteCommand(frame);
    if (command.Code == 0xFE && command.Command.size() >= 2 && quint8(command.Command[1]) == 0xFB) {
        // The device sends no answer to it.
        FFakeDataFlag = false;
        FAwaiting = TAwait::None;
        command.TxData = FRawInput;
        return;
    }
    if (reply == TReply::Ack) {
        SetTimeout(command.Timeout);
        reply = NextReply();
    }
    const bool direct = reply == TReply::Answer && IsAnswerTo(command, FOutput);
    if (reply == TReply::Answer && !direct)
        FLogger.Debug(QStringLiteral("Foreign answer dropped"));
    if (!direct) {
        if (FParams.MaxAnsCount <= 1) {
            FLogger.Debug(QStringLiteral("No Answer. MaxAnsCount = 1"));
            RaiseNoConnection();
        }
        FLogger.Debug(QStringLiteral("No Answer. repeat"));
        AskForAnswer(command);
    }
    FFakeDataFlag = false;
    command.Answer = FOutput;
    command.TxData = FRawInput;
    command.RxData = FRawOutput;
}

} // namespace server
