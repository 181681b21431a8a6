#pragma once
// Small rules the device's subsystems share: rounding to kopecks, the titles of receipt kinds,
// digit strings, the length of a shift.
#include "emulator/model/DeviceRegisters.h"

#include <QString>

namespace emulator {

constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;

inline qint64 RoundToKopecks(qint64 v) { return v >= 0 ? (v + 50) / 100 * 100 : -((-v + 50) / 100 * 100); }

inline const QString& KindTitle(TReceiptKind kind)
{
    static const QString titles[] = {QStringLiteral("ПРИХОД"), QStringLiteral("РАСХОД"),
                                     QStringLiteral("ВОЗВРАТ ПРИХОДА"), QStringLiteral("ВОЗВРАТ РАСХОДА")};
    return titles[int(kind)];
}

inline bool AllDigits(const QString& text)
{
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return !text.isEmpty();
}

} // namespace emulator
