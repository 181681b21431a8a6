// Table files and the table editor: all tables exported to a file and imported back, or edited
// in the virtual KKT's own dialog, lent by the window program (WindowHooks.h).
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/WindowHooks.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/TableFiles.h"
#include "emulator/model/VirtualDevice.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

namespace emulator {

namespace {

int DoExportTables(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        QSaveFile file(c.Values.FileName);
        if (c.Values.FileName.isEmpty() || !file.open(QIODevice::WriteOnly))
            return Err::BadParameters;
        file.write(TablesToCsv(std::as_const(d).Tables()));
        return file.commit() ? Err::Ok : Err::BadParameters;
    });
}

int DoImportTables(TCommandContext& c)
{
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) {
        QFile file(c.Values.FileName);
        if (c.Values.FileName.isEmpty() || !file.open(QIODevice::ReadOnly))
            return Err::BadParameters;
        TDeviceTables tables = std::as_const(d).Tables();
        if (int code = TablesFromCsv(file.readAll(), tables))
            return code;
        d.Tables() = tables;
        return Err::Ok;
    });
}

// The device's tables with the cells the user changed from what the dialog showed; the others
// stay as the device holds them now.
TDeviceTables ChangedCells(const TDeviceTables& shown, const TDeviceTables& edited, TDeviceTables current)
{
    for (int t = 1; const TTableDef* def = shown.Def(t); ++t)
        for (int r = 1; r <= def->Rows; ++r)
            for (int f = 1; f <= def->Fields.size(); ++f) {
                QVariant before, after;
                shown.Read(t, r, f, before);
                edited.Read(t, r, f, after);
                if (before != after)
                    current.Set(t, r, f, after);
            }
    return current;
}

// The dialog edits a copy, so the device is not held while the user types; the edits go in
// when it is accepted, all of them or, when a field refuses its value, none; the user's changes
// only, so what the device changed meanwhile stays.
int DoShowTablesDlg(TCommandContext& c)
{
    const TWindowHooks* hooks = WindowHooksHere();
    if (!hooks || !hooks->EditTables)
        return Err::NotSupported;
    TDeviceTables tables;
    if (int code = c.OnDevice(TAccess::Administrator, [&tables](TVirtualDevice& d) {
            tables = std::as_const(d).Tables();
            return Err::Ok;
        }))
        return code;
    const TDeviceTables shown = tables;
    const std::optional<int> edited = hooks->EditTables(tables);
    if (!edited)
        return Err::Ok;
    if (*edited)
        return *edited;
    return c.OnDevice(TAccess::Administrator, [&tables, &shown](TVirtualDevice& d) {
        d.Tables() = ChangedCells(shown, tables, std::as_const(d).Tables());
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> TableFileCommands()
{
    static const TCommandEntry entries[] = {
        {M_ExportTables, DoExportTables, ""},
        {M_ImportTables, DoImportTables, ""},
        {M_ShowTablesDlg, DoShowTablesDlg, ""},
    };
    return entries;
}

} // namespace emulator
