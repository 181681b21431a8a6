#include "emulator/model/ProductCode.h"

namespace emulator {

namespace {

constexpr qsizetype ProductCodeSize = 32;

bool Digits(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A number of at most 14 digits in six bytes, most significant first.
QByteArray Number48(const QByteArray& digits)
{
    quint64 number = digits.toULongLong();
    QByteArray bytes(6, '\0');
    for (int i = 5; i >= 0; --i, number >>= 8)
        bytes[i] = char(number & 0xFF);
    return bytes;
}

} // namespace

bool ProductCodeValue(int type, const QByteArray& code, const QByteArray& gtin, QByteArray& value)
{
    QByteArray body;
    switch (type) {
    case 17672: // EAN-8
    case 17677: // EAN-13
    case 18702: // ITF-14; the type's low byte is the digit count
        if (!Digits(code) || code.size() != (type & 0xFF))
            return false;
        body = Number48(code);
        break;
    case 17485: // GS1 DataMatrix: GTIN, then the serial number
        if (!Digits(gtin) || gtin.size() > 14 || code.isEmpty() || code.size() > ProductCodeSize - 8)
            return false;
        body = Number48(gtin) + code;
        break;
    case 21062: // fur product
        if (code.size() != 20)
            return false;
        body = code;
        break;
    case 50452: // EGAIS 2.0
        if (code.size() != 23)
            return false;
        body = code;
        break;
    case 50462: // EGAIS 3.0
        if (code.size() != 14)
            return false;
        body = code;
        break;
    case 0: // not recognised
        if (code.isEmpty() || code.size() > ProductCodeSize - 2)
            return false;
        body = code;
        break;
    default:
        return false;
    }
    value = QByteArray(1, char(type >> 8)) + char(type & 0xFF) + body;
    return true;
}

} // namespace emulator
