/*
 * Builds the text rows of three character tables, each row a hexadecimal start code followed by
 * the characters or references it covers.
 */
#include "bench/pages/device/CharTables.h"

#include "common/StringUtils.h"

namespace bench {

QStringList CodePointTable(bool upperCaseHex)
{
    QStringList rows;
    for (int r = 0; r < 16; ++r) {
        QString text;
        for (int c = 16 * r; c < 16 * r + 16; ++c)
            text.append(QChar(c));
        const QString row = IntToHex(16 * r, 2);
        // Row 4, for instance, starts "0x40 "; the hex part is lowered unless upperCaseHex is set.
        rows.append(QStringLiteral("0x%1 %2").arg(upperCaseHex ? row : row.toLower(), text));
    }
    return rows;
}

QStringList ArmenianTable()
{
    QStringList rows;
    // Steps of 8 from 0x0530 up to 0x0588 make the 12 rows.
    for (int first = 0x0530; first < 0x0590; first += 8) {
        QString text;
        for (int c = first; c < first + 8; ++c)
            text.append(QChar(c));
        rows.append(QStringLiteral("0x%1: %2").arg(IntToHex(first, 4), text));
    }
    return rows;
}

QStringList DeviceCodeTable()
{
    QStringList rows;
    for (int r = 0; r < 32; ++r) {
        QString text;
        for (int code = 8 * r; code < 8 * r + 8; ++code)
            text.append(QStringLiteral("&#%1;").arg(code));
        rows.append(QStringLiteral("0x%1 %2").arg(IntToHex(8 * r, 2).toLower(), text));
    }
    return rows;
}

} // namespace bench
