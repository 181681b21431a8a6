#pragma once
// Input checks of the pages, the one-byte TCP port code and small number helpers.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <stdexcept>

// A value the user typed cannot be used; the message names the field.
class EInputError : public std::runtime_error {
public:
    explicit EInputError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Largest amount a field takes.
constexpr qint64 MaxSummValue = 10995116277;

// Parses an amount typed with ',' or '.' and blanks in any place, rounded to kopecks; the
// result is the driver's Currency, in ten-thousandths. Raises EInputError naming the field.
qint64 GetSumm(const QString& text, const QString& fieldName);
// "Некорректное значение в поле" and the field's name in double quotes.
QString InvalidFieldMessage(const QString& fieldName);
// The integer of a one-byte field; a value outside 0..255 raises EInputError naming the field
// instead of wrapping, a text that is no integer the conversion error of StrToInt.
quint8 GetByte(const QString& text, const QString& fieldName);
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
// The same as a Currency (ten-thousandths), rounded to four decimals.
qint64 StrToCurr(const QString& text);
qint64 StrToInt64(const QString& text);

inline int Min(int a, int b) { return std::min(a, b); }
inline QString Int64ToStr(qint64 value) { return QString::number(value); }
