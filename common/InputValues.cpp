#include "common/InputValues.h"

#include "common/LangUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace {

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
    static const QRegularExpression number(
        R"(^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d{1,4}))?$)");
    const auto m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    TDecimal d;
    d.negative = m.captured(1) == "-";
    d.digits = m.captured(2) + m.captured(3);
    d.exponent = m.captured(4).toInt() - int(m.captured(3).size());
    return d;
}

// 922337203685477 is the Currency limit in kopecks.
constexpr int MaxKopeckDigits = 15;

} // namespace

QString InvalidFieldMessage(const QString& fieldName)
{
    return FieldMessage(" ", fieldName);
}

// Exact decimal arithmetic instead of binary floating point: the value in kopecks is split into
// its whole part and its fraction, and a fraction above 0.49999 rounds away from zero.
qint64 GetSumm(const QString& text, const QString& fieldName)
{
    QString normal = text;
    normal.replace(',', '.').remove(' ');
    const auto d = ParseDecimal(normal);
    if (!d)
        throw EInputError(FieldMessage("\r\n", fieldName));

    const int shift = d->exponent + 2;
    QString whole;
    QString fraction;
    if (shift >= 0) {
        whole = d->digits + QString(std::min(shift, 100), '0');
    } else if (-shift < d->digits.size()) {
        whole = d->digits.left(d->digits.size() + shift);
        fraction = d->digits.mid(d->digits.size() + shift);
    } else {
        fraction = QString(-shift - d->digits.size(), '0') + d->digits;
    }
    while (whole.startsWith('0'))
        whole.remove(0, 1);
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (whole.size() > MaxKopeckDigits)
        throw EInputError(FieldMessage("\r\n", fieldName));

    qint64 kopecks = whole.isEmpty() ? 0 : whole.toLongLong();
    const qint64 maxKopecks = MaxSummValue * 100;
    if (!d->negative && (kopecks > maxKopecks || (kopecks == maxKopecks && !fraction.isEmpty())))
        throw EInputError(FieldMessage("\r\n", fieldName));
    const QString half = QStringLiteral("49999");
    const int width = int(std::max(fraction.size(), half.size()));
    if (fraction.leftJustified(width, '0') > half.leftJustified(width, '0'))
        ++kopecks;
    return (d->negative ? -kopecks : kopecks) * 100;
}

quint8 GetByte(const QString& text, const QString& fieldName)
{
    const int value = StrToInt(text);
    if (value < 0 || value > 255)
        throw EInputError(FieldMessage(" ", fieldName));
    return quint8(value);
}

void CheckIntStr(const QString& text, const QString& fieldName)
{
    if (text.size() > 1024)
        throw EInputError(FieldMessage(" ", fieldName));
}

quint16 DecodeTCPPort(quint8 code)
{
    return static_cast<quint16>((code >> 4) * 4096 + 0x30 + (code & 0x0F));
}

quint8 EncodeTCPPort(quint16 port)
{
    return static_cast<quint8>(((port >> 12) << 4) | (port & 0x0F));
}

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
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return value;
}

qint64 StrToCurr(const QString& text)
{
    return std::llround(StrToFloat(text) * 10000.0);
}

QString CurrToStr2(qint64 amount)
{
    const bool negative = amount < 0;
    const quint64 cents = ((negative ? 0 - quint64(amount) : quint64(amount)) + 50) / 100;
    const QString fraction = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return (negative && cents != 0 ? QStringLiteral("-") : QString()) + QString::number(cents / 100)
           + QLocale().decimalPoint() + fraction;
}

qint64 StrToInt64(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}
