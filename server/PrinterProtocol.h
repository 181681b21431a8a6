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
    enum class TEnqMode { BeforeCommand, AfterMissingAnswer };

    void Exchange(TCommandRec& command);

    // ACK, NAK, ENQ, or STX for a frame that starts; -1 when none came.
    int ReadControlByte();
    // Reads until the line has been quiet for quietMs.
    void DrainLine(quint32 quietMs);
    // An answer into FOutput, answered ACK when intact, NAK when not; the one held by ReadReply
    // if there is one.
    bool ReadAnswer();
    // The rest of a frame whose start byte has been read.
    bool ReadFrame();
    // Ends once the device is known to wait for a command (before one) or the command's own
    // answer is read (after a missing answer); raises EDriverError.
    void EnqExchange(TEnqMode mode, const TCommandRec& command);
    // Waits for the replies still due; false when one brought a stale answer, so that the
    // device's state must be asked again.
    bool Settle(const TCommandRec& command);
    void WriteCommand(const QByteArray& frame, const TCommandRec& command);
    void WriteControl(quint8 c);
    // A control byte that answers one of the outstanding writes. An intact answer that comes
    // without its ACK counts as the ACK and is held for ReadAnswer.
    int ReadReply();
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
    // Replies the device may still send to ENQs and frames written, this command's or an
    // earlier one's: while any is due, a NAK is not surely a refusal of the frame.
    int FOutstanding = 0;
    bool FAnswerHeld = false;
    // The line may hold bytes nothing written asked for: before the first exchange and after
    // one that did not end with its own answer.
    bool FPurgeDue = true;
};

} // namespace server
