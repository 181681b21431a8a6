#pragma once
// The simulated device's firmware update: it takes a time in proportion to the file and can be
// stopped half-way. The driver's status properties follow it whenever they are read.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace emulator {

class TFirmwareUpdate {
public:
    // What the update states are in UpdateFirmwareStatus.
    static constexpr int Running = 1;
    static constexpr int Done = 2;
    static constexpr int Cancelled = 3;
    // How fast the device takes a file.
    static constexpr qint64 BytesPerSecond = 100 * 1024;

    // The device takes an image of its own program, no longer than its program memory: the image
    // starts with its vector table, the initial stack pointer (a word address in RAM) and then the
    // reset address (a Thumb address in the code region), little-endian. head: the file's first
    // bytes (eight are enough).
    static constexpr qint64 MaxImageBytes = 1024 * 1024;
    static bool IsImage(const QByteArray& head, qint64 size);

    void Start(qint64 fileSize);
    // Forgets the last update, as a start the device refused does.
    void Clear() { FClock.invalidate(); }
    // False when no update is running.
    bool Cancel();
    // The update's state and its progress in words; none (0 and no text) before the first.
    struct TProgress {
        int Status = 0;
        QString Message;
    };
    TProgress Progress() const;

private:
    int Percent() const;

    QElapsedTimer FClock;
    qint64 FDurationMs = 0;
    bool FCancelled = false;
    int FCancelledAt = 0;
};

} // namespace emulator
