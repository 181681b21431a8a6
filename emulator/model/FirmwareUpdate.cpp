/*
 * Simulates a firmware update whose progress is only the elapsed time measured against a duration
 * taken from the file size. Start must come first: before it, Cancel returns false and Progress
 * reports nothing, and Clear returns to that state.
 */
#include "emulator/model/FirmwareUpdate.h"

#include "common/LangUtils.h"

#include <QtEndian>
#include <algorithm>

namespace emulator {

bool TFirmwareUpdate::IsImage(const QByteArray& head, qint64 size)
{
    constexpr quint32 Ram = 0x20000000u;
    if (head.size() < 8 || size > MaxImageBytes)
        return false;
    const quint32 stack = qFromLittleEndian<quint32>(head.constData());
    const quint32 reset = qFromLittleEndian<quint32>(head.constData() + 4);
    return (stack & 0xF0000000u) == Ram && (stack & 3u) == 0 && (reset & 1u) != 0 && reset < Ram;
}

void TFirmwareUpdate::Start(qint64 fileSize)
{
    // Example: 512000 bytes at 102400 bytes a second gives 5000 ms. The minimum of 1 ms keeps
    // Percent from dividing by zero.
    FDurationMs = std::max<qint64>(1, fileSize * 1000 / BytesPerSecond);
    FCancelled = false;
    FClock.start();
}

int TFirmwareUpdate::Percent() const { return int(std::min<qint64>(100, FClock.elapsed() * 100 / FDurationMs)); }

bool TFirmwareUpdate::Cancel()
{
    if (!FClock.isValid() || FCancelled || Percent() >= 100)
        return false;
    // The percentage is frozen at the moment of cancelling, so Progress keeps reporting that value
    // afterwards.
    FCancelledAt = Percent();
    FCancelled = true;
    return true;
}

TFirmwareUpdate::TProgress TFirmwareUpdate::Progress() const
{
    if (!FClock.isValid())
        return {};
    if (FCancelled)
        return {Cancelled, GetRes("Обновление прервано на %1%").arg(FCancelledAt)};
    const int percent = Percent();
    if (percent >= 100)
        return {Done, GetRes("Обновление завершено")};
    return {Running, GetRes("Обновление: %1%").arg(percent)};
}

} // namespace emulator
