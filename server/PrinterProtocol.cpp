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

void TPrinterProtocol::WriteBytes(const QByteArray& data)
{
    FLogger.WriteTxData(data);
    FPort->Write(data);
}

bool TPrinterProtocol::ReadByte(quint8& c)
{
    if (!FPort->ReadChar(c))
        return false;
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
    }
    return NoControlByte;
}

TPrinterProtocol::TReply TPrinterProtocol::NextReply()
{
    const int c = ReadControlByte();
    if (c == NoByte)
        return TReply::Silence;
    if (FAwaiting == TAwait::FrameReply) {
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
        return c == NoControlByte ? TReply::Garbage : TReply::Stray;
    }
    if (FAwaiting == TAwait::Answer) {
        if (c == STX) {
            FAwaiting = TAwait::None;
            return ReadFrame();
        }
        if ((c != ACK && c != NAK) || FEnqsOwed == 0)
            return c == NoControlByte ? TReply::Garbage : TReply::Stray;
        // The device did not send the answer unasked: this is its reply to the first ENQ.
        FAwaiting = TAwait::None;
    }
    if (FEnqsOwed == 0 || c == ENQ)
        return c == NoControlByte ? TReply::Garbage : TReply::Stray;
    --FEnqsOwed;
    if (c == NAK)
        return TReply::Nak;
    if (c == ACK)
        return ReadAnswer();
    if (c == STX)
        return ReadFrame(); // its ACK went missing
    return TReply::Garbage;
}

TPrinterProtocol::TReply TPrinterProtocol::ReadAnswer()
{
    FOutput.clear();
    try {
        quint8 stx;
        if (!ReadByte(stx) || stx != STX)
            return TReply::Broken;
    } catch (const EDriverError& e) {
        FLogger.Debug(QStringLiteral("ReadAnswerData: ") + e.WideMessage());
        return TReply::Broken;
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
            return TReply::Broken;
        SetTimeout(FParams.Timeout);
        FFakeDataFlag = false;
        const QByteArray body = FPort->ReadEx(len + 1, FParams.Timeout);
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
        return TReply::Broken;
    } catch (const EDriverError& e) {
        FFakeDataFlag = false;
        FLogger.Debug(QStringLiteral("ReadAnswerData: ") + e.WideMessage());
        return TReply::Broken;
    }
}

void TPrinterProtocol::WriteEnq()
{
    WriteBytes(ControlBytes(ENQ));
    ++FEnqsOwed;
}

bool TPrinterProtocol::Settle(quint32 waitMs)
{
    if (!Owed())
        return true;
    SetTimeout(waitMs);
    // Bounded: a device that never stops sending bytes nothing asked for is cut off.
    int strays = 0;
    bool settled = true;
    while (Owed()) {
        if (FAwaiting == TAwait::Answer && FEnqsOwed == 0)
            WriteEnq();
        const TReply reply = NextReply();
        const bool unowed = reply == TReply::Stray || reply == TReply::Garbage;
        if (reply == TReply::Silence || (unowed && ++strays > 2 * (MaxFrameData + 3))) {
            settled = false;
            break;
        }
        if (reply == TReply::Answer)
            FLogger.Debug(QStringLiteral("Late answer dropped"));
    }
    SetTimeout(FParams.Timeout);
    if (!settled) {
        FLogger.Debug(QStringLiteral("Owed replies given up"));
        FAwaiting = TAwait::None;
        FEnqsOwed = 0;
        FUncertain = true;
    }
    return settled;
}

void TPrinterProtocol::Reconnect(int failedEnqs)
{
    FLogger.Debug(QStringLiteral("Reconnect"));
    FPort->Close();
    try {
        FPort->Open();
    } catch (const EDriverError& e) {
        FLogger.Debug(QStringLiteral("Reconnect: Port opening error: ") + e.WideMessage());
    }
    SetTimeout(FParams.Timeout);
    FLogger.Debug(QStringLiteral("EnqCount = %1").arg(failedEnqs));
    FLogger.Debug(QStringLiteral("MaxEnqCount = %1").arg(FParams.MaxENQCount));
}

void TPrinterProtocol::EnqExchange(TEnqMode mode, const TCommandRec& command)
{
    const quint32 settleMs = std::max(FParams.Timeout, command.Timeout);
    int failedEnqs = 0;
    int answers = 0;
    for (;;) {
        WriteEnq();
        // The replies come in the order asked: the last one says what the device does now. After
        // a missing answer, the answer may come unasked first, or for an earlier ENQ.
        TReply last = TReply::Silence;
        bool raised = false;
        while (Owed()) {
            const TReply reply = NextReply();
            if (reply == TReply::Silence)
                break;
            // Bytes that answer nothing, or no control byte for a reply: a failed ENQ each.
            if (reply == TReply::Stray || reply == TReply::Garbage) {
                FLogger.Debug(QStringLiteral("ReadBadAnswer"));
                if (++failedEnqs > FParams.MaxENQCount)
                    RaiseNoConnection();
                if (reply == TReply::Garbage)
                    last = reply;
                continue;
            }
            if (mode == TEnqMode::AfterMissingAnswer && reply == TReply::Answer && IsAnswerTo(command, FOutput))
                return;
            if (mode == TEnqMode::AfterMissingAnswer && reply == TReply::Answer)
                FLogger.Debug(QStringLiteral("Foreign answer dropped"));
            last = reply;
            // A NAK for an earlier ENQ: this one's may be as slow as that was.
            if (reply == TReply::Nak && Owed() && !raised) {
                raised = true;
                SetTimeout(settleMs);
            }
        }
        if (raised)
            SetTimeout(FParams.Timeout);
        if (last == TReply::Nak) {
            // After a missing answer: the device holds none, the answer is lost.
            if (mode == TEnqMode::AfterMissingAnswer)
                RaiseNoConnection();
            // What did not come since is given up: the frame then goes out not surely alone.
            Settle(0);
            return;
        }
        if (last == TReply::Answer || last == TReply::Broken) {
            if (FLogger.Enabled())
                FLogger.Debug(QStringLiteral("_ Got ACK. ReadAnswerData (%1/%2)").arg(answers).arg(4));
            if (last == TReply::Broken)
                FLogger.Debug(QStringLiteral("No answer. Repeat answer reading"));
            ++answers;
        } else {
            if (last == TReply::Silence)
                ++failedEnqs;
            Reconnect(failedEnqs);
        }
        if (failedEnqs > FParams.MaxENQCount || answers > FParams.MaxAnsCount)
            RaiseNoConnection();
        FLogger.Debug(QStringLiteral("Repeat ENQ"));
    }
}

TPrinterProtocol::TReply TPrinterProtocol::WriteCommand(const QByteArray& frame, const TCommandRec& command)
{
    FRawInput = frame;
    int tries = 1;
    for (;;) {
        FRawOutput.clear();
        // No purge: the ENQ exchange has just read the line up to the device's NAK.
        LogCommandFrame(FLogger, frame, Frame0Layout);
        FPort->Write(frame);
        FAwaiting = TAwait::FrameReply;
        // After replies were given up, one may come before this frame's and take as long as a
        // command.
        const bool uncertain = std::exchange(FUncertain, false);
        if (uncertain)
            SetTimeout(std::max(FParams.Timeout, command.Timeout));
        TReply reply = TReply::Silence;
        for (int wait = 0; wait < FParams.MaxAnsCount && reply == TReply::Silence; ++wait) {
            reply = NextReply();
            if (reply == TReply::Silence)
                FLogger.Debug(QStringLiteral("Repeat reading ACK"));
        }
        // Not surely this frame's: the frame's own reply follows a late one at once, and only
        // when none follows was the NAK the frame's.
        for (int late = 0; uncertain && reply == TReply::Nak && late < FParams.MaxAnsCount; ++late) {
            FAwaiting = TAwait::FrameReply;
            SetTimeout(FParams.Timeout);
            reply = NextReply();
            if (reply == TReply::Silence) {
                FAwaiting = TAwait::None;
                reply = TReply::Nak;
                break;
            }
            FLogger.Debug(QStringLiteral("Late reply"));
        }
        if (uncertain)
            SetTimeout(FParams.Timeout);
        // An answer in place of the ACK: the frame was taken; a broken one is asked for again.
        if (reply == TReply::Ack || reply == TReply::Answer || reply == TReply::Broken)
            return reply;
        if (reply != TReply::Nak)
            RaiseNoConnection();
        if (++tries > FParams.CommandRetryCount)
            RaiseNoConnection();
    }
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
        FUncertain = true;
        try {
            Settle(std::max(FParams.Timeout, command.Timeout));
        } catch (const EDriverError&) {
            // A port that fails here fails the next exchange too, and says so there.
        }
        FPort->WriteDue();
        throw;
    } catch (...) {
        FFakeDataFlag = false;
        // A device that is gone owes nothing; the one that comes back starts afresh.
        if (!FPort->GetOpened()) {
            FAwaiting = TAwait::None;
            FEnqsOwed = 0;
        }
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
    // What an earlier exchange left owed is read first, never dropped: the device answers in
    // order, so only then does a reply answer what this exchange writes.
    Settle(std::max(FParams.Timeout, FOwedTimeout));
    FOwedTimeout = command.Timeout;
    // After replies were given up, what of them has come is dropped.
    if (std::exchange(FPurgeDue, true) || FUncertain)
        FPort->Purge();
    SetTimeout(FParams.Timeout);
    EnqExchange(TEnqMode::BeforeCommand, command);
    FFakeDataFlag = command.Code == 0x02;
    TReply reply = WriteCommand(frame, command);
    if (command.Code == 0xFE && command.Command.size() >= 2 && quint8(command.Command[1]) == 0xFB) {
        // The device sends no answer to it.
        FFakeDataFlag = false;
        FAwaiting = TAwait::None;
        FPurgeDue = false;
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
        EnqExchange(TEnqMode::AfterMissingAnswer, command);
    }
    FFakeDataFlag = false;
    // With the answer that followed the frame, every reply due before it is in.
    FPurgeDue = !direct && !Owed();
    command.Answer = FOutput;
    command.TxData = FRawInput;
    command.RxData = FRawOutput;
}

} // namespace server
