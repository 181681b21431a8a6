#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "driver/LumeqLib_TLB.h"
#include "emulator/model/DeviceCodec.h"

#include <QMap>
#include <vector>

namespace emulator {

const TCommand& CommandOf(int method)
{
    static const std::vector<TCommand> table = [] {
        std::vector<TCommand> commands(M_Count);
        const std::span<const TCommandEntry> families[] = {
#define KKT_COMMAND_FAMILY(Name) Name(),
#include "emulator/commands/CommandFamilies.def"
#undef KKT_COMMAND_FAMILY
        };
        for (const auto& family : families)
            for (const TCommandEntry& e : family)
                commands[e.Method] = TCommand{e.Handler,
                    *e.Code || e.Road == TRoad::Driver ? QByteArray::fromHex(e.Code) : OwnCommand(e.Method),
                    e.Road == TRoad::Device ? e.Handler : e.DevicePart};
        return commands;
    }();
    return table[method];
}

QByteArray OwnCommand(int method)
{
    return OwnCommandCode + IntToBin(driver::ZelvikMethods()[method].DispId, 2);
}

int MethodOfCode(const QByteArray& bytes)
{
    static const QMap<QByteArray, int> methods = [] {
        QMap<QByteArray, int> map;
        for (int m = 0; m < M_Count; ++m)
            if (!CommandOf(m).Code.isEmpty())
                map.insert(CommandOf(m).Code, m);
        return map;
    }();
    // Codes are one to three bytes.
    for (qsizetype size = 1; size <= 3 && size <= bytes.size(); ++size)
        if (const auto it = methods.constFind(bytes.left(size)); it != methods.cend())
            return *it;
    return -1;
}

} // namespace emulator
