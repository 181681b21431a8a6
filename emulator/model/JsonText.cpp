#include "emulator/model/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>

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

TJsonText& TJsonText::Key(const char* name)
{
    String(QLatin1StringView(name));
    FText += ':';
    FAfterKey = true;
    return *this;
}

TJsonText& TJsonText::Int(qint64 value)
{
    Item();
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    FText.append(digits, end - digits);
    return *this;
}

TJsonText& TJsonText::Bool(bool value)
{
    Item();
    FText += value ? "true" : "false";
    return *this;
}

TJsonText& TJsonText::String(QStringView value)
{
    Item();
    const QByteArray utf8 = value.toUtf8();
    AppendEscaped(utf8.constData(), utf8.constData() + utf8.size());
    return *this;
}

TJsonText& TJsonText::String(QLatin1StringView value)
{
    // Latin-1 above 7Fh is not UTF-8 as it stands.
    for (const char c : value)
        if (static_cast<unsigned char>(c) >= 0x80)
            return String(QString(value));
    Item();
    AppendEscaped(value.data(), value.data() + value.size());
    return *this;
}

void TJsonText::AppendEscaped(const char* begin, const char* end)
{
    static const char Hex[] = "0123456789abcdef";
    FText += '"';
    const char* plain = begin;
    for (const char* p = begin; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        FText.append(plain, p - plain);
        plain = p + 1;
        switch (c) {
        case '"':
            FText += "\\\"";
            break;
        case '\\':
            FText += "\\\\";
            break;
        case '\b':
            FText += "\\b";
            break;
        case '\f':
            FText += "\\f";
            break;
        case '\n':
            FText += "\\n";
            break;
        case '\r':
            FText += "\\r";
            break;
        case '\t':
            FText += "\\t";
            break;
        default: {
            const char escaped[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xF]};
            FText.append(escaped, sizeof escaped);
        }
        }
    }
    FText.append(plain, end - plain);
    FText += '"';
}

TJsonText& TJsonText::Value(const QJsonValue& value)
{
    Item();
    FText += Inner(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return *this;
}

TJsonText& TJsonText::Raw(const QByteArray& json)
{
    Item();
    FText += json;
    return *this;
}

TJsonText& TJsonText::Members(const QJsonObject& object)
{
    if (object.isEmpty())
        return *this;
    Item();
    FText += Inner(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return *this;
}

} // namespace emulator
