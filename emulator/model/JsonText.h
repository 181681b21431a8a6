#pragma once
// Compact JSON text written straight from values, for what the store writes with every receipt:
// building a QJsonObject tree first and then its text costs more than the receipt itself. The
// text reads back with QJsonDocument as the tree of the same values would.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>
#include <span>
#include <string>

namespace emulator {

class TJsonText {
public:
    TJsonText& BeginObject() { return Open('{'); }
    TJsonText& EndObject() { return Close('}'); }
    TJsonText& BeginArray() { return Open('['); }
    TJsonText& EndArray() { return Close(']'); }
    // The name (ASCII) of the object member whose value comes next.
    TJsonText& Key(const char* name);
    TJsonText& Key(QLatin1StringView name);
    TJsonText& Key(QStringView name);
    TJsonText& Int(qint64 value);
    TJsonText& Bool(bool value);
    TJsonText& String(QStringView value);
    TJsonText& String(QLatin1StringView value);
    // An array of whole numbers, as Int() writes each.
    TJsonText& Ints(std::span<const qint64> values);
    TJsonText& Ints(std::span<const int> values);
    // Any value, written as Qt writes it: arrays and objects item by item, fractions and null
    // through Qt's own writer.
    TJsonText& Value(const QJsonValue& value);
    // A value already in JSON text.
    TJsonText& Raw(const QByteArray& json);
    // Each member of the object (those a later build added, say), through Qt's own writer.
    TJsonText& Members(const QJsonObject& object);
    QByteArray Text() const { return QByteArray(FText.data(), qsizetype(FText.size())); }
    qsizetype Size() const { return qsizetype(FText.size()); }

private:
    TJsonText& Open(char bracket);
    TJsonText& Close(char bracket);
    // After a member's name: its value comes next.
    TJsonText& Colon();
    // Before an array item or a member: the comma that parts it from the one before.
    void Item();
    void Append(const QByteArray& bytes);
    // The units (ASCII, or UTF-8 bytes, or UTF-16) as a JSON string, escaped where JSON needs it;
    // false, with nothing written, at a surrogate of UTF-16, which Qt's UTF-8 is left to make.
    template <class Unit> bool AppendString(const Unit* begin, const Unit* end);
    template <class Number> TJsonText& AppendInts(std::span<const Number> values);

    // A standard string, whose appends are inline: QByteArray's go through its insert, which
    // costs more than the piece a key or a number adds. Copied out once, by Text().
    std::string FText;
    bool FFirst = true; // nothing written yet in the open array or object
    bool FAfterKey = false;
};

} // namespace emulator
