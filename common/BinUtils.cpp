/*
 * Converts between bytes and hex text or little-endian integers. TryHexToStr builds tokens with
 * Trimmed and turns each one into a byte with AppendToken. HexToStr runs the same walk and ignores
 * a failure.
 */
#include "common/BinUtils.h"

#include <algorithm>
#include <cctype>

void SetBit(quint8& value, int bit)
{
    // Bits outside 0..7 are ignored.
    if (bit >= 0 && bit < 8)
        value |= static_cast<quint8>(1u << bit);
}

bool TestBit(qint64 value, int bit)
{
    if (bit < 0 || bit > 63)
        return false;
    return (static_cast<quint64>(value) >> bit) & 1u;
}

QString StrToHex(const QByteArray& data) { return QString::fromLatin1(data.toHex(' ').toUpper()); }

QString StrToHex(const QByteArray& data, bool spaces)
{
    if (!spaces)
        return QString::fromLatin1(data.toHex().toUpper());
    return data.isEmpty() ? QString() : StrToHex(data) + ' ';
}

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

QString Trimmed(const QString& token)
{
    qsizetype begin = 0;
    qsizetype end = token.size();
    while (begin < end && IsBlankOrControl(token[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(token[end - 1]))
        --end;
    return token.mid(begin, end - begin);
}

// Appends the token's low byte; false when the token is not a hex number. Signs are not
// digits: "+1" ends the data as "G4" does.
bool AppendToken(const QString& token, QByteArray& result)
{
    // Only ASCII hex digits pass; checking that the code is below 80h first keeps isxdigit within
    // its defined range.
    const auto isHexDigit = [](QChar c) { return c.unicode() < 0x80 && std::isxdigit(c.unicode()); };
    if (token.isEmpty() || !std::all_of(token.begin(), token.end(), isHexDigit))
        return false;
    const uint value = token.toUInt(nullptr, 16);
    result.append(static_cast<char>(value & 0xFF));
    return true;
}

} // namespace

bool TryHexToStr(const QString& text, QByteArray& data, QString& badPair)
{
    data.clear();
    badPair.clear();
    QString token;
    for (const QChar c : text) {
        // The token grows one character at a time and is flushed when it reaches two characters or
        // meets a blank. "123" gives 12, then 03 at the end; "1 2" gives 01 and 02; "G4" fails
        // with badPair "G4".
        token = Trimmed(token + c);
        if (!token.isEmpty() && (token.size() == 2 || c == u' ')) {
            if (!AppendToken(token, data)) {
                badPair = token;
                return false;
            }
            token.clear();
        }
    }
    if (!token.isEmpty() && !AppendToken(token, data)) {
        badPair = token;
        return false;
    }
    return true;
}

QByteArray HexToStr(const QString& text)
{
    QByteArray result;
    QString badPair;
    TryHexToStr(text, result, badPair);
    return result;
}

qint64 BinToInt(const QByteArray& data, int pos, int count)
{
    // Count must fit from Pos: with 5 bytes, Pos 4 Count 2 reads the last two bytes, while Pos 5
    // Count 2 gives 0.
    if (pos < 1 || pos > data.size() || count < 0 || count > 8 || count > data.size() - pos + 1)
        return 0;
    quint64 result = 0;
    // Reading from the last byte down and shifting left puts the first byte lowest.
    for (int i = count - 1; i >= 0; --i)
        result = (result << 8) | static_cast<quint8>(data[pos - 1 + i]);
    return static_cast<qint64>(result);
}

QByteArray IntToBin(qint64 value, int count)
{
    if (count < 1 || count > 8)
        return {};
    QByteArray result(count, Qt::Uninitialized);
    auto bits = static_cast<quint64>(value);
    for (int i = 0; i < count; ++i, bits >>= 8)
        result[i] = static_cast<char>(bits & 0xFF);
    return result;
}

int DeviceAnswerResult(const QByteArray& answer)
{
    // For example, FF 01 05 gives 5, 10 03 gives 3, FF 01 gives 0, and any one-byte answer gives
    // 0.
    const bool extended = !answer.isEmpty() && quint8(answer[0]) == 0xFF;
    if (answer.size() >= 3)
        return extended ? quint8(answer[2]) : 0;
    if (answer.size() == 2)
        return extended ? 0 : quint8(answer[1]);
    return 0;
}
