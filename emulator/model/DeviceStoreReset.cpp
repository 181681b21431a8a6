// The reset of a damaged store: one write transaction that copies the database aside and fills
// it anew, so that no program ever meets half of it, nor a journal apart from its database.
#include "emulator/model/DeviceStore.h"

#include "emulator/model/DeviceStoreShared.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <atomic>

namespace emulator {

namespace {

std::atomic<TDeviceStore::TResetStepHook> ResetStepHook{nullptr};

void Step(const char* name)
{
    if (const TDeviceStore::TResetStepHook hook = ResetStepHook)
        hook(name);
}

} // namespace

void TDeviceStore::SetResetStepHook(TResetStepHook hook) { ResetStepHook = hook; }

bool TDeviceStore::CopyTo(const QString& path)
{
    // The copy is private from its first byte, as the store is.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(file.errorString());
    file.close();
    // Read through a connection of its own: the one holding the write lock cannot be copied from,
    // and what another reads is what the lock holds, since no other program can commit meanwhile.
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    int result = Sqlite().sqlite3_open_v2(QFile::encodeName(FPath).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (result == SQLITE_OK)
        result = Sqlite().sqlite3_open_v2(QFile::encodeName(path).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK) {
        Sqlite().sqlite3_db_config(source, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Sqlite().sqlite3_busy_timeout(source, BusyWaitMs());
        // Page by page, as they are: the damage goes aside with the rest.
        sqlite3_backup* backup = Sqlite().sqlite3_backup_init(copy, "main", source, "main");
        result = backup ? Sqlite().sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        if (backup && Sqlite().sqlite3_backup_finish(backup) != SQLITE_OK && result == SQLITE_DONE)
            result = SQLITE_ERROR;
    }
    const bool copied = result == SQLITE_DONE;
    if (DamageResult(result))
        FContentsDamaged = true;
    const QString reason = QString::fromUtf8(Sqlite().sqlite3_errmsg(copy ? copy : source));
    Sqlite().sqlite3_close_v2(copy);
    Sqlite().sqlite3_close_v2(source);
    if (copied)
        return true;
    QFile::remove(path);
    return Fail(QStringLiteral("cannot copy the store to %1: %2").arg(path, reason));
}

bool TDeviceStore::ResetInPlace(const QString& path, const QString& aside, const QVector<TVirtualDevice*>& initial)
{
    FBusy = false;
    FDamagedIds.clear();
    FEarlierDocumentsDamagedIds.clear();
    FContentsDamaged = false;
    if (!FDb) {
        // An emptied file is no database any program could have open: it is set aside as it is.
        if (QFileInfo(path).size() == 0) {
            FContentsDamaged = true;
            return Fail(QStringLiteral("the file is empty"));
        }
        FPath = path;
        bool checkNeeded = true;
        if (QString reason; !FJournal.Claim(path, checkNeeded, reason))
            return Fail(reason);
        const bool opened = OpenAt(path, true);
        // Not checked here: the reset is for a store whose check may fail.
        if (QString reason; !FJournal.Settle(!checkNeeded, reason) && opened) {
            Close();
            return Fail(reason);
        }
        if (!opened)
            return false;
    }
    if (!Begin())
        return false;
    Step("locked");
    if (!CopyTo(aside)) {
        Rollback();
        return false;
    }
    Step("copied");
    const bool reset = Exec("DROP TABLE IF EXISTS devices; DROP TABLE IF EXISTS parts; "
                            "DROP TABLE IF EXISTS documents; DROP TABLE IF EXISTS tape")
        || Failed("reset");
    if (reset)
        Step("emptied");
    // The new rows' revisions are none the old ones had: a program that read a device of the old
    // store reads it again.
    if (reset && Fill(initial, QDateTime::currentMSecsSinceEpoch())) {
        Step("filled");
        if (Commit()) {
            Step("committed");
            return true;
        }
    }
    Rollback();
    QFile::remove(aside);
    return false;
}

} // namespace emulator
