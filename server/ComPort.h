#pragma once
// A serial port over termios: opened exclusively (TIOCEXCL and flock), raw 8N1, DTR and RTS
// off; every read waits on poll() against a monotonic deadline. A device that hangs up closes
// the port, also while the port is idle, and the next exchange opens it again.
#include "common/untLogger.h"
#include "server/ConnectionParams.h"
#include "server/DeviceNotification.h"
#include "server/SerialPort.h"
#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

namespace server {

class TComPort : public ISerialPort {
public:
    // The parameters belong to the shared port and outlive this object.
    explicit TComPort(TConnectionParams& params);
    ~TComPort() override;
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    void Open() override;
    void Close() override;
    void Purge() override;
    void Write(const QByteArray& data) override;
    void WriteLater(const QByteArray& data) override;
    void WriteDue() override;
    void SetCmdTimeout(quint32 value) override;
    bool GetOpened() const override;
    quint32 Openings() const override;
    std::chrono::steady_clock::time_point Now() const override { return Clock::now(); }
    QByteArray Read(int count) override;
    QByteArray ReadEx(int count, quint32 timeout) override;
    bool ReadChar(quint8& c) override;

    bool Opened() const { return GetOpened(); }
    QString DeviceName() const;

private:
    using Clock = std::chrono::steady_clock;
    enum class TWait { Ready, Timeout, HangUp };

    void OpenHandle();
    void ApplyLineSettings();
    bool TryPurge();
    // Close and open; a failure to open is left for the next operation to meet.
    void Reopen();
    bool TryWrite(const QByteArray& data);
    TWait WaitReadable(Clock::time_point deadline);
    // Reads what is there, at most count bytes; -1 when the device hung up.
    int ReadSome(char* buffer, int count);
    // Waits for the device until deadline and reads what is there, at most count bytes; nothing
    // when the wait ran out. A hang-up loses the device.
    std::optional<int> ReadBefore(Clock::time_point deadline, char* buffer, int count);
    // Room for count bytes to read, none for a count below one; the port must be open.
    QByteArray ReadBuffer(int count);
    [[noreturn]] void ReportError(const char* operation, int error);
    [[noreturn]] void DeviceLost();
    // On the watcher's thread; false while an exchange holds the port.
    bool DeviceChanged(int eventCode);

    TLogger FLogger{QStringLiteral("TComPort")};
    // Every operation holds it, so that a removal noticed on the watcher's thread closes the
    // port only between them.
    mutable std::recursive_mutex FIOLock;
    int FHandle = -1;
    TConnectionParams& FParams;
    quint32 FCmdTimeout = 0;
    quint32 FOpenings = 0;
    // Bytes read from the device and not yet taken; a purge drops them with the system's.
    QByteArray FInput;
    // Bytes left by WriteLater, and their writing; also held wherever the handle changes.
    std::mutex FDueLock;
    QByteArray FDue;
    TDeviceNotification FNotification;
};

} // namespace server
