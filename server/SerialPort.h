#pragma once
// What a frame protocol needs from the wire. Every read is bounded by the current read timeout.
#include <QByteArray>
#include <chrono>
#include <memory>

namespace server {

class ISerialPort {
public:
    virtual ~ISerialPort() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Purge() = 0;
    virtual void Write(const QByteArray& data) = 0;
    // Bytes that go out before anything else the port does, or at WriteDue, whichever comes
    // first: a write nothing waits for, left until what does wait has gone.
    virtual void WriteLater(const QByteArray& data) = 0;
    // Writes what WriteLater left, from any thread; a failure is left for the next operation.
    virtual void WriteDue() = 0;
    // Read timeout of the next reads, ms.
    virtual void SetCmdTimeout(quint32 value) = 0;
    virtual bool GetOpened() const = 0;
    // How many times the port has been opened, by Open or by a write or purge that found the
    // device gone and reached it again: a change means what the device owed may be lost.
    virtual quint32 Openings() const = 0;
    // The clock the read timeouts run on.
    virtual std::chrono::steady_clock::time_point Now() const = 0;
    // Exactly count bytes within the read timeout, else EDriverError -1.
    virtual QByteArray Read(int count) = 0;
    // Count bytes within timeout ms, else EDriverError -1.
    virtual QByteArray ReadEx(int count, quint32 timeout) = 0;
    // False when no byte arrives within the read timeout.
    virtual bool ReadChar(quint8& c) = 0;
};

using ISerialPortPtr = std::shared_ptr<ISerialPort>;

} // namespace server
