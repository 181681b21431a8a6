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
    for (int attempt = 0; attempt < 3; ++attempt) {
        FLogger.Debug(QStringLiteral("ReadAckChar try"));
        quint8 c;
        if (!ReadByte(c))
            return -1;
        if (c == 0xFF && !ReadByte(c))
            return -1;
        if (c == ACK || c == NAK || c == ENQ || c == STX)
            return c;
    }
    return -1;
}

void TPrinterProtocol::DrainLine(quint32 quietMs)
{
    FLogger.Debug(QStringLiteral("ReadBadAnswer"));
    SetTimeout(quietMs);
    quint8 c;
    // Bounded: a device that never stops talking is cut off after a frame's worth of bytes.
    for (int n = 0; n < 2 * (MaxFrameData + 3) && ReadByte(c); ++n) {}
    SetTimeout(FParams.Timeout);
}

bool TPrinterProtocol::ReadAnswer()
{
    if (std::exchange(FAnswerHeld, false))
        return true;
    FOutput.clear();
    try {
        quint8 stx;
        if (!ReadByte(stx) || stx != STX)
            return false;
    } catch (const EDriverError& e) {
        FLogger.Debug(QStringLiteral("ReadAnswerData: ") + e.WideMessage());
        return false;
    }
    return ReadFrame();
}

bool TPrinterProtocol::ReadFrame()
{
    const bool fill = FFakeDataFlag;
    try {
        quint8 len;
        if (!ReadByte(len))
            return false;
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
            return true;
        }
        WriteBytes(ControlBytes(NAK));
        return false;
    } catch (const EDriverError& e) {
        FFakeDataFlag = false;
        FLogger.Debug(QStringLiteral("ReadAnswerData: ") + e.WideMessage());
        return false;
    }
}

void TPrinterProtocol::WriteControl(quint8 c)
{
    WriteBytes(ControlBytes(c));
    ++FOutstanding;
}

int TPrinterProtocol::ReadReply()
{
    int reply = ReadControlByte();
    if (reply == STX) {
        // An answer where a control byte was due: the ACK before it went missing on the line.
        // Read whole, it stands for that ACK, and the answer waits for the next ReadAnswer.
        FOutput.clear();
        FAnswerHeld = ReadFrame();
        reply = FAnswerHeld ? ACK : -1;
    }
    if (reply >= 0 && FOutstanding > 0)
        --FOutstanding;
    return reply;
}

bool TPrinterProtocol::Settle(const TCommandRec& command)
{
    SetTimeout(std::max(FParams.Timeout, command.Timeout));
    bool waiting = true;
    while (FOutstanding > 0) {
        const int reply = ReadReply();
        if (reply < 0)
            break;
        if (reply == ACK) {
            // A late ACK brings a stale answer; the device's state is known again only by ENQ.
            ReadAnswer();
            waiting = false;
        }
    }
    SetTimeout(FParams.Timeout);
    return waiting;
}

void TPrinterProtocol::EnqExchange(TEnqMode mode, const TCommandRec& command)
{
    int failedEnqs = 0;
    int answers = 0;
    for (;;) {
        WriteControl(ENQ);
        switch (ReadReply()) {
        case ACK:
            if (FLogger.Enabled())
                FLogger.Debug(QStringLiteral("_ Got ACK. ReadAnswerData (%1/%2)").arg(answers).arg(4));
            if (ReadAnswer()) {
                if (mode == TEnqMode::AfterMissingAnswer && IsAnswerTo(command, FOutput))
                    return;
                if (mode == TEnqMode::AfterMissingAnswer)
                    FLogger.Debug(QStringLiteral("Foreign answer dropped"));
            } else {
                FLogger.Debug(QStringLiteral("No answer. Repeat answer reading"));
            }
            ++answers;
            break;
        case NAK:
            if (mode == TEnqMode::AfterMissingAnswer)
                RaiseNoConnection();
            // With replies still on their way this NAK may be a late one: the frame goes out
            // only once they are in, or the first of them would be taken for its refusal.
            if (FOutstanding == 0 || Settle(command))
                return;
            ++answers;
            break;
        case ENQ:
            ++failedEnqs;
            DrainLine(100);
            break;
        default:
            FLogger.Debug(QStringLiteral("Reconnect"));
            FPort->Close();
            try {
                FPort->Open();
            } catch (const EDriverError& e) {
                FLogger.Debug(QStringLiteral("Reconnect: Port opening error: ") + e.WideMessage());
            }
            SetTimeout(FParams.Timeout);
            ++failedEnqs;
            FLogger.Debug(QStringLiteral("EnqCount = %1").arg(failedEnqs));
            FLogger.Debug(QStringLiteral("MaxEnqCount = %1").arg(FParams.MaxENQCount));
            break;
        }
        if (failedEnqs > FParams.MaxENQCount || answers > FParams.MaxAnsCount)
            RaiseNoConnection();
        FLogger.Debug(QStringLiteral("Repeat ENQ"));
    }
}

void TPrinterProtocol::WriteCommand(const QByteArray& frame, const TCommandRec& command)
{
    FRawInput = frame;
    int tries = 1;
    for (;;) {
        FRawOutput.clear();
        // No purge: the ENQ exchange has just read the line up to the device's NAK.
        LogCommandFrame(FLogger, frame, Frame0Layout);
        FPort->Write(frame);
        ++FOutstanding;
        // While other replies are due, the device answers them first and this frame's may take
        // as long as a command.
        const bool late = FOutstanding > 1;
        if (late)
            SetTimeout(std::max(FParams.Timeout, command.Timeout));
        int reply = -1;
        for (int wait = 0; wait < FParams.MaxAnsCount && reply < 0; ++wait) {
            reply = ReadReply();
            if (reply == NAK && FOutstanding > 0) {
                // Not surely this frame's: the device may have taken the frame.
                FLogger.Debug(QStringLiteral("Late reply"));
                reply = -1;
                --wait;
                continue;
            }
            if (reply < 0)
                FLogger.Debug(QStringLiteral("Repeat reading ACK"));
        }
        if (late)
            SetTimeout(FParams.Timeout);
        if (reply == ACK)
            return;
        if (reply != NAK)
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
    } catch (...) {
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
    FAnswerHeld = false;
    // What is owed is read, never dropped: a late reply settles what it answers. Only an
    // exchange that went wrong may leave something else on the line.
    if (std::exchange(FPurgeDue, true) && FOutstanding == 0)
        FPort->Purge();
    SetTimeout(FParams.Timeout);
    EnqExchange(TEnqMode::BeforeCommand, command);
    WriteCommand(frame, command);
    if (command.Code == 0xFE && command.Command.size() >= 2 && quint8(command.Command[1]) == 0xFB) {
        command.TxData = FRawInput;
        return;
    }
    SetTimeout(command.Timeout);
    FFakeDataFlag = command.Code == 0x02;
    bool direct = false;
    try {
        const bool read = ReadAnswer();
        direct = read && IsAnswerTo(command, FOutput);
        if (read && !direct)
            FLogger.Debug(QStringLiteral("Foreign answer dropped"));
        if (!direct) {
            if (FParams.MaxAnsCount <= 1) {
                FLogger.Debug(QStringLiteral("No Answer. MaxAnsCount = 1"));
                RaiseNoConnection();
            }
            FLogger.Debug(QStringLiteral("No Answer. repeat"));
            EnqExchange(TEnqMode::AfterMissingAnswer, command);
        }
    } catch (...) {
        FFakeDataFlag = false;
        throw;
    }
    FFakeDataFlag = false;
    // The device answers in order: with the answer that followed the frame, every reply due
    // before it is in.
    if (direct)
        FOutstanding = 0;
    FPurgeDue = !direct;
    command.Answer = FOutput;
    command.TxData = FRawInput;
    command.RxData = FRawOutput;
}

} // namespace server
