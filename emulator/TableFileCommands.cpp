// Table files: all tables exported to a file and imported back.
#include "emulator/CommandTable.h"

#include "emulator/DeviceErrors.h"
#include "emulator/TableFiles.h"
#include "emulator/VirtualDevice.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

namespace emulator {

namespace {

// Needs operator access. QSaveFile writes to a temporary file and replaces the target only on
// commit, so a failed write leaves any earlier file whole; an empty name or failed open or commit
// gives BadParameters.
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

// Needs administrator access. The file is parsed into a copy of the current tables, and the
// device's tables are replaced only when TablesFromCsv returns 0, so a bad file leaves them
// unchanged.
int DoImportTables(TCommandContext& c)
{
    return c.OnDevice(TAccess::Administrator, [&c](TVirtualDevice& d) {
        QFile file(c.Values.FileName);
        if (c.Values.FileName.isEmpty() || !file.open(QIODevice::ReadOnly))
            return Err::BadParameters;
        // std::as_const picks the const Tables overload, so only a copy is made here.
        TDeviceTables tables = std::as_const(d).Tables();
        if (int code = TablesFromCsv(file.readAll(), tables))
            return code;
        d.Tables() = tables;
        return Err::Ok;
    });
}

} // namespace

std::span<const TCommandEntry> TableFileCommands()
{
    static const TCommandEntry entries[] = {
        {M_ExportTables, DoExportTables, ""},
        {M_ImportTables, DoImportTables, ""},
    };
    return entries;
}

} // namespace emulator
