#pragma once
// What a command handler works with: the driver object's property store and its connection to a
// virtual device. One per driver object; the driver object serializes the calls.
#include "emulator/commands/PropertyValues.h"
#include "emulator/model/DeviceCodec.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

class QFileDevice;

namespace emulator {

class TDeviceSet;
class TVirtualDevice;

// Whose password a device command needs: none, an operator's, an administrator's (the operator
// password property), or the system administrator's (its own property).
enum class TAccess { None, Operator, Administrator, SystemAdministrator };

class TCommandContext {
public:
    TCommandContext();
    ~TCommandContext();
    TCommandContext(const TCommandContext&) = delete;
    TCommandContext& operator=(const TCommandContext&) = delete;

    TPropertyValues Values;
    // A command family's own state (its cursors, its server connection), declared beside its
    // commands: one of each type, made on first use and kept as long as the context, so that a
    // family's state changes rebuild that family and its users only.
    template <class TState>
    TState& State() const
    {
        std::shared_ptr<void>& slot = FStates[std::type_index(typeid(TState))];
        if (!slot)
            slot = std::make_shared<TState>();
        return *static_cast<TState*>(slot.get());
    }
    // Puts the server connection's state into the properties; a lost connection drops the locks.
    void ShowServer();

    // A host file that would not open: FileError, with FileFailure naming the file and the reason.
    int FileError(const QFileDevice& file);
    // A host file above the most its command reads: FileError, with FileFailure naming the file,
    // its size and the limit.
    int FileTooLarge(const QFileDevice& file, qint64 maxBytes);
    QString FileFailure;
    // A register short of room: RegisterOverflow, with FullRegister naming it.
    QString FullRegister;

    // Runs a device command on the connected device (connecting first when needed): checks the
    // port lock and the password, holds the device's lock, and commits the device afterwards.
    int OnDevice(TAccess access, const std::function<int(TVirtualDevice&)>& command);
    // The same for a command that only reads the device: it runs in a read transaction of the
    // store, which waits behind no other program's commands and writes nothing.
    int QueryDevice(TAccess access, const std::function<int(const TVirtualDevice&)>& query);

    // Runs a method's device command for the driver's own work: on the device the properties
    // point to, or through the server on the device behind it. Its exchange is the one shown.
    int RunDeviceCommand(int method);

    // Runs the command of this code on the device behind the server; sent and answer get the
    // command frame and the whole answer.
    int RunOnServedDevice(const QByteArray& code, QByteArray& sent, QByteArray& answer);
    // Whether the device is reached through the server rather than built in.
    bool Served() const;

    // The exchange properties show the last device command run. On the built-in device its bytes
    // are made only when they are read (ShowExchange), since most callers never look and encoding
    // every property on every call costs more than the command: BeginExchange keeps what the
    // command is sent with, EndExchange what it answered.
    void BeginExchange(const QByteArray& code);
    void EndExchange(int result);
    // The frames of a command sent to a device behind the server, as they went.
    void ShowServedExchange(const QByteArray& sent, const QByteArray& answer);
    // Nothing exchanged yet.
    void ClearExchange();
    // The kept exchange made into ECRInput and ECROutput.
    void ShowExchange();

    // Makes this the context of the device itself, at its serial port: it always reaches that
    // device, whatever the properties say of ports, rates and addresses.
    void PinToSerialDevice(int comNumber) { FPinnedCom = comNumber; }

    bool Connected() const { return FConnected; }
    // Connects where the properties point: a port with no device, or one at another rate, is silent.
    int ConnectNow();
    void DropConnection();
    // The connected device's model and description in the properties (the device's lock held).
    void ShowDeviceMetrics(const TVirtualDevice& device);
    // Both ends of the serial line switched to this rate.
    void SetConnectedBaud(int baudCode) { FConnectedBaud = baudCode; }
    // The port the properties name, as the port locks know it.
    QString PortKey() const;
    // Where a command that found no device went: the server itself for its own members, else the
    // port, on the server while connected to one.
    QString PlaceTried(bool serverMember) const;
    int LockPort();
    int UnlockPort();

    // Which of the table value properties the caller set last.
    bool IntegerWrittenLast() const { return FIntegerWrittenLast; }
    void SetIntegerWrittenLast(bool integer) { FIntegerWrittenLast = integer; }
    // Whether the caller gave a 2D barcode's data as BlockDataHex after BarCode.
    bool BlockDataWrittenLast() const { return FBlockDataWrittenLast; }
    void SetBlockDataWrittenLast(bool blockData) { FBlockDataWrittenLast = blockData; }
    TWrittenLast WrittenLast() const { return {!FIntegerWrittenLast, FBlockDataWrittenLast}; }

private:
    bool Reaches(const TVirtualDevice& device, int baudCode) const;
    // Whether the command may run on the device: it answers at the connected rate and the
    // password is one it takes. silent: the device does not answer at all.
    int Admit(const TVirtualDevice& device, TAccess access, bool& silent);
    // Runs on the connected device (connecting first), under its lock, once the port is free;
    // a device that did not answer drops the connection.
    int OnConnected(const std::function<int(TDeviceSet&, TVirtualDevice&, bool& silent)>& run);

    struct TLocalExchange {
        // Built in its place: a braced temporary of this size is zero-filled before it is copied.
        TLocalExchange(const QByteArray& code, const TWrittenLast& writtenLast, const TPropertyValues& before)
            : Code(code),
              WrittenLast(writtenLast),
              Before(before)
        {}
        QByteArray Code;
        TWrittenLast WrittenLast;
        TPropertyValues Before;
        std::optional<TPropertyValues> After; // none: the device did not answer
        int Result = 0;
    };
    std::optional<TLocalExchange> FExchange;
    mutable std::unordered_map<std::type_index, std::shared_ptr<void>> FStates;

    int FPinnedCom = 0;
    bool FConnected = false;
    int FDeviceId = 0;
    QString FConnectedPort;
    int FConnectedBaud = 0;
    QString FLockedPort;
    // This connection as the holder of a document it opens.
    const QByteArray FHolder;
    bool FIntegerWrittenLast = true;
    bool FBlockDataWrittenLast = false;
};

} // namespace emulator
