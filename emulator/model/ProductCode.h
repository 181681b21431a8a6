#pragma once
// The product code of a receipt item under FFD 1.05 (tag 1162): the code type in two bytes,
// most significant first, then the code as its type keeps it.
#include <QByteArray>

namespace emulator {

// False when the code does not fit its type (or the type is unknown). code is the code text,
// or for GS1 DataMatrix (17485) the serial number, with gtin its GTIN.
bool ProductCodeValue(int type, const QByteArray& code, const QByteArray& gtin, QByteArray& value);

} // namespace emulator
