/*
 * Classifies a marking code into a TMarkingCheck. A code starting with 01 and fourteen digits is
 * read as GS1 with its 91 and 92 fields; a bare code of 8, 13 or 14 digits is read as a plain
 * barcode; anything else gets only a local error. The server status then follows the GTIN's mod-10
 * check digit. ToJson and FromJson carry the code as hex, so any byte of it survives.
 */
#include "emulator/model/MarkingCheck.h"

#include <QRegularExpression>

namespace emulator {

namespace {

constexpr char GS = '\x1d';

bool Digits(const QByteArray& text)
{
    return !text.isEmpty() && QRegularExpression(QStringLiteral("^\\d+$")).match(QString::fromLatin1(text)).hasMatch();
}

// GS1 mod-10: the last digit makes the weighted sum (3, 1 from the right) a multiple of ten.
bool CheckDigitRight(const QByteArray& digits)
{
    int sum = 0;
    // Weights run 3, 1, 3 from the digit next to the check digit; for 96385074 the sum is 86, so
    // the check digit must be 4.
    for (int i = int(digits.size()) - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += (digits[i] - '0') * weight;
    return (10 - sum % 10) % 10 == digits.back() - '0';
}

// The value of an application identifier that follows a GS separator (or starts the code).
QByteArray Field(const QByteArray& code, const QByteArray& ai)
{
    // The first GS-separated part starting with the identifier wins; a field with nothing after
    // its identifier reads as empty, the same as an absent one.
    for (const QByteArray& part : code.split(GS))
        if (part.startsWith(ai))
            return part.mid(ai.size());
    return {};
}

} // namespace

QJsonObject TMarkingCheck::ToJson() const
{
    return QJsonObject{{"code", QString::fromLatin1(Code.toHex())}, {"local", LocalResult}, {"localError", LocalError},
        {"type2", MarkingType2}, {"type", MarkingType}, {"typeEx", MarkingTypeEx}, {"serverError", ServerError},
        {"serverStatus", ServerStatus}};
}

TMarkingCheck TMarkingCheck::FromJson(const QJsonObject& o)
{
    TMarkingCheck c;
    c.Code = QByteArray::fromHex(o.value("code").toString().toLatin1());
    c.LocalResult = o.value("local").toInt();
    c.LocalError = o.value("localError").toInt();
    c.MarkingType2 = o.value("type2").toInt();
    c.MarkingType = o.value("type").toInt();
    c.MarkingTypeEx = o.value("typeEx").toInt();
    c.ServerError = o.value("serverError").toInt();
    c.ServerStatus = o.value("serverStatus").toInt();
    return c;
}

TMarkingCheck CheckMarkingCode(const QByteArray& code)
{
    TMarkingCheck c;
    c.Code = code;
    QByteArray gtin;
    if (code.startsWith("01") && code.size() >= 16 && Digits(code.mid(2, 14))) {
        gtin = code.mid(2, 14);
        c.MarkingType = 17485;
        const QByteArray cryptoTail = Field(code, "92");
        if (Field(code, "91").isEmpty() || cryptoTail.isEmpty()) {
            c.MarkingType2 = 1;
            c.MarkingTypeEx = 255;
            c.LocalError = 3;
        } else {
            // Only a tail of exactly 88 bytes gives kind 2 and extended type 0; any other length
            // gives 4 and 3.
            c.MarkingType2 = cryptoTail.size() == 88 ? 2 : 4;
            c.MarkingTypeEx = cryptoTail.size() == 88 ? 0 : 3;
            c.LocalResult = 0x01 | (CheckDigitRight(gtin) ? 0x02 : 0);
        }
    } else if (Digits(code) && (code.size() == 8 || code.size() == 13 || code.size() == 14)) {
        gtin = code;
        c.MarkingType = code.size() == 8 ? 17672 : code.size() == 13 ? 17677 : 18702;
        c.MarkingType2 = 0;
        c.LocalError = 1;
    } else {
        c.LocalError = 1;
    }
    const bool good = !gtin.isEmpty() && CheckDigitRight(gtin);
    // Without a GTIN the status is 0; with one it is 0x05, or 0x0F when the check digit is right.
    c.ServerStatus = gtin.isEmpty() ? 0 : 0x01 | 0x04 | (good ? 0x02 | 0x08 : 0);
    return c;
}

} // namespace emulator
