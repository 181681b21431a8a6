// Table commands: reading and writing fields, the tables' structure, initialising the tables.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Tables.h"

#include <utility>

namespace emulator {

namespace {

// FieldType takes IsString. String fields report 0 as both limits. Max passes through quint32 to
// qint32, so a maximum of 4294967295 shows as -1.
void PutField(TPropertyValues& v, const TFieldDef& field)
{
    v.FieldName = field.Name;
    v.FieldType = field.IsString;
    v.FieldSize = field.Size;
    v.MINValueOfField = field.IsString ? 0 : qint32(field.Min);
    v.MAXValueOfField = field.IsString ? 0 : qint32(quint32(field.Max));
}

void PutValue(TPropertyValues& v, const TFieldDef& field, const QVariant& value)
{
    if (field.IsString) {
        v.ValueOfFieldString = value.toString();
    } else {
        // The integer property keeps the low 32 bits as signed while the string keeps the full
        // number. For example, 4294967295 gives -1 and "4294967295".
        v.ValueOfFieldInteger = qint32(quint32(value.toLongLong()));
        v.ValueOfFieldString = QString::number(value.toLongLong());
    }
}

// Fields are numbered from 1. Field 0, a field past the table's count, or an unknown table gives
// nullptr.
const TFieldDef* FieldOf(const TDeviceTables& tables, int table, int field)
{
    const TTableDef* def = tables.Def(table);
    if (!def || field < 1 || field > def->Fields.size())
        return nullptr;
    return &def->Fields[field - 1];
}

int DoReadTable(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        QVariant value;
        // Read's error is returned first; the FieldOf result below is dereferenced unchecked on
        // the basis that a successful Read means the table and field exist.
        if (int code
            = std::as_const(d).Tables().Read(c.Values.TableNumber, c.Values.RowNumber, c.Values.FieldNumber, value))
            return code;
        const TFieldDef& field = *FieldOf(std::as_const(d).Tables(), c.Values.TableNumber, c.Values.FieldNumber);
        PutField(c.Values, field);
        // The table name is filled only on success, after the field properties.
        c.Values.TableName = std::as_const(d).Tables().Def(c.Values.TableNumber)->Name;
        PutValue(c.Values, field, value);
        return Err::Ok;
    });
}

int DoWriteTable(TCommandContext& c)
{
    // An unknown table or field gives NoSuchTable before any value is built.
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) {
        const TFieldDef* field = FieldOf(std::as_const(d).Tables(), c.Values.TableNumber, c.Values.FieldNumber);
        if (!field)
            return Err::NoSuchTable;
        QVariant value;
        // A string field takes the string property. An integer field takes ValueOfFieldInteger if
        // the caller set it last, and otherwise parses the string.
        if (field->IsString) {
            value = c.Values.ValueOfFieldString;
        } else if (c.IntegerWrittenLast()) {
            qint64 number = c.Values.ValueOfFieldInteger;
            // For example, -1 written to a 4-byte field becomes 4294967295.
            if (number < 0 && field->Size == 4)
                number += 0x100000000LL; // the caller's Integer carries an unsigned 32-bit field
            value = number;
        } else {
            bool ok = false;
            // Surrounding spaces are ignored, so " 12 " gives 12, while "abc" gives BadValue and
            // nothing is written.
            const qint64 number = c.Values.ValueOfFieldString.trimmed().toLongLong(&ok);
            if (!ok)
                return Err::BadValue;
            value = number;
        }
        // A refused write returns the device's code and leaves the field properties as the caller
        // set them.
        if (int code = d.Tables().Write(c.Values.TableNumber, c.Values.RowNumber, c.Values.FieldNumber, value))
            return code;
        // The device answers with the field and the value it now holds.
        PutField(c.Values, *field);
        PutValue(c.Values, *field, value);
        return Err::Ok;
    });
}

int DoGetTableStruct(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TTableDef* def = std::as_const(d).Tables().Def(c.Values.TableNumber);
        if (!def)
            return Err::NoSuchTable;
        c.Values.TableName = def->Name;
        // RowNumber and FieldNumber are reused to carry the table's row and field counts.
        c.Values.RowNumber = def->Rows;
        c.Values.FieldNumber = int(def->Fields.size());
        return Err::Ok;
    });
}

int DoGetFieldStruct(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const TFieldDef* field = FieldOf(std::as_const(d).Tables(), c.Values.TableNumber, c.Values.FieldNumber);
        if (!field)
            return Err::NoSuchTable;
        PutField(c.Values, *field);
        return Err::Ok;
    });
}

int DoInitTable(TCommandContext& c)
{
    return c.OnDevice(TAccess::Administrator, [](TVirtualDevice& d) {
        // InitTables gives no result, so this always answers Ok.
        d.InitTables();
        return Err::Ok;
    });
}

int DoResetSettings(TCommandContext& c)
{
    // The device's technological reset decides the result; administrator access is asked for.
    return c.OnDevice(TAccess::Administrator, [](TVirtualDevice& d) { return d.TechnologicalReset(); });
}

} // namespace

std::span<const TCommandEntry> TableCommands()
{
    // The third field is the device command code in hex.
    static const TCommandEntry entries[] = {
        {M_ReadTable, DoReadTable, "1F"},
        {M_WriteTable, DoWriteTable, "1E"},
        {M_GetTableStruct, DoGetTableStruct, "2D"},
        {M_GetFieldStruct, DoGetFieldStruct, "2E"},
        {M_InitTable, DoInitTable, "24"},
        {M_ResetSettings, DoResetSettings, "16"},
    };
    return entries;
}

} // namespace emulator
