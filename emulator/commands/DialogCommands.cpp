// ShowProperties of the virtual KKT: its own dialog over the set of virtual devices, lent by the
// window program (WindowHooks.h).
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/WindowHooks.h"
#include "emulator/model/DeviceErrors.h"
#include "driver/members/Settings.h"

namespace emulator {

namespace {

int DoShowProperties(TCommandContext&)
{
    const TWindowHooks* hooks = WindowHooksHere();
    return hooks && hooks->ShowProperties ? hooks->ShowProperties() : Err::NotSupported;
}

} // namespace

std::span<const TCommandEntry> DialogCommands()
{
    static const TCommandEntry entries[] = {
        {M_ShowProperties, DoShowProperties, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
