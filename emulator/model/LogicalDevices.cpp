/*
 * Holds the driver's logical devices in the order they were added. Each new one is numbered one
 * past the highest number then present, and the active choice is dropped when its device goes.
 */
#include "emulator/model/LogicalDevices.h"

#include <algorithm>

namespace emulator {

int TLogicalDevices::Add(TLogicalDevice device)
{
    // With devices 2 and 5 present, the new one gets 6; with none, it gets 1.
    int number = 1;
    for (const TLogicalDevice& d : FList)
        number = std::max(number, d.Number + 1);
    device.Number = number;
    FList.append(device);
    return number;
}

bool TLogicalDevices::Remove(int number)
{
    const auto removed = FList.removeIf([number](const TLogicalDevice& d) { return d.Number == number; });
    if (removed > 0 && FActive == number)
        FActive = 0;
    return removed > 0;
}

TLogicalDevice* TLogicalDevices::Find(int number)
{
    for (TLogicalDevice& d : FList)
        if (d.Number == number)
            return &d;
    return nullptr;
}

const TLogicalDevice* TLogicalDevices::At(int index) const
{
    return index >= 0 && index < FList.size() ? &FList[index] : nullptr;
}

} // namespace emulator
