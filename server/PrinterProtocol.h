#pragma once
// Frame protocol 0: STX, LEN, data, XOR checksum, with an ENQ/ACK/NAK handshake that decides
// who may send.
#include "common/untLogger.h"
#include "server/ConnectionParams.h"
#include "server/PrinterProtocolInterface.h"
#include "server/SerialPort.h"

namespace server {

inline constexpr quint8 STX = 0x02;
inline constexpr quint8 ENQ = 0x05;
inline constexpr quint8 ACK = 0x06;
inline constexpr quint8 NAK = 0x15;

// A one-byte length carries at most this much; longer commands are refused, never cut.
inline constexpr int MaxFrameData = 255;

class TPrinterProtocol : public IPrinterProtocol {
public:
    TPrinterProtocol(ISerialPortPtr port, TConnectionParams& params);

    void Send(TCommandRec& command) override;
    // Raises std::length_error for data longer than MaxFrameData.
    QByteArray Encode(const QByteArray& data) override;
    void Sync() override {}
    void Reset() override {}

private:
    // What the device sends back, as read where a reply is owed.
    enum class TReply {
        Silence, // nothing within the read timeout
        Nak,
        Ack, // the command frame's
        Answer, // an intact answer frame, now in FOutput and acknowledged
        Broken, // an answer frame that did not come whole or intact
        Garbage, // bytes that are no control byte, in place of an ENQ's reply
        Stray, // a byte that answers nothing owed
    };
    // What the device owes before the replies to ENQs: the reply to the command frame, or after
    // its ACK the answer, which may come unasked.
    enum class TAwait { None, FrameReply, Answer };

    void Exchange(TCommandRec& command);

    // ACK, NAK, ENQ, or STX for a frame that starts; NoByte or NoControlByte when none came.
    int ReadControlByte();
    // The next reply, matched to the oldest thing owed: every ENQ written is owed exactly one.
    TReply NextReply();
    // An ACK's answer frame: STX and the rest.
    TReply ReadAnswer();
    // The rest of a frame whose start byte has been read.
    TReply ReadFrame();
    bool Owed() const { return FAwaiting != TAwait::None || FEnqsOwed > 0; }
    // Reads out what is owed, each reply within waitMs; an answer that may come unasked is asked
    // for by ENQ, so that its absence shows too. What does not come is given up and the line is
    // then not known; false then.
    bool Settle(quint32 waitMs);
    enum class TEnqMode { BeforeCommand, AfterMissingAnswer };
    // Ends once the device has said by NAK that it waits for a command (before one) or the
    // command's own answer is read (after a missing answer); raises EDriverError.
    void EnqExchange(TEnqMode mode, const TCommandRec& command);
    // The frame's reply: ACK, or an answer in its place when the ACK went missing.
    TReply WriteCommand(const QByteArray& frame, const TCommandRec& command);
    void WriteEnq();
    void Reconnect(int failedEnqs);
    void SetTimeout(quint32 value);
    void WriteBytes(const QByteArray& data);
    bool ReadByte(quint8& c);

    ISerialPortPtr FPort;
    TConnectionParams& FParams;
    TLogger FLogger{QStringLiteral("TPrinterProtocol")};
    QByteArray FOutput;
    QByteArray FRawInput;
    QByteArray FRawOutput;
    bool FFakeDataFlag = false;
    // Owed by the device, in the order it sends it; kept across commands until read, so that a
    // late reply is never taken for the answer to a later ENQ or frame.
    TAwait FAwaiting = TAwait::None;
    int FEnqsOwed = 0;
    // The command timeout of the command that left replies owed: how long they may take.
    quint32 FOwedTimeout = 0;
    // Replies were given up: one may still come, so a NAK after the frame is not surely its.
    bool FUncertain = false;
    // The line may hold bytes nothing written asked for: before the first exchange and after
    // one that did not end with its own answer.
    bool FPurgeDue = true;
};

} // namespace server
