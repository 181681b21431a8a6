/*
 * Converts between QString and the two single-byte code pages through 128-entry tables for the
 * upper half; bytes below 80h are ASCII and map to themselves in both directions. Each TCodePage
 * keeps a reference to its table and builds a reverse map from character to byte. The two pages
 * are created once, on first use, as function-local statics. The remaining helpers pad text,
 * format hex and strip line breaks.
 */
#include "common/StringUtils.h"

#include <array>
#include <unordered_map>

namespace {

using TUpperHalf = std::array<char16_t, 128>;

// Unicode of bytes 80h..FFh. CP1251 has no character at 98h; it decodes to U+0098 so
// that no byte is lost.
// clang-format off
constexpr TUpperHalf CP1251Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

// clang-format off
constexpr TUpperHalf CP866Upper = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};
// clang-format on

class TCodePage {
public:
    // The table is held by reference and must outlive the page; the namespace-level constexpr
    // tables do.
    explicit TCodePage(const TUpperHalf& upper) : FUpper(upper)
    {
        // emplace does not overwrite, so if a character appeared twice, the lower byte would be
        // kept.
        for (int i = 0; i < 128; ++i)
            FReverse.emplace(upper[i], static_cast<char>(0x80 + i));
    }

    QString Decode(const QByteArray& data) const
    {
        // One character is produced per byte, so the result has exactly the input's length.
        QString result(data.size(), Qt::Uninitialized);
        QChar* out = result.data();
        for (const char c : data) {
            const auto b = static_cast<quint8>(c);
            *out++ = QChar(b < 0x80 ? char16_t(b) : FUpper[b - 0x80]);
        }
        return result;
    }

    QByteArray Encode(const QString& text) const
    {
        // One byte for each unit, written in place: every printed line comes through here.
        QByteArray result(text.size(), Qt::Uninitialized);
        char* out = result.data();
        for (const QChar c : text)
            *out++ = EncodeChar(c.unicode());
        return result;
    }

    // '?' when the character is missing from the code page.
    char EncodeChar(char16_t c) const
    {
        // ASCII passes through without a lookup.
        if (c < 0x80)
            return static_cast<char>(c);
        const auto it = FReverse.find(c);
        return it == FReverse.end() ? '?' : it->second;
    }

    char16_t DecodeByte(quint8 b) const { return b < 0x80 ? char16_t(b) : FUpper[b - 0x80]; }

private:
    const TUpperHalf& FUpper;
    std::unordered_map<char16_t, char> FReverse;
};

const TCodePage& CP1251()
{
    static const TCodePage page(CP1251Upper);
    return page;
}

const TCodePage& CP866()
{
    static const TCodePage page(CP866Upper);
    return page;
}

} // namespace

QByteArray EncodeCP1251(const QString& text) { return CP1251().Encode(text); }
QString DecodeCP1251(const QByteArray& data) { return CP1251().Decode(data); }
QByteArray EncodeCP866(const QString& text) { return CP866().Encode(text); }
QString DecodeCP866(const QByteArray& data) { return CP866().Decode(data); }

QString FirstCharOutsideCP1251(const QString& text)
{
    // The loop steps one code point at a time: a high surrogate followed by another unit is taken
    // as a pair of two units.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // A character without a counterpart encodes to '?', which decodes to "?" and so differs
        // from the character; a real '?' round-trips and is not reported.
        if (DecodeCP1251(EncodeCP1251(character)) != character)
            return character;
        i += length;
    }
    return {};
}

// The conversion goes through Unicode: the CP866 byte is decoded, then encoded in CP1251, and
// bytes below 80h stay as they are.
quint8 Char866To1251(quint8 c) { return static_cast<quint8>(CP1251().EncodeChar(CP866().DecodeByte(c))); }

QByteArray Str866To1251(const QByteArray& data)
{
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        result[i] = static_cast<char>(Char866To1251(static_cast<quint8>(data[i])));
    return result;
}

QString AddLeadingZeros(const QString& text, int width)
{
    // A width of zero or less gives an empty text; otherwise the left part is kept: ("12345", 3)
    // gives "123" and ("7", 3) gives "007".
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.left(width);
    return QString(width - text.size(), u'0') + text;
}

QString IntToHex(int value, int digits)
{
    // The cast shows a negative value as its 32-bit two's complement: (-1, 2) gives "FFFFFFFF",
    // since digits is only a minimum.
    return QStringLiteral("%1").arg(static_cast<uint>(value), digits, 16, QLatin1Char('0')).toUpper();
}

QString SuffixedHex(int value, int digits) { return IntToHex(value, digits) + QLatin1Char('h'); }

QString HexAndText(int value, int digits, const QString& text)
{
    return QStringLiteral("%1, %2").arg(SuffixedHex(value, digits), text);
}

// (10, 2) gives "0Ah, 10".
QString HexAndNumber(int value, int digits) { return HexAndText(value, digits, QString::number(value)); }

QString RemoveLineBreaks(QString text)
{
    // Removing CR and LF separately also covers CR LF pairs.
    text.remove(u'\r');
    text.remove(u'\n');
    text.remove(QChar::LineSeparator);
    text.remove(QChar::ParagraphSeparator);
    return text;
}
