#pragma once
// Frame protocol 0: STX, LEN, data, XOR checksum, with an ENQ/ACK/NAK handshake that decides
// who may send.
//
// The device answers in order: one reply to every ENQ and frame it reads, and the answer to a
// frame it ran, which it holds (and sends for every ENQ) until acknowledged. The exchange rests
// on that, and on time only where an unsettled line settles:
// - Owed: what the device still owes, oldest first. A timeout never drops it: a busy device is
//   silent, not done. Only a reopening of the port ends it (Reconnect after a whole command
//   timeout of silence, or a device re-plugged), and the line is then unsettled.
// - Settled: what is owed is all the device may still send. Not so after a reopening (the
//   first opening excepted, whose line is purged), after a byte nothing owed explains, a
//   frame not read whole, a frame's reply read with an ENQ already owed (a copy of it would
//   read as the ENQ's reply), or a client gone mid-exchange. An unsettled line settles when the
//   device, owed nothing, answers an ENQ with NAK and then stays silent for Timeout: a device
//   that is not busy answers an ENQ within it, a busy one sends no NAK, and a byte the line
//   doubles comes twice at once. No reply names its question, so nothing but such a silence
//   can say that none is still to come.
// - Before a frame: what is owed is read, the line settled and the device's NAK to an ENQ
//   read, within the command's timeout; otherwise -1 and the frame is not written.
// - After it: an answer can only be this frame's, since the device held none when it went.
//   The frame is written once: a NAK after it may be a surplus copy of the NAK that let it go,
//   sent before the device had the frame, and no byte tells the two apart. Its answer is asked
//   for by ENQ; when none comes, -1 with the command's fate unknown.
#include "common/untLogger.h"
#include "server/ConnectionParams.h"
#include "server/PrinterProtocolInterface.h"
#include "server/SerialPort.h"
#include <optional>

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
    using TTime = std::chrono::steady_clock::time_point;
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
    // A frame not read whole or intact leaves the line unsettled.
    TReply Broken();
    bool Owed() const { return FAwaiting != TAwait::None || FEnqsOwed > 0; }
    // Reads what is owed until deadline; an answer that may come unasked is asked for by ENQ.
    // False when some of it did not come.
    bool ReadOwed(TTime deadline);
    // Ends once the line is settled, nothing is owed and the device has said by NAK that it
    // waits for a command; raises -1 when deadline comes first: the frame is then not written.
    void PrepareLine(TTime deadline);
    // Writes the frame, once. Its reply: ACK, or an answer in its place when the ACK went
    // missing; Silence or another reply when it is to be asked for by ENQ.
    TReply WriteCommand(const QByteArray& frame);
    // Asks by ENQ for the answer to the frame written, which is then in FOutput. Raises -1 when
    // the device says it holds none, or when no answer comes.
    void AskForAnswer(const TCommandRec& command);
    void WriteEnq();
    // A reopening ends what is owed, and nothing that comes after it is surely counted.
    void Reconnect();
    // The port was reopened by someone else (a device re-plugged): as Reconnect; true then.
    bool Reopened();
    void SetTimeout(quint32 value);
    void SetTimeoutUntil(TTime deadline);
    // Raises -1 when the port had to be reopened to write: what was under way is lost.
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
    // What is owed is all the device may still send.
    bool FSettled = false;
    // Unsettled: since when the device has been silent after its NAK to an ENQ.
    std::optional<TTime> FQuietSince;
    quint32 FOpenings = 0;
};

} // namespace server
