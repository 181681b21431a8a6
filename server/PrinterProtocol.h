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

    // ACK, NAK or ENQ; -1 when none came.
    int ReadControlByte();
    // Reads until the line has been quiet for quietMs.
    void DrainLine(quint32 quietMs);
    bool ReadAnswer();
    void EnqExchange(TEnqMode mode);
    void WriteCommand(const QByteArray& frame);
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
};

} // namespace server
