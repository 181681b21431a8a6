#pragma once
// The character tables the font and encoding pages print: 16 rows of 16 code points from 0,
// the Armenian block, and character references for the 256 device codes.
#include <QStringList>

namespace bench {

// Row r: "0x" and 16r in two hex digits, a blank, and the characters 16r … 16r + 15.
QStringList CodePointTable(bool upperCaseHex);
// U+0530 … U+058F in 12 lines of 8, each "0x%.4X: " of its first code point, then the characters.
QStringList ArmenianTable();
// Row r of 32: "0x" and 8r in two hex digits, a blank, and "&#n;" for the codes 8r … 8r + 7.
QStringList DeviceCodeTable();

} // namespace bench
