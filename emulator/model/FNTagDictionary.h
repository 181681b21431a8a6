#pragma once
// The fiscal data format's tags the virtual storage knows: value type, longest value and name.
#include <QString>

namespace emulator {

struct TFNTagInfo {
    int Number = 0;
    int Type = 0; // the driver's TagType
    int MaxLength = 0; // bytes
    const char* Name = "";
};

// Null for a tag the dictionary does not hold.
const TFNTagInfo* FindTagInfo(int number);

} // namespace emulator
