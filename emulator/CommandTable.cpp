/*
 * Builds, on first use, a command table indexed by method number from every family of
 * CommandFamilies.def. Each entry pairs a handler with its code bytes decoded from hex. A method
 * that no family lists keeps a default TCommand, and when two families list one method, the later
 * family wins.
 */
#include "emulator/CommandTable.h"

#include <vector>

namespace emulator {

const TCommand& CommandOf(int method)
{
    static const std::vector<TCommand> table = [] {
        std::vector<TCommand> commands(M_Count);
        const std::span<const TCommandEntry> families[] = {
#define KKT_COMMAND_FAMILY(Name) Name(),
#include "emulator/CommandFamilies.def"
#undef KKT_COMMAND_FAMILY
        };
        for (const auto& family : families)
            for (const TCommandEntry& e : family)
                commands[e.Method] = TCommand{e.Handler, QByteArray::fromHex(e.Code)};
        return commands;
    }();
    return table[method];
}

} // namespace emulator
