#pragma once
// Small rules the device's subsystems share: rounding to kopecks and the printed amount, the
// titles of receipt kinds, digit strings, the length of a shift, the code page of its texts, the
// printer's width, its user font and its graphics memory.
#include "common/StringUtils.h"
#include "emulator/model/DeviceRegisters.h"

#include <QString>

namespace emulator {

// The device keeps its texts in its code page (CP1251): one with a character outside it cannot be
// stored as it was given.
inline bool FitsCodePage(const QString& text) { return FirstCharOutsideCP1251(text).isEmpty(); }

constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;

constexpr int PrintWidthDots = 576;
// The user font prints in the cell of font 1 once loaded.
constexpr int UserFont = 9;
// Lines of each graphics memory.
constexpr int GraphicsLineCount = 1200;

// Half away from zero; defined over the whole range (the result stays within it).
inline qint64 RoundToKopecks(qint64 v)
{
    const qint64 rest = v % 100;
    const qint64 down = v - rest;
    if (rest >= 50)
        return down + 100;
    if (rest <= -50)
        return down - 100;
    return down;
}

// Amounts as the device prints them: whole roubles, a point and two kopeck digits.
inline QString AmountText(qint64 tenThousandths)
{
    const qint64 kopecks = RoundToKopecks(tenThousandths) / 100;
    const qint64 a = kopecks < 0 ? -kopecks : kopecks;
    // Put together, not through arg(): every printed line of an item has two amounts.
    const qint64 cents = a % 100;
    QString text = kopecks < 0 ? QStringLiteral("-") : QString();
    text += QString::number(a / 100);
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + cents / 10));
    text += QLatin1Char(char('0' + cents % 10));
    return text;
}

// Whether an amount (a Currency, ten-thousandths) is one the device takes: 0 up to the limit.
inline bool AmountInRange(qint64 v) { return v >= 0 && v <= MaxAmount; }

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
