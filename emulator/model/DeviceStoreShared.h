#pragma once
// What the store's files share inside it: SQLite's functions, the statements of its cache and
// the reading of a part's JSON.
#include "emulator/model/DeviceStore.h"
#include "platform/LibraryAtFirstUse.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QVector>
#include <sqlite3.h>

namespace emulator {

// SQLite is loaded when the first store opens, not at every start of a program: most starts show
// a window long before any device is reached, and some never reach one.
struct TSqlite {
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_backup_finish)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_backup_init)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_backup_step)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_bind_blob)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_bind_int64)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_busy_timeout)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_changes)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_clear_bindings)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_close_v2)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_db_config)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_column_blob)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_column_bytes)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_column_int64)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_errmsg)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_exec)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_extended_errcode)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_extended_result_codes)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_file_control)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_finalize)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_get_autocommit)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_open_v2)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_prepare_v3)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_reset)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_step)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_system_errno)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_wal_checkpoint_v2)
    KKT_LIBRARY_FUNCTION(KKT_SQLITE_SONAME, sqlite3_wal_hook)
};

inline const TSqlite& Sqlite() { return platform::LibraryFunctions<TSqlite>(); }

class TVirtualDevice;

// Results that mean the file holds no sound database, whatever the disk and folder allow.
inline bool DamageResult(int code)
{
    return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB || code == SQLITE_IOERR_SHORT_READ;
}

// The first layout whose tape keeps each command's lines (the column lines, its printed form drawn
// from them) and from which the latest lines are read back: no part of the journal's own. A row
// of an earlier layout keeps its printed form (text) alone. A row with lines and an empty text
// begins the journal (a device put in, a store upgraded, a journal cleared): its lines are the
// latest ones of before, printed on the tape already.
constexpr int LayoutOfTapeLines = 5;

// The first layout whose state keeps its configuration in a part of its own, "config": it changes
// only when the device is set up, and the rest of the state then fits a row of one page.
constexpr int LayoutOfConfigPart = 5;

inline bool InConfigPart(const QString& member, int layout)
{
    return layout >= LayoutOfConfigPart && member == QLatin1String("config");
}

// Whether a store of the layout keeps the journal in a part of its own.
inline bool KeepsJournalPart(int layout) { return layout < LayoutOfTapeLines; }

// The parts that grow with a document (the open receipt, the journal, the last document's lines)
// are kept in pieces of the store's layout's size (TDeviceStore::PieceBytes), named "receipt",
// "receipt.1", ...; the last is shorter than a whole piece (empty when the part fills its pieces).
// A line added to a long receipt changes the pieces where the part changed, not the whole. An
// earlier layout's part is one of any size, read as its first piece and its last.
inline QByteArray PieceName(const char* part, qsizetype index)
{
    return index == 0 ? QByteArray(part) : part + ('.' + QByteArray::number(index));
}

// Whether the text is one JSON object; json holds it when it is.
bool ParseObject(const QByteArray& text, QJsonObject& json);
// The device's state members' values, in StateMembers' order.
QVector<QJsonValue> MemberValues(const TVirtualDevice& device);

// A statement of the store's cache, reset for its next use when it goes out of scope.
class TDeviceStore::TQuery {
public:
    TQuery(TDeviceStore& store, const char* sql) : FStatement(store.Prepared(sql)) {}
    ~TQuery() { Reset(); }
    bool Ok() const { return FStatement != nullptr; }
    TQuery& Bind(int index, qint64 value)
    {
        Sqlite().sqlite3_bind_int64(FStatement, index, value);
        return *this;
    }
    TQuery& Bind(int index, const QByteArray& value)
    {
        Sqlite().sqlite3_bind_blob(FStatement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE, or an error code.
    int Step() { return FStatement ? Sqlite().sqlite3_step(FStatement) : SQLITE_ERROR; }
    bool Run() { return Step() == SQLITE_DONE; }
    void Reset()
    {
        if (!FStatement)
            return;
        Sqlite().sqlite3_reset(FStatement);
        Sqlite().sqlite3_clear_bindings(FStatement);
    }
    qint64 Int(int column) const { return Sqlite().sqlite3_column_int64(FStatement, column); }
    QByteArray Bytes(int column) const
    {
        const auto* data = static_cast<const char*>(Sqlite().sqlite3_column_blob(FStatement, column));
        return QByteArray(data, Sqlite().sqlite3_column_bytes(FStatement, column));
    }

private:
    sqlite3_stmt* FStatement = nullptr;
};

} // namespace emulator
