#pragma once
// The simulated content of the device's memories, as its dump commands return it.
#include <QByteArray>

namespace emulator {

// One block of a memory's dump (0-based); tests compare a download with it.
QByteArray DumpBlock(int deviceCode, int block);

} // namespace emulator
