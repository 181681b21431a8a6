// Logical devices: the driver's own connection profiles, kept without a word to the device.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"

namespace emulator {

namespace {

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

int Answer(TCommandContext& c, const TLogicalDevice* device)
{
    c.Values.LDCount = c.LogicalDevices.Count();
    if (!device)
        return Err::BadParameters;
    ToValues(*device, c.Values);
    return Err::Ok;
}

int DoAddLD(TCommandContext& c)
{
    const int number = c.LogicalDevices.Add(FromValues(c.Values));
    return Answer(c, c.LogicalDevices.Find(number));
}

int DoDeleteLD(TCommandContext& c)
{
    const int code = c.LogicalDevices.Remove(c.Values.LDNumber) ? Err::Ok : Err::BadParameters;
    c.Values.LDCount = c.LogicalDevices.Count();
    return code;
}

int DoGetCountLD(TCommandContext& c)
{
    c.Values.LDCount = c.LogicalDevices.Count();
    return Err::Ok;
}

int DoEnumLD(TCommandContext& c) { return Answer(c, c.LogicalDevices.At(c.Values.LDIndex)); }

int DoGetParamLD(TCommandContext& c) { return Answer(c, c.LogicalDevices.Find(c.Values.LDNumber)); }

int DoSetParamLD(TCommandContext& c)
{
    TLogicalDevice* device = c.LogicalDevices.Find(c.Values.LDNumber);
    if (!device)
        return Err::BadParameters;
    *device = FromValues(c.Values);
    return Err::Ok;
}

// The active device's profile becomes the driver's connection.
int DoSetActiveLD(TCommandContext& c)
{
    const TLogicalDevice* device = c.LogicalDevices.Find(c.Values.LDNumber);
    if (!device)
        return Err::BadParameters;
    c.LogicalDevices.SetActive(device->Number);
    c.DropConnection();
    c.Values.ComNumber = device->ComNumber;
    c.Values.BaudRate = device->BaudRate;
    c.Values.Timeout = device->Timeout;
    c.Values.ComputerName = device->ComputerName;
    return Answer(c, device);
}

int DoGetActiveLD(TCommandContext& c) { return Answer(c, c.LogicalDevices.Find(c.LogicalDevices.Active())); }

} // namespace

std::span<const TCommandEntry> LogicalDeviceCommands()
{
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
