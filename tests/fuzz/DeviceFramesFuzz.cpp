// The command frames a device takes on its serial line, as its frame layer hands them on: an
// input is a run of frames, each a length byte (the frame's own limit) and its data, answered in
// turn by the device on COM1 from its factory state.
#include "FuzzEntry.h"

#include "emulator/frontends/DeviceFrontEnd.h"
#include "emulator/model/DeviceSet.h"

KKT_FUZZ_ENTRY(DeviceFrames)
{
    constexpr int Com = 1;
    emulator::TDeviceSet::Instance().ResetDevice(Com);
    emulator::TDeviceFrontEnd device(Com);
    fuzz::TInput input(data, size);
    while (!input.AtEnd())
        device.Answer(input.Chunk());
    return 0;
}
