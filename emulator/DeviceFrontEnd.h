#pragma once
// The virtual device as a serial line sees it: the data of one command frame in, the data of its
// answer frame out. The frame layer around it (handshake, length, checksum) is the caller's.
#include <QByteArray>

namespace emulator {

class TDeviceFrontEnd {
public:
    // Serves the store's device at this serial port number.
    explicit TDeviceFrontEnd(int comNumber);

    QByteArray Answer(const QByteArray& command);

private:
    int FComNumber;
};

} // namespace emulator
