#include "emulator/model/FirmwareUpdate.h"

#include <algorithm>

namespace emulator {

void TFirmwareUpdate::Start(qint64 fileSize)
{
    FDurationMs = std::max<qint64>(1, fileSize * 1000 / BytesPerSecond);
    FCancelled = false;
    FClock.start();
}

int TFirmwareUpdate::Percent() const { return int(std::min<qint64>(100, FClock.elapsed() * 100 / FDurationMs)); }

bool TFirmwareUpdate::Cancel()
{
    if (!FClock.isValid() || FCancelled || Percent() >= 100)
        return false;
    FCancelledAt = Percent();
    FCancelled = true;
    return true;
}

void TFirmwareUpdate::Show(TPropertyValues& values) const
{
    if (!FClock.isValid()) {
        values.UpdateFirmwareStatus = 0;
        values.UpdateFirmwareStatusMessage.clear();
    } else if (FCancelled) {
        values.UpdateFirmwareStatus = Cancelled;
        values.UpdateFirmwareStatusMessage = QStringLiteral("Обновление прервано на %1%").arg(FCancelledAt);
    } else if (Percent() >= 100) {
        values.UpdateFirmwareStatus = Done;
        values.UpdateFirmwareStatusMessage = QStringLiteral("Обновление завершено");
    } else {
        values.UpdateFirmwareStatus = Running;
        values.UpdateFirmwareStatusMessage = QStringLiteral("Обновление: %1%").arg(Percent());
    }
}

} // namespace emulator
