#pragma once
// The driver-side command table: for each driver method the handler that models it and the
// device command's bytes the exchange properties show. Each family of commands keeps its own
// handlers and its own part of the table in its own file; CommandFamilies.def lists the families.
#include "emulator/commands/CommandContext.h"
#include "emulator/commands/MethodIndex.h"

#include <QByteArray>
#include <span>

namespace emulator {

using TCommandHandler = int (*)(TCommandContext&);

struct TCommandEntry {
    int Method;
    TCommandHandler Handler;
    const char* Code; // hex; empty for the driver's own methods
};

// A family's part of the table: `std::span<const TCommandEntry> NameCommands()` returning its
// static array of entries, declared here for each family in CommandFamilies.def.
#define KKT_COMMAND_FAMILY(Name) std::span<const TCommandEntry> Name();
#include "emulator/commands/CommandFamilies.def"
#undef KKT_COMMAND_FAMILY

struct TCommand {
    TCommandHandler Handler = nullptr; // null: the method answers "not supported"
    QByteArray Code;
};

// The command of a method index (0 to M_Count - 1).
const TCommand& CommandOf(int method);
// The method whose code starts the bytes; -1 when none does. No code starts another, so the
// bytes of a command name one method.
int MethodOfCode(const QByteArray& bytes);

} // namespace emulator
