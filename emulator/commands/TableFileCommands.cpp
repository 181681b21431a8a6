// Table files and the table editor: all tables exported to a file and imported back, or edited
// in the virtual KKT's own dialog, lent by the window program (WindowHooks.h). All three are the
// driver's own work over the device's table commands.
#include "emulator/commands/CommandTable.h"

#include "common/FileUtils.h"
#include "emulator/commands/WindowHooks.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/TableFiles.h"
#include "driver/members/Settings.h"
#include "driver/members/Tables.h"

#include <QFile>
#include <QSaveFile>

namespace emulator {

namespace {

// The most a table file may hold: every table of the device many times over.
constexpr qint64 MaxTableFileBytes = 4 * 1024 * 1024;

// A cell whose value changed from what was shown.
struct TCellChange {
    int Table, Row, Field;
    QVariant Value;
};

QList<TCellChange> ChangedCells(const TDeviceTables& shown, const TDeviceTables& edited)
{
    QList<TCellChange> changes;
    for (int t = 1; const TTableDef* def = shown.Def(t); ++t)
        for (int r = 1; r <= def->Rows; ++r)
            for (int f = 1; f <= def->Fields.size(); ++f) {
                QVariant before, after;
                shown.Read(t, r, f, before);
                edited.Read(t, r, f, after);
                if (before != after)
                    changes.append({t, r, f, after});
            }
    return changes;
}

// The driver's side reads and writes the device's tables cell by cell by its table commands, on the
// built-in device as behind the server; the properties the cell commands use are the caller's
// again afterwards.
class TTableCells {
public:
    explicit TTableCells(TCommandContext& c) : FContext(c), FAsked(c.Values), FIntegerLast(c.IntegerWrittenLast()) {}
    ~TTableCells()
    {
        TPropertyValues& v = FContext.Values;
        v.TableNumber = FAsked.TableNumber;
        v.RowNumber = FAsked.RowNumber;
        v.FieldNumber = FAsked.FieldNumber;
        v.TableName = FAsked.TableName;
        v.FieldName = FAsked.FieldName;
        v.FieldType = FAsked.FieldType;
        v.FieldSize = FAsked.FieldSize;
        v.MINValueOfField = FAsked.MINValueOfField;
        v.MAXValueOfField = FAsked.MAXValueOfField;
        v.ValueOfFieldInteger = FAsked.ValueOfFieldInteger;
        v.ValueOfFieldString = FAsked.ValueOfFieldString;
        FContext.SetIntegerWrittenLast(FIntegerLast);
    }
    TTableCells(const TTableCells&) = delete;
    TTableCells& operator=(const TTableCells&) = delete;

    // Every table the device has, as it holds them.
    int Read(TDeviceTables& tables)
    {
        TPropertyValues& v = FContext.Values;
        v.TableNumber = AltLayoutTable;
        if (int code = FContext.RunDeviceCommand(M_GetTableStruct))
            return code;
        const TTableDef* alt = FindTable(AltLayoutTable, true);
        tables = TDeviceTables(alt && v.TableName == alt->Name);
        for (int t = 1; const TTableDef* def = tables.Def(t); ++t)
            for (int r = 1; r <= def->Rows; ++r)
                for (int f = 1; f <= def->Fields.size(); ++f) {
                    v.TableNumber = t;
                    v.RowNumber = r;
                    v.FieldNumber = f;
                    if (int code = FContext.RunDeviceCommand(M_ReadTable))
                        return code;
                    tables.Set(t, r, f,
                        def->Fields[f - 1].IsString ? QVariant(v.ValueOfFieldString)
                                                    : QVariant(qint64(quint32(v.ValueOfFieldInteger))));
                }
        return Err::Ok;
    }

    // The cells of edited that differ from shown, written to the device; the others stay as the
    // device holds them now.
    int WriteChanged(const TDeviceTables& shown, const TDeviceTables& edited)
    {
        TPropertyValues& v = FContext.Values;
        for (const TCellChange& cell : ChangedCells(shown, edited)) {
            v.TableNumber = cell.Table;
            v.RowNumber = cell.Row;
            v.FieldNumber = cell.Field;
            const bool text = shown.Def(cell.Table)->Fields[cell.Field - 1].IsString;
            if (text)
                v.ValueOfFieldString = cell.Value.toString();
            else
                v.ValueOfFieldInteger = qint32(quint32(cell.Value.toLongLong()));
            FContext.SetIntegerWrittenLast(!text);
            if (int code = FContext.RunDeviceCommand(M_WriteTable))
                return code;
        }
        return Err::Ok;
    }

private:
    // The table whose name tells the alternative layout.
    static constexpr int AltLayoutTable = 16;
    TCommandContext& FContext;
    const TPropertyValues FAsked;
    const bool FIntegerLast;
};

int DoExportTables(TCommandContext& c)
{
    TDeviceTables tables;
    if (int code = TTableCells(c).Read(tables))
        return code;
    QSaveFile file(c.Values.FileName);
    if (!file.open(QIODevice::WriteOnly))
        return c.FileError(file);
    file.write(TablesToCsv(tables));
    return file.commit() ? Err::Ok : c.FileError(file);
}

// All lines or none: the file is checked against the tables as the device holds them before a
// cell is written.
int DoImportTables(TCommandContext& c)
{
    QFile file(c.Values.FileName);
    if (!file.open(QIODevice::ReadOnly))
        return c.FileError(file);
    const auto csv = ReadAtMost(file, MaxTableFileBytes);
    if (!csv)
        return c.FileTooLarge(file, MaxTableFileBytes);
    TTableCells cells(c);
    TDeviceTables shown;
    if (int code = cells.Read(shown))
        return code;
    TDeviceTables tables = shown;
    if (int code = TablesFromCsv(*csv, tables))
        return code;
    return cells.WriteChanged(shown, tables);
}

// The dialog edits a copy, so the device is not held while the user types; the edits go in
// when it is accepted, the user's changes only, so what the device changed meanwhile stays. A
// field that refuses its value is checked by the dialog before it is accepted.
int DoShowTablesDlg(TCommandContext& c)
{
    const TWindowHooks* hooks = WindowHooksHere();
    if (!hooks || !hooks->EditTables)
        return Err::NotSupported;
    TTableCells cells(c);
    TDeviceTables tables;
    if (int code = cells.Read(tables))
        return code;
    const TDeviceTables shown = tables;
    const std::optional<int> edited = hooks->EditTables(tables);
    if (!edited)
        return Err::Ok;
    if (*edited)
        return *edited;
    return cells.WriteChanged(shown, tables);
}

} // namespace

std::span<const TCommandEntry> TableFileCommands()
{
    static const TCommandEntry entries[] = {
        {M_ExportTables, DoExportTables, "", TRoad::Driver},
        {M_ImportTables, DoImportTables, "", TRoad::Driver},
        {M_ShowTablesDlg, DoShowTablesDlg, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
