#pragma once
// The 50 bytes of the status answer, as a serial client reads them.
#include <QByteArray>

namespace emulator {

class TVirtualDevice;

QByteArray StatusRecord(const TVirtualDevice& device, int operatorNumber);

// Where the device's clock stands in the record: the date, then the time, three bytes each.
inline constexpr int StatusClockAt = 27;
inline constexpr int StatusClockSize = 6;

} // namespace emulator
