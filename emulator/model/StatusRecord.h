#pragma once
// The 50 bytes of the status answer, as a serial client reads them.
#include <QByteArray>

namespace emulator {

class TVirtualDevice;

QByteArray StatusRecord(const TVirtualDevice& device, int operatorNumber);

} // namespace emulator
