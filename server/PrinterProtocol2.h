#pragma once
// Frame protocol 1: start byte 8Fh, LEN and frame number (little-endian words), data and a
// CRC-16, byte-stuffed so that the start byte never occurs inside a frame. The device answers
// each frame with the same number; the counter is synchronised before the first command and
// whenever the numbers disagree.
#include "common/untLogger.h"
#include "server/ConnectionParams.h"
#include "server/PrinterProtocolInterface.h"
#include "server/SerialPort.h"

namespace server {

inline constexpr quint8 FrameStart = 0x8F;
inline constexpr quint8 FrameEscape = 0x9F;
// LEN counts the frame number too.
inline constexpr int MaxFrameData2 = 0xFFFF - 2;

class TPrinterProtocol2 : public IPrinterProtocol {
public:
    TPrinterProtocol2(ISerialPortPtr port, TConnectionParams& params);

    void Send(TCommandRec& command) override;
    // Empty data gives the synchronisation request. Raises std::length_error when too long.
    QByteArray Encode(const QByteArray& data) override;
    void Sync() override;
    void Reset() override {}

    quint16 FrameNumber() const { return FFrameNumber; }
    bool Synchronized() const { return FSynchronized; }

private:
    void SetTimeout(quint32 value);
    bool ReadByte(quint8& c);
    // One byte with its escape undone; false for no byte or a broken escape.
    bool ReadUnescaped(quint8& c);
    bool ReadWord(quint16& w);
    // Reads one frame into FOutput and returns its number; raises EDriverError.
    quint16 ReadAnswer();
    // Reads the answer to the request within waitMs; answers with data before it are late ones.
    void Synchronize(quint32 waitMs);
    void Exchange(TCommandRec& command);
    enum class TAnswer { Own, TakenForRepeat, TooManyForeign };
    // Reads answers until this command's own comes, dropping foreign ones, or a foreign one
    // leaves nothing owed; raises EDriverError when nothing else came within the command timeout.
    TAnswer ReadOwnAnswer(const TCommandRec& command, int& foreign);
    // Raises -1 when the port had to be reopened to write.
    void WriteFrame(const QByteArray& frame);
    // The port was reopened (a device re-plugged): what was owed is gone, and answers from
    // before may still come; true then.
    bool Reopened();

    TLogger FLogger{QStringLiteral("TPrinterProtocol2")};
    ISerialPortPtr FPort;
    quint16 FFrameNumber = 0;
    bool FSynchronized = false;
    TConnectionParams& FParams;
    QByteArray FOutput;
    QByteArray FRawInput;
    QByteArray FRawOutput;
    quint32 FReadTimeout = 0;
    // Answers the device still owes to frames written: a foreign answer while one is owed is a
    // late one, not the device's answer to the frame just written.
    int FOwed = 0;
    // FOwed is all the device may still answer: not so after a reopening, until the device
    // answers a frame of its own, after which nothing older can come.
    bool FOwedKnown = true;
    quint32 FOpenings = 0;
    // Frames written, synchronisations included.
    quint32 FWrites = 0;
    // The number after the last command frame written.
    bool FWritten = false;
    quint16 FNextNumber = 0;
};

} // namespace server
