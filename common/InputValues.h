#pragma once
// Input checks of the pages, the one-byte TCP port code and small number helpers.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

// A value the user typed cannot be used; the message names the field.
class EInputError : public std::runtime_error {
public:
    explicit EInputError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Largest amount a field takes, in roubles and as a Currency.
constexpr qint64 MaxSummValue = 10995116277;
constexpr qint64 MaxSummCurrency = MaxSummValue * 10000;

// Amounts are the driver's Currency, int64 ten-thousandths, converted in exact decimal arithmetic:
// never through binary floating point or the process locale.

// How the digits past the kept places round: away from zero when they pass 0.49999 of the last
// kept place, or to the nearest with halves to the even neighbour.
enum class TCurrRounding { PastNearlyHalf, HalfToEven };

// The amount in a text typed with ',' or '.' as the decimal point, blanks in any place and an
// optional exponent, with `decimals` places (0 to 4) kept. Nothing when the text is no number,
// its value before rounding is above `limit`, or its magnitude is beyond Currency.
std::optional<qint64> StrToCurr(const QString& text, int decimals = 4,
    qint64 limit = std::numeric_limits<qint64>::max(), TCurrRounding rounding = TCurrRounding::PastNearlyHalf);
// The amount with `decimals` places (0 to 4), rounded half away from zero, `point` before them.
QString CurrToStr(qint64 amount, int decimals = 2, const QString& point = QStringLiteral("."));

// The one check of an amount field: the amount in kopecks, at most MaxSummValue. Raises
// EInputError naming the field.
qint64 GetSumm(const QString& text, const QString& fieldName, TCurrRounding rounding = TCurrRounding::PastNearlyHalf);
// The one check of a quantity field: a number in the user's locale (the conversion error of
// StrToFloat otherwise), finite and above 0 (EInputError naming the field otherwise).
double GetQuantity(const QString& text, const QString& fieldName);
// "Некорректное значение в поле" and the field's name in double quotes.
QString InvalidFieldMessage(const QString& fieldName);
// The integer of a one-byte field; a value outside 0..255 raises EInputError naming the field
// instead of wrapping, a text that is no integer the conversion error of StrToInt.
quint8 GetByte(const QString& text, const QString& fieldName);
// The integer of a field that holds min..max; a value outside raises EInputError naming the
// field instead of wrapping, a text that is no integer the conversion error of StrToInt64.
qint64 GetInteger(const QString& text, const QString& fieldName, qint64 min, qint64 max);
// Raises EInputError naming the field when the text is longer than 1024 characters.
void CheckIntStr(const QString& text, const QString& fieldName);

// The device's port code: high nibble x and low nibble y stand for the port 0x x03y.
quint16 DecodeTCPPort(quint8 code);
// Keeps the port's top and bottom four bits; the middle eight are dropped.
quint8 EncodeTCPPort(quint16 port);

// The integer in a text, blanks around it allowed; anything else raises std::invalid_argument
// with the conversion error the user sees: "'x' is not a valid integer value".
int StrToInt(const QString& text);
// A number in the user's locale, blanks around it allowed; anything else raises
// std::invalid_argument: "'x' is not a valid floating point value".
double StrToFloat(const QString& text);
// A Currency (ten-thousandths) with two decimals, rounded half away from zero, and the user's
// decimal separator.
QString CurrToStr2(qint64 amount);
qint64 StrToInt64(const QString& text);

inline int Min(int a, int b) { return std::min(a, b); }
inline QString Int64ToStr(qint64 value) { return QString::number(value); }
