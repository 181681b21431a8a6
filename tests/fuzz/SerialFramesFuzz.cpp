// The frame layer of the serial device: an input is what the host sends down the line, in one
// go, answered by a device that gives back each command's data as its answer.
#include "FuzzEntry.h"

#include "emulator/frontends/SerialDevice.h"

#include <atomic>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

KKT_FUZZ_ENTRY(SerialFrames)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return 0;
    for (int end : ends)
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    const int device = ends[0], host = ends[1];
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::write(host, data + sent, size - sent);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    // Once the last byte is taken no more come: the line stops, and no wait is spent on them.
    std::atomic<bool> stop{sent == 0};
    size_t taken = 0;
    emulator::TSerialLine line(device, stop, [&](char) {
        char answer[512];
        while (::read(host, answer, sizeof answer) > 0) {}
        if (++taken >= sent)
            stop = true;
    });
    emulator::TSerialDevice serial(line, [](const QByteArray& command) { return command; });
    quint8 first = 0;
    while (!stop && line.ReadByte(first, 0))
        serial.Handle(first);
    ::close(device);
    ::close(host);
    return 0;
}
