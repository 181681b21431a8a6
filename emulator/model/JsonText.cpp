#include "emulator/model/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace emulator {

namespace {

// The compact text of the container without its brackets.
QByteArray Inner(const QByteArray& text) { return text.mid(1, text.size() - 2); }

} // namespace

void TJsonText::Item()
{
    if (FAfterKey)
        FAfterKey = false;
    else if (!FFirst)
        FText += ',';
    FFirst = false;
}

TJsonText& TJsonText::Open(char bracket)
{
    Item();
    FText += bracket;
    FFirst = true;
    return *this;
}

TJsonText& TJsonText::Close(char bracket)
{
    FText += bracket;
    FFirst = false;
    return *this;
}

TJsonText& TJsonText::Key(const char* name) { return Key(QLatin1StringView(name)); }

TJsonText& TJsonText::Key(QLatin1StringView name)
{
    // A short name of plain characters, as the code names its members, goes in with its quotes
    // and colon at once: a document has dozens of them.
    char quoted[64];
    const qsizetype length = name.size();
    bool plain = length + 3 <= qsizetype(sizeof quoted);
    for (qsizetype i = 0; plain && i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[i].toLatin1());
        plain = c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
    }
    if (!plain)
        return String(name).Colon();
    Item();
    quoted[0] = '"';
    std::memcpy(quoted + 1, name.data(), size_t(length));
    quoted[length + 1] = '"';
    quoted[length + 2] = ':';
    FText.append(quoted, size_t(length + 3));
    FAfterKey = true;
    return *this;
}

TJsonText& TJsonText::Key(QStringView name) { return String(name).Colon(); }

void TJsonText::Append(const QByteArray& bytes) { FText.append(bytes.constData(), size_t(bytes.size())); }

TJsonText& TJsonText::Colon()
{
    FText += ':';
    FAfterKey = true;
    return *this;
}

TJsonText& TJsonText::Int(qint64 value)
{
    Item();
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    FText.append(digits, size_t(end - digits));
    return *this;
}

template <class Number> TJsonText& TJsonText::AppendInts(std::span<const Number> values)
{
    // Written into a buffer on the stack and appended a piece at a time: room made in the string
    // itself would be filled first, and the registers are a thousand numbers, most of them 0.
    constexpr size_t Longest = 21; // "-9223372036854775808" and a comma
    char piece[1024];
    char* const full = piece + sizeof piece - Longest;
    char* out = piece;
    BeginArray();
    for (const Number value : values) {
        if (out > full) {
            FText.append(piece, size_t(out - piece));
            out = piece;
        }
        if (value == 0)
            *out++ = '0';
        else
            out = std::to_chars(out, out + Longest, qint64(value)).ptr;
        *out++ = ',';
    }
    if (!values.empty())
        --out; // the last comma
    FText.append(piece, size_t(out - piece));
    return EndArray();
}

TJsonText& TJsonText::Ints(std::span<const qint64> values) { return AppendInts(values); }

TJsonText& TJsonText::Ints(std::span<const int> values) { return AppendInts(values); }

TJsonText& TJsonText::Bool(bool value)
{
    Item();
    FText += value ? "true" : "false";
    return *this;
}

TJsonText& TJsonText::String(QStringView value)
{
    // Written unit by unit, UTF-8 made on the way (the device's texts are Cyrillic); a text with
    // surrogates goes through Qt's UTF-8, which knows what to make of a lone one.
    if (!AppendString(value.utf16(), value.utf16() + value.size())) {
        const QByteArray utf8 = value.toUtf8();
        AppendString(utf8.constData(), utf8.constData() + utf8.size());
    }
    return *this;
}

TJsonText& TJsonText::String(QLatin1StringView value)
{
    // Latin-1 above 7Fh is not UTF-8 as it stands.
    for (const char c : value)
        if (static_cast<unsigned char>(c) >= 0x80)
            return String(QString(value));
    AppendString(value.data(), value.data() + value.size());
    return *this;
}

template <class Unit> bool TJsonText::AppendString(const Unit* begin, const Unit* end)
{
    static const char Hex[] = "0123456789abcdef";
    const size_t before = FText.size();
    const bool first = FFirst;
    const bool afterKey = FAfterKey;
    Item();
    // Written into room for the longest escapes, then cut to what was written.
    const size_t start = FText.size();
    FText.resize(start + 2 + 6 * size_t(end - begin));
    char* out = FText.data() + start;
    *out++ = '"';
    for (const Unit* p = begin; p != end; ++p) {
        const auto c = static_cast<std::make_unsigned_t<Unit>>(*p);
        if constexpr (sizeof(Unit) == 2) {
            if (c >= 0x800) {
                if (c >= 0xD800 && c < 0xE000) {
                    FText.resize(before);
                    FFirst = first;
                    FAfterKey = afterKey;
                    return false;
                }
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
                continue;
            }
            if (c >= 0x80) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
                continue;
            }
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            *out++ = char(c);
            continue;
        }
        *out++ = '\\';
        switch (c) {
        case '"':
        case '\\':
            *out++ = char(c);
            break;
        case '\b':
            *out++ = 'b';
            break;
        case '\f':
            *out++ = 'f';
            break;
        case '\n':
            *out++ = 'n';
            break;
        case '\r':
            *out++ = 'r';
            break;
        case '\t':
            *out++ = 't';
            break;
        default:
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = Hex[c >> 4];
            *out++ = Hex[c & 0xF];
        }
    }
    *out++ = '"';
    FText.resize(size_t(out - FText.data()));
    return true;
}

TJsonText& TJsonText::Value(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return Bool(value.toBool());
    case QJsonValue::String:
        return String(value.toString());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        const qint64 whole = value.toInteger();
        if (double(whole) == number && !std::signbit(number))
            return Int(whole);
        break;
    }
    case QJsonValue::Array: {
        BeginArray();
        for (const QJsonValue& item : value.toArray())
            Value(item);
        return EndArray();
    }
    case QJsonValue::Object: {
        // Members in the object's own order, the order Qt writes them in.
        const QJsonObject object = value.toObject();
        BeginObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            Key(it.key()).Value(it.value());
        return EndObject();
    }
    default:
        break;
    }
    Item();
    Append(Inner(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)));
    return *this;
}

TJsonText& TJsonText::Raw(const QByteArray& json)
{
    Item();
    Append(json);
    return *this;
}

TJsonText& TJsonText::Members(const QJsonObject& object)
{
    if (object.isEmpty())
        return *this;
    Item();
    Append(Inner(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    return *this;
}

} // namespace emulator
