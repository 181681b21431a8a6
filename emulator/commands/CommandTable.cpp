/*
 * Builds the table from DISPID to command once, from every family that CommandFamilies.def lists,
 * and answers two lookups from it: a method's command (CommandOf) and the method whose code starts
 * a run of bytes (MethodOfCode). Both lookups read the same static table, so the first call of
 * either builds it.
 */
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "emulator/model/DeviceCodec.h"

#include <QHash>
#include <QMap>

namespace emulator {

// Each family named in CommandFamilies.def gets its declaration here only; the same list, expanded
// again below, puts each family's span into the array that is merged.
#define KKT_COMMAND_FAMILY(Name) std::span<const TCommandEntry> Name();
#include "emulator/commands/CommandFamilies.def"
#undef KKT_COMMAND_FAMILY

namespace {

// Every modelled method's command by DISPID.
const QHash<int, TCommand>& Commands()
{
    static const QHash<int, TCommand> table = [] {
        QHash<int, TCommand> commands;
        const std::span<const TCommandEntry> families[] = {
#define KKT_COMMAND_FAMILY(Name) Name(),
#include "emulator/commands/CommandFamilies.def"
#undef KKT_COMMAND_FAMILY
        };
        for (const auto& family : families)
            for (const TCommandEntry& e : family)
                commands.insert(e.Method, TCommand{e.Handler,
                    *e.Code || e.Road == TRoad::Driver ? QByteArray::fromHex(e.Code) : OwnCommand(e.Method),
                    e.Road == TRoad::Device ? e.Handler : e.DevicePart});
        return commands;
    }();
    return table;
}

} // namespace

const TCommand& CommandOf(int method)
{
    static const TCommand none;
    const auto it = Commands().constFind(method);
    // A DISPID no family lists gets the default command, whose null handler means "not supported".
    return it == Commands().cend() ? none : *it;
}

QByteArray OwnCommand(int method)
{
    return OwnCommandCode + IntToBin(method, 2);
}

int MethodOfCode(const QByteArray& bytes)
{
    // Built once from the command table; commands with an empty code are left out, so driver-only
    // methods are never found by bytes.
    static const QMap<QByteArray, int> methods = [] {
        QMap<QByteArray, int> map;
        for (auto it = Commands().cbegin(); it != Commands().cend(); ++it)
            if (!it->Code.isEmpty())
                map.insert(it->Code, it.key());
        return map;
    }();
    // Codes are one to three bytes.
    for (qsizetype size = 1; size <= 3 && size <= bytes.size(); ++size)
        if (const auto it = methods.constFind(bytes.left(size)); it != methods.cend())
            return *it;
    return -1;
}

} // namespace emulator
