#pragma once
// The device's settings tables: a fixed schema of numbered tables, rows and fields, and the
// values the device keeps in them. Numbers are 1-based, as the device counts them.
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace emulator {

struct TFieldDef {
    QString Name;
    bool IsString = false;
    int Size = 1; // bytes of a number, characters of a text
    qint64 Min = 0; // numbers only
    qint64 Max = 255; // numbers only
    QVariant Default; // the factory value of every row unless a row default says otherwise
};

struct TTableDef {
    int Number = 0;
    QString Name;
    int Rows = 1;
    QVector<TFieldDef> Fields;
};

// Every table of the device, numbered 1 to TableCount() without gaps. A model of the alternative
// layout keeps the vending machine's number in table 16 instead of the network settings.
const QVector<TTableDef>& TableSchema(bool altLayout = false);
int TableCount();
// nullptr when the number is not a table of the device.
const TTableDef* FindTable(int table, bool altLayout = false);

class TDeviceTables {
public:
    explicit TDeviceTables(bool altLayout = false);

    bool AltLayout() const { return FAltLayout; }
    // The schema of one of these tables; nullptr beyond the last.
    const TTableDef* Def(int table) const { return FindTable(table, FAltLayout); }

    // Result codes: 0, or NoSuchTable for a table, row or field beyond the last.
    int Read(int table, int row, int field, QVariant& value) const;
    // A number must lie in the field's range and a text fit its size (BadValue otherwise).
    int Write(int table, int row, int field, const QVariant& value);
    int InitTable(int table);
    void InitAll();

    // Typed shortcuts for the device's own use; the cell must exist.
    qint64 Int(int table, int row, int field) const;
    QString Str(int table, int row, int field) const;
    void Set(int table, int row, int field, const QVariant& value);

    // Members a later build added (tables beyond the last) are kept and written back.
    QJsonObject ToJson() const;
    // A cell missing, of another type than its field's or outside the field's range keeps its
    // factory value, so that the tables read back differ from the stored ones where they are wrong.
    void FromJson(const QJsonObject& json);
    bool operator==(const TDeviceTables&) const = default;

private:
    static QVariant FactoryValue(const TTableDef& table, int row, int field);
    bool FAltLayout = false;
    // [table - 1][row - 1][field - 1]
    QVector<QVector<QVector<QVariant>>> FValues;
    QJsonObject FUnknown;
};

} // namespace emulator
