// Logical devices: the driver's own connection profiles, kept without a word to the device.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/LogicalDevices.h"
#include "driver/members/Connection.h"

namespace emulator {

namespace {

// The profiles live in state kept by the context, so every command in this file reads and changes
// the same list.
TLogicalDevices& Devices(TCommandContext& c) { return c.State<TLogicalDevices>(); }

TLogicalDevice FromValues(const TPropertyValues& v)
{
    return TLogicalDevice{v.LDNumber, v.LDName, v.LDComNumber, v.LDBaudrate, v.LDTimeout, v.LDComputerName};
}

void ToValues(const TLogicalDevice& d, TPropertyValues& v)
{
    v.LDNumber = d.Number;
    v.LDName = d.Name;
    v.LDComNumber = d.ComNumber;
    v.LDBaudrate = d.BaudRate;
    v.LDTimeout = d.Timeout;
    v.LDComputerName = d.ComputerName;
}

// LDCount is refreshed first, so even a missing device leaves the current count in the properties
// before BadParameters is returned.
int Answer(TCommandContext& c, const TLogicalDevice* device)
{
    c.Values.LDCount = Devices(c).Count();
    if (!device)
        return Err::BadParameters;
    ToValues(*device, c.Values);
    return Err::Ok;
}

int DoAddLD(TCommandContext& c)
{
    // The properties are refilled from the stored entry found by the number Add returned, not from
    // what the host sent.
    const int number = Devices(c).Add(FromValues(c.Values));
    return Answer(c, Devices(c).Find(number));
}

int DoDeleteLD(TCommandContext& c)
{
    // A number Remove does not find gives BadParameters. LDCount is refreshed either way.
    const int code = Devices(c).Remove(c.Values.LDNumber) ? Err::Ok : Err::BadParameters;
    c.Values.LDCount = Devices(c).Count();
    return code;
}

int DoGetCountLD(TCommandContext& c)
{
    c.Values.LDCount = Devices(c).Count();
    return Err::Ok;
}

// EnumLD looks a profile up by its position LDIndex, while GetParamLD looks it up by its number
// LDNumber.
int DoEnumLD(TCommandContext& c) { return Answer(c, Devices(c).At(c.Values.LDIndex)); }

int DoGetParamLD(TCommandContext& c) { return Answer(c, Devices(c).Find(c.Values.LDNumber)); }

int DoSetParamLD(TCommandContext& c)
{
    TLogicalDevice* device = Devices(c).Find(c.Values.LDNumber);
    if (!device)
        return Err::BadParameters;
    *device = FromValues(c.Values);
    return Err::Ok;
}

// The active device's profile becomes the driver's connection.
int DoSetActiveLD(TCommandContext& c)
{
    const TLogicalDevice* device = Devices(c).Find(c.Values.LDNumber);
    if (!device)
        return Err::BadParameters;
    Devices(c).SetActive(device->Number);
    // The current connection is dropped before the connection properties are overwritten from the
    // profile.
    c.DropConnection();
    c.Values.ComNumber = device->ComNumber;
    c.Values.BaudRate = device->BaudRate;
    c.Values.Timeout = device->Timeout;
    c.Values.ComputerName = device->ComputerName;
    return Answer(c, device);
}

// When no profile matches the active number, the result is BadParameters with LDCount still set.
int DoGetActiveLD(TCommandContext& c) { return Answer(c, Devices(c).Find(Devices(c).Active())); }

} // namespace

std::span<const TCommandEntry> LogicalDeviceCommands()
{
    // Every entry has an empty code string and TRoad::Driver.
    static const TCommandEntry entries[] = {
        {M_AddLD, DoAddLD, "", TRoad::Driver},
        {M_DeleteLD, DoDeleteLD, "", TRoad::Driver},
        {M_GetCountLD, DoGetCountLD, "", TRoad::Driver},
        {M_EnumLD, DoEnumLD, "", TRoad::Driver},
        {M_GetParamLD, DoGetParamLD, "", TRoad::Driver},
        {M_SetParamLD, DoSetParamLD, "", TRoad::Driver},
        {M_SetActiveLD, DoSetActiveLD, "", TRoad::Driver},
        {M_GetActiveLD, DoGetActiveLD, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
