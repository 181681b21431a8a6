#pragma once
// The virtual device as a serial line sees it: the data of one command frame in, the data of its
// answer frame out. The frame layer around it (handshake, length, checksum) is the caller's.
// The driver side's commands are decoded with its command table (DeviceCodec.h) and run by the
// same handlers, on a context of the device's own whose reading cursors last from command to
// command; any other bytes get the answer the built-in device gives them (RawCommand.h).
#include <QByteArray>
#include <memory>

namespace emulator {

class TDeviceFrontEnd {
public:
    // Serves the store's device at this serial port number.
    explicit TDeviceFrontEnd(int comNumber);
    ~TDeviceFrontEnd();
    TDeviceFrontEnd(const TDeviceFrontEnd&) = delete;
    TDeviceFrontEnd& operator=(const TDeviceFrontEnd&) = delete;

    QByteArray Answer(const QByteArray& command);

    // Transactions kept at once, of each kind (commands arriving in parts, answers being
    // fetched): the oldest goes when another starts.
    static constexpr int MaxPending = 8;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

} // namespace emulator
