/*
 * Converts typed text into amounts, quantities and integers, and raises EInputError naming the
 * field when a value is refused. For amounts, ParseDecimal splits the text into a sign, a digit
 * string and a power of ten. StrToCurr then moves the decimal point as text to the ten-thousandths
 * place, checks overflow and the limit, and asks RoundsUp whether the dropped digits raise the
 * last kept place. CurrToStr turns such an amount back into text.
 */
#include "common/InputValues.h"

#include "common/LangUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

// The separator is a space for one-line messages and CR LF for those of GetSumm and GetQuantity.
QString FieldMessage(const QString& separator, const QString& fieldName)
{
    return GetRes("Некорректное значение в поле") + separator + '"' + fieldName + '"';
}

// A decimal number as its digits and the power of ten they are scaled by.
struct TDecimal {
    bool negative = false;
    QString digits;
    int exponent = 0;
};

std::optional<TDecimal> ParseDecimal(const QString& text)
{
    // The integer part or the fraction part may be empty but not both, so ".5" and "5." pass while
    // "." does not. For "12.5e1" the digits are "125" and the exponent is 1 - 1 = 0.
    static const QRegularExpression number(R"(^([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$)");
    const auto m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    TDecimal d;
    d.negative = m.captured(1) == "-";
    d.digits = m.captured(2) + m.captured(3);
    d.exponent = m.captured(4).toInt() - int(m.captured(3).size());
    return d;
}

constexpr int CurrencyDecimals = 4;

quint64 PowerOfTen(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Whether the dropped digits (the fraction of the last kept place) round the kept value up.
bool RoundsUp(QString dropped, quint64 kept, TCurrRounding rounding)
{
    // The dropped digits form a fraction read from the left, so once trailing zeros are gone,
    // comparing strings compares values. Under HalfToEven, "51" is above "5", "49" is below it,
    // and exactly "5" goes to the even neighbour.
    while (dropped.endsWith('0'))
        dropped.chop(1);
    if (dropped.isEmpty())
        return false;
    if (rounding == TCurrRounding::HalfToEven) {
        if (dropped != QStringLiteral("5"))
            return dropped > QStringLiteral("5");
        return kept % 2 != 0;
    }
    // Both sides are padded to one width, so "5" reads as 50000 and rounds up, "49999" stays, and
    // "4999901" rounds up.
    const QString nearlyHalf = QStringLiteral("49999");
    const qsizetype width = std::max(dropped.size(), nearlyHalf.size());
    return dropped.leftJustified(width, '0') > nearlyHalf.leftJustified(width, '0');
}

} // namespace

QString InvalidFieldMessage(const QString& fieldName) { return FieldMessage(" ", fieldName); }

// The digits are split at the place of ten-thousandths by moving the decimal point as text, so
// that no value is ever held in binary floating point.
std::optional<qint64> StrToCurr(const QString& text, int decimals, qint64 limit, TCurrRounding rounding)
{
    QString normal = text;
    normal.replace(',', '.').remove(' ');
    const auto d = ParseDecimal(normal);
    if (!d)
        return std::nullopt;

    // shift is how many places the point moves right to reach whole ten-thousandths. For "1,5",
    // the digits "15" with exponent -1 give shift 3 and whole "15000". For "1.23456", shift is -1,
    // whole is "12345" and rest is "6".
    const int shift = d->exponent + CurrencyDecimals;
    QString whole;
    QString rest;
    if (shift >= 0) {
        // At most 100 zeros are added, which makes any nonzero value too long for the check below
        // without building a huge string. Zero with any exponent still gives 0 once the leading
        // zeros are stripped.
        whole = d->digits + QString(std::min(shift, 100), '0');
    } else if (-shift < d->digits.size()) {
        whole = d->digits.left(d->digits.size() + shift);
        rest = d->digits.mid(d->digits.size() + shift);
    } else {
        rest = QString(-shift - d->digits.size(), '0') + d->digits;
    }
    while (whole.startsWith('0'))
        whole.remove(0, 1);
    while (rest.endsWith('0'))
        rest.chop(1);
    // A string of 19 digits fits in quint64 but can exceed qint64's maximum, so the next check
    // completes the test.
    if (whole.size() > std::numeric_limits<qint64>::digits10 + 1)
        return std::nullopt;
    const quint64 units = whole.isEmpty() ? 0 : whole.toULongLong();
    const auto maxUnits = quint64(std::numeric_limits<qint64>::max());
    if (units > maxUnits)
        return std::nullopt;
    // Only a non-negative amount is held to limit, and a negative limit checks nothing. A value
    // equal to the limit with digits left in rest counts as above it.
    if (!d->negative && limit >= 0 && (units > quint64(limit) || (units == quint64(limit) && !rest.isEmpty())))
        return std::nullopt;

    const int places = std::clamp(decimals, 0, CurrencyDecimals);
    const int droppedPlaces = CurrencyDecimals - places;
    const quint64 scale = PowerOfTen(droppedPlaces);
    // With 2 decimals, 1.2345 is units 12345, giving kept 123 and dropped "45", so it stays 1.23.
    // The text 1.235 drops "50" and becomes 1.24.
    quint64 kept = units / scale;
    const QString dropped
        = (droppedPlaces > 0 ? QString::number(units % scale).rightJustified(droppedPlaces, '0') : QString()) + rest;
    if (RoundsUp(dropped, kept, rounding))
        ++kept;
    // Rounding up can carry kept past what qint64 holds once it is multiplied back by scale.
    if (kept > maxUnits / scale)
        return std::nullopt;
    const auto value = qint64(kept * scale);
    return d->negative ? -value : value;
}

QString CurrToStr(qint64 amount, int decimals, const QString& point)
{
    const int places = std::clamp(decimals, 0, CurrencyDecimals);
    const quint64 scale = PowerOfTen(CurrencyDecimals - places);
    const bool negative = amount < 0;
    // Negating in unsigned arithmetic also gives the magnitude of the least qint64.
    const quint64 magnitude = negative ? 0 - quint64(amount) : quint64(amount);
    // Half away from zero: 12350 with 2 decimals gives 123 plus one, shown as "1.24"; a result of
    // zero is shown without a minus sign.
    const quint64 units = magnitude / scale + (scale > 1 && magnitude % scale * 2 >= scale ? 1 : 0);
    const quint64 one = PowerOfTen(places);
    QString text = QString::number(units / one);
    if (places > 0)
        text += point + QString::number(units % one).rightJustified(places, '0');
    return negative && units != 0 ? '-' + text : text;
}

qint64 GetSumm(const QString& text, const QString& fieldName, TCurrRounding rounding)
{
    // The result stays in ten-thousandths with two places kept: "12,34" gives 123400.
    const auto amount = StrToCurr(text, 2, MaxSummCurrency, rounding);
    if (!amount)
        throw EInputError(FieldMessage("\r\n", fieldName));
    return *amount;
}

double GetQuantity(const QString& text, const QString& fieldName)
{
    const double quantity = StrToFloat(text);
    if (!std::isfinite(quantity) || !(quantity > 0))
        throw EInputError(FieldMessage("\r\n", fieldName));
    return quantity;
}

quint8 GetByte(const QString& text, const QString& fieldName) { return quint8(GetInteger(text, fieldName, 0, 255)); }

qint64 GetInteger(const QString& text, const QString& fieldName, qint64 min, qint64 max)
{
    const qint64 value = StrToInt64(text);
    if (value < min || value > max)
        throw EInputError(FieldMessage(" ", fieldName));
    return value;
}

void CheckIntStr(const QString& text, const QString& fieldName)
{
    if (text.size() > 1024)
        throw EInputError(FieldMessage(" ", fieldName));
}

// Code 0x25 gives 2 * 4096 + 0x30 + 5 = 0x2035, and EncodeTCPPort(0x2035) gives 0x25 back.
quint16 DecodeTCPPort(quint8 code) { return static_cast<quint16>((code >> 4) * 4096 + 0x30 + (code & 0x0F)); }

quint8 EncodeTCPPort(quint16 port) { return static_cast<quint8>(((port >> 12) << 4) | (port & 0x0F)); }

int StrToInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

double StrToFloat(const QString& text)
{
    bool ok = false;
    // The default locale decides the decimal separator here, unlike in StrToCurr.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return value;
}

QString CurrToStr2(qint64 amount) { return CurrToStr(amount, 2, QLocale().decimalPoint()); }

qint64 StrToInt64(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}
