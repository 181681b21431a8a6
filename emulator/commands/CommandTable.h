#pragma once
// The driver-side command table: for each driver method the handler that models it and the
// device command's bytes the exchange properties show. Each family of commands keeps its own
// handlers and its own part of the table in its own file; CommandFamilies.def lists the families.
#include "emulator/commands/CommandContext.h"

#include <QByteArray>
#include <span>

// Methods are named by their DISPIDs, M_<Name>, each in its part's header
// (driver/members/<Part>.h): a family includes the parts whose methods it models.
namespace driver::methods {
}

namespace emulator {

using namespace driver::methods;

using TCommandHandler = int (*)(TCommandContext&);

// Where a method's work is done: on the device, or on the driver's side (files, pictures, the
// driver's own settings), which reaches a device only through the device commands it runs
// (TCommandContext::RunDeviceCommand).
enum class TRoad { Device, Driver };

struct TCommandEntry {
    int Method; // DISPID
    TCommandHandler Handler;
    const char* Code; // hex; empty on the device's road: the virtual device's own command (OwnCommand)
    TRoad Road = TRoad::Device;
    // On the driver's road, the device's part of the method that Code names: the driver's handler
    // does the host's work (a user's file) and sends the device only its bytes, through
    // RunDeviceCommand of its own method.
    TCommandHandler DevicePart = nullptr;
};

// A family's part of the table: `std::span<const TCommandEntry> NameCommands()` returning its
// static array of entries, listed in CommandFamilies.def. Only the table's own unit declares them
// all, so a new family rebuilds no other.

struct TCommand {
    TCommandHandler Handler = nullptr; // null: the method answers "not supported"
    QByteArray Code; // empty: the driver's own work
    // What runs where the device is, for Code: the handler itself on the device's road.
    TCommandHandler Device = nullptr;
    // Whether the handler runs on the driver's side, also when a server serves the device.
    bool OnDriverSide() const { return Handler != Device; }
};

// The virtual device's own command of a method that no device command code names: its code, then
// the method's DISPID.
QByteArray OwnCommand(int method);

// The command of a method, by its DISPID; one with no handler for a DISPID no family models.
const TCommand& CommandOf(int method);
// The method whose code starts the bytes; -1 when none does. No code starts another, so the
// bytes of a command name one method.
int MethodOfCode(const QByteArray& bytes);

} // namespace emulator
