#include "emulator/model/DeviceStore.h"

#include "emulator/model/DeviceStoreShared.h"
#include "emulator/model/JsonText.h"
#include "emulator/model/StoreJournal.h"
#include "emulator/model/StoredJson.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/UserFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>
#include <QtDebug>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <unistd.h>
#include <utility>

namespace emulator {

namespace {

// Another process's command is short: a writer waits this long for its turn.
std::atomic<int> BusyWait{TDeviceStore::DefaultBusyWaitMs};
// The journal is folded into the database once it holds as many pages as the database, and at
// this size (4 MB, where SQLite folds by itself) of a smaller one, so that it stays near the
// database's size. Each fold waits for two syncs of the disk: a smaller floor costs a busy disk's
// commands their speed (1 MB: about 40 folds a batch of 200 receipts, a tenth of its time).
constexpr sqlite3_int64 MinJournalBytes = 4 << 20;
// A store being made is moved into place within moments; one older than this was left by a
// process killed while making it.
constexpr int LeftoverAgeSeconds = 60;

const char* const Schema = R"(
CREATE TABLE devices (
    id INTEGER PRIMARY KEY,
    position INTEGER NOT NULL,
    revision INTEGER NOT NULL,
    state BLOB NOT NULL,
    tables_revision INTEGER NOT NULL,
    registers_revision INTEGER NOT NULL,
    documents_generation INTEGER NOT NULL
);
CREATE TABLE parts (
    device_id INTEGER NOT NULL,
    name TEXT NOT NULL,
    body BLOB NOT NULL,
    PRIMARY KEY (device_id, name)
);
CREATE TABLE documents (
    device_id INTEGER NOT NULL,
    number INTEGER NOT NULL,
    body TEXT NOT NULL,
    PRIMARY KEY (device_id, number)
) WITHOUT ROWID;
CREATE TABLE tape (
    id INTEGER PRIMARY KEY,
    device_id INTEGER NOT NULL,
    text BLOB,
    lines BLOB
);
)";

// The tape of an earlier layout given the column of each command's lines.
const char* const TapeWithLines = R"(
CREATE TABLE tape_with_lines (
    id INTEGER PRIMARY KEY,
    device_id INTEGER NOT NULL,
    text BLOB,
    lines BLOB
);
INSERT INTO tape_with_lines (id, device_id, text) SELECT id, device_id, text FROM tape;
DROP TABLE tape;
ALTER TABLE tape_with_lines RENAME TO tape;
)";
// The journal's part of an earlier layout, once its lines begin the journal on the tape.
const char* const JournalParts
    = "DELETE FROM parts WHERE CAST(name AS TEXT) = 'journal' OR CAST(name AS TEXT) GLOB 'journal.*'";

template <class TRow>
TRow* FindKnown(QVector<TRow>& rows, int id)
{
    for (TRow& row : rows)
        if (row.Id == id)
            return &row;
    return nullptr;
}

QByteArray Compact(const QJsonObject& json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

// Members of the state kept in a part of their own, named after the member: they grow with a
// document, while the rest of the state changes with most commands.
bool OwnPart(const QString& member)
{
    for (const char* name : TVirtualDevice::OwnPartNames)
        if (member == QLatin1String(name))
            return true;
    return false;
}

// The piece of a part's text at the index, empty past its end: a view, not a copy, as most
// pieces of a long part are compared and not written.
QByteArrayView Piece(const QByteArray& text, qsizetype index, qsizetype bytes)
{
    const qsizetype from = std::min(text.size(), index * bytes);
    return QByteArrayView(text).sliced(from, std::min(bytes, text.size() - from));
}

// Of the bytes said to be unchanged at the part's start, those the part as written before holds.
qsizetype Unchanged(const QByteArray& before, qsizetype unchanged) { return std::min(unchanged, before.size()); }

// Whether the part differs from the part as written before, past its unchanged start. A part
// made once and kept (the last document's lines) is the very text written before: not compared.
bool Differs(const TVirtualDevice::TOwnPart& part, const QByteArray& before)
{
    if (part.Text.constData() == before.constData() && part.Text.size() == before.size())
        return false;
    const qsizetype from = std::min(Unchanged(before, part.Unchanged), part.Text.size());
    return QByteArrayView(part.Text).sliced(from) != QByteArrayView(before).sliced(from);
}

// Writes the part's pieces of these bytes that differ from those of the part as written before;
// the pieces within its unchanged start are not compared.
template <class TWrite>
bool WritePieces(const char* part, const QByteArray& now, const QByteArray& before, qsizetype bytes, TWrite write,
    qsizetype unchanged = 0)
{
    const qsizetype pieces = now.size() / bytes + 1;
    const qsizetype piecesBefore = before.size() / bytes + 1;
    for (qsizetype i = Unchanged(before, unchanged) / bytes; i < pieces; ++i) {
        const QByteArrayView piece = Piece(now, i, bytes);
        // The last piece ends the part: written whenever the count of pieces changed, over a
        // piece a longer receipt may have left there.
        const bool last = i == pieces - 1 && pieces != piecesBefore;
        if ((last || piece != Piece(before, i, bytes))
            && !write(PieceName(part, i).constData(), piece.toByteArray()))
            return false;
    }
    return true;
}

// Writes each part in the pieces of the layout and notes it as written.
template <class TWrite>
bool WriteOwnParts(const QVector<TVirtualDevice::TOwnPart>& parts, TStoreSync& sync, int layout, TWrite write)
{
    const qsizetype pieceBytes = TDeviceStore::PieceBytes(layout);
    for (const TVirtualDevice::TOwnPart& part : parts) {
        if (!WritePieces(part.Name, part.Text, sync.Parts.value(part.Name), pieceBytes, write, part.Unchanged))
            return false;
        sync.Parts.insert(part.Name, part.Text);
    }
    return true;
}

// A member of the state's text, "<name>":<value>, from its value's text.
QByteArray MemberText(const QString& name, const QByteArray& value)
{
    TJsonText text;
    text.Key(name).Raw(value);
    return text.Text();
}

// A member's text as last made, made again once it changed. The value is asked for only then:
// a value taken out of the state costs more than the text kept.
template <class TValueOf>
const QByteArray& KeptMemberText(const QString& key, TValueOf valueOf, QHash<QString, QByteArray>& texts)
{
    QByteArray& member = texts[key];
    if (member.isEmpty())
        member = MemberText(key, TJsonText().Value(valueOf()).Text());
    return member;
}

// The state's text as a store of the layout keeps it in the device's row.
QByteArray StateText(const QJsonObject& state, QHash<QString, QByteArray>& texts, int layout)
{
    TJsonText text;
    text.BeginObject();
    for (auto it = state.begin(); it != state.end(); ++it) {
        // The key is made from the object's own storage at each call: once for the member.
        const QString key = it.key();
        if (OwnPart(key) || InConfigPart(key, layout))
            continue;
        text.Raw(KeptMemberText(key, [&it] { return it.value(); }, texts));
    }
    return text.EndObject().Text();
}

// The part of the configuration, {"config":<value>}.
QByteArray ConfigText(const QJsonObject& state, QHash<QString, QByteArray>& texts)
{
    const QString key = QStringLiteral("config");
    return '{' + KeptMemberText(key, [&] { return state.value(key); }, texts) + '}';
}

// What the user can do about what the operating system refused; empty for anything else.
QString SystemCause(int error, const QString& folder)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no space left on the disk: free some and try again");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("no permission to write in %1: give this user write access to it and try again")
            .arg(QDir::toNativeSeparators(folder));
    default:
        return {};
    }
}

// The operating system's error behind the connection's last failure. A folder that takes no
// files fails only the opening of the journal files, whose error the database does not keep.
int SystemError(sqlite3* db, const QString& folder)
{
    const int code = Sqlite().sqlite3_extended_errcode(db) & 0xFF;
    if (code == SQLITE_FULL)
        return ENOSPC;
    const int error = Sqlite().sqlite3_system_errno(db);
    if (!SystemCause(error, folder).isEmpty())
        return error;
    if ((code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_IOERR)
        && ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return errno;
    return error;
}

} // namespace

TDeviceStore::~TDeviceStore() { Close(); }

int TDeviceStore::FoldJournal(void* context, sqlite3* db, const char* name, int pages)
{
    auto* store = static_cast<TDeviceStore*>(context);
    store->FJournal.Committed();
    store->FCommitted = true;
    // Below the floor the database's size does not matter: most commits ask the disk nothing.
    if (pages < MinJournalBytes / store->FPageSize)
        return SQLITE_OK;
    sqlite3_file* file = nullptr;
    sqlite3_int64 bytes = 0;
    if (Sqlite().sqlite3_file_control(db, name, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || file->pMethods->xFileSize(file, &bytes) != SQLITE_OK)
        bytes = 0;
    if (pages >= std::max(MinJournalBytes, bytes) / store->FPageSize)
        store->FJournal.Fold([&] {
            int frames = 0;
            int folded = 0;
            store->FCommitted = false;
            return Sqlite().sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, &frames, &folded)
                == SQLITE_OK
                && frames == folded;
        });
    return SQLITE_OK;
}

void TDeviceStore::SetBusyWaitMs(int ms) { BusyWait = ms; }

int TDeviceStore::BusyWaitMs() { return BusyWait; }

bool TDeviceStore::Fail(const QString& reason)
{
    FError = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(FPath), reason);
    return false;
}

bool TDeviceStore::Failed(const char* what)
{
    if (DamageResult(Sqlite().sqlite3_extended_errcode(FDb)))
        FContentsDamaged = true;
    QString reason
        = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(Sqlite().sqlite3_errmsg(FDb)), QLatin1String(what));
    const QString folder = QFileInfo(FPath).absolutePath();
    if (const QString cause = SystemCause(SystemError(FDb, folder), folder); !cause.isEmpty())
        reason += QStringLiteral(": ") + cause;
    return Fail(reason);
}

bool TDeviceStore::Exec(const char* sql)
{
    return Sqlite().sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt* TDeviceStore::Prepared(const char* sql)
{
    sqlite3_stmt*& statement = FStatements[sql];
    if (!statement)
        Sqlite().sqlite3_prepare_v3(FDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return statement;
}

void TDeviceStore::CloseConnection()
{
    FKnown.clear();
    FKnownPending.clear();
    FKnownVersion = -1;
    FWriting = false;
    for (sqlite3_stmt* statement : std::as_const(FStatements))
        Sqlite().sqlite3_finalize(statement);
    FStatements.clear();
    if (FDb)
        Sqlite().sqlite3_close_v2(FDb);
    FDb = nullptr;
}

void TDeviceStore::Close()
{
    // The last connection folds the journal into the file and removes it, so that the file alone
    // holds the store once its programs have ended; kept by the record like any checkpoint, and
    // only on the file the journal belongs to.
    if (FDb)
        FJournal.Fold(
            [&] {
                Sqlite().sqlite3_db_config(FDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
                CloseConnection();
                return false;
            },
            FCommitted);
    CloseConnection();
    FJournal.Close();
}

bool TDeviceStore::OpenAt(const QString& path, bool shared)
{
    CloseConnection();
    FPath = path;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (Sqlite().sqlite3_open_v2(QFile::encodeName(path).constData(), &FDb, flags, nullptr) != SQLITE_OK) {
        Failed("open");
        Close();
        return false;
    }
    Sqlite().sqlite3_busy_timeout(FDb, BusyWaitMs());
    Sqlite().sqlite3_extended_result_codes(FDb, 1);
    // The last connection to close would fold the journal into the file outside the record's
    // keeping, and into whatever file is at the path by then: Close folds it under the record.
    if (shared)
        Sqlite().sqlite3_db_config(FDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    static std::atomic<quint64> connections{0};
    FConnection = ++connections;
    FCommitted = false;
    FReplaced = false;
    return true;
}

bool TDeviceStore::CreateAt(const QString& path, const QVector<TVirtualDevice*>& initial)
{
    // The file is private before the database writes to it: the state holds passwords.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(file.errorString());
    file.close();
    // Folded into the file as it closes, before it is moved into place.
    if (!OpenAt(path, false))
        return false;
    // Pages of 1 KB: a command changes a few small rows, and each page it changes goes whole to the
    // journal, which is synced to the disk at every fold (a 4 KB page wrote four times the bytes).
    if (!Exec("PRAGMA page_size=1024") || !Exec("PRAGMA journal_mode=WAL") || !Begin())
        return Failed("create");
    return Fill(initial) && Commit();
}

bool TDeviceStore::Fill(const QVector<TVirtualDevice*>& initial, qint64 revision)
{
    if (!Exec(Schema) || !Exec(QByteArray("PRAGMA user_version=" + QByteArray::number(Layout)).constData()))
        return Failed("create");
    FLayout = Layout;
    // The rows known before are gone with their tables.
    FKnown.clear();
    FKnownPending.clear();
    for (int i = 0; i < initial.size(); ++i)
        if (!Insert(*initial[i], i, revision))
            return false;
    return true;
}

bool TDeviceStore::Open(const QString& path, const QVector<TVirtualDevice*>& initial)
{
    FError.clear();
    FDamagedIds.clear();
    FEarlierDocumentsDamagedIds.clear();
    FContentsDamaged = false;
    FPath = path;
    ClearLeftovers(path);
    if (!QFileInfo::exists(path)) {
        // Built aside and moved in whole: a process killed while creating leaves no half store,
        // and of two processes creating at once one store wins.
        const QString folder = QFileInfo(path).absolutePath();
        if (!platform::MakePrivateDirs(folder)) {
            const int error = errno;
            const QString cause = SystemCause(error, QFileInfo(folder).absolutePath());
            return Fail(QStringLiteral("cannot create the folder %1: %2")
                            .arg(QDir::toNativeSeparators(folder), cause.isEmpty() ? qt_error_string(error) : cause));
        }
        const QString fresh = path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const bool created = CreateAt(fresh, initial);
        Close();
        if (created && !QFile::rename(fresh, path) && !QFileInfo::exists(path)) {
            QFile::remove(fresh);
            FPath = path;
            return Fail(QStringLiteral("cannot move the new store into place"));
        }
        QFile::remove(fresh);
        if (!created)
            return false;
    }
    if (QFileInfo(path).size() == 0) {
        FContentsDamaged = true;
        return Fail(QStringLiteral("the file is empty"));
    }
    bool checkNeeded = true;
    if (QString reason; !FJournal.Claim(path, checkNeeded, reason))
        return Fail(reason);
    bool sound = false;
    const bool opened = OpenClaimed(path, checkNeeded, sound);
    if (QString reason; !FJournal.Settle(sound, reason) && opened) {
        Close();
        return Fail(reason);
    }
    if (!opened)
        return false;
    Sqlite().sqlite3_wal_hook(FDb, FoldJournal, this);
    return FLayout == Layout || Upgrade();
}

bool TDeviceStore::OpenClaimed(const QString& path, bool checkNeeded, bool& sound)
{
    if (!OpenAt(path, true))
        return false;
    if (checkNeeded && !CheckContents())
        return false;
    sound = true;
    TQuery version(*this, "PRAGMA user_version");
    if (version.Step() != SQLITE_ROW)
        return Failed("check");
    const qint64 layout = version.Int(0);
    version.Reset();
    if (layout > Layout)
        return Fail(QStringLiteral("the store has layout %1 of a newer program; this one reads layout %2")
                        .arg(layout)
                        .arg(Layout));
    TQuery schema(*this, "SELECT count(*) FROM devices");
    if (!schema.Ok() || schema.Step() != SQLITE_ROW)
        return Failed("read");
    schema.Reset();
    TQuery pageSize(*this, "PRAGMA page_size");
    if (pageSize.Step() != SQLITE_ROW)
        return Failed("check");
    FPageSize = std::max(512, int(pageSize.Int(0)));
    // No statement left open: a store in another journal mode is turned to this one outside any
    // transaction.
    pageSize.Reset();
    // Freed pages are not zeroed on their own: a build of SQLite that clears them by default
    // writes each page a command frees (an old piece, the tape's older rows) once more.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec("PRAGMA secure_delete=FAST"))
        return Failed("open");
    FLayout = int(layout);
    return true;
}

bool TDeviceStore::CheckContents()
{
    TQuery check(*this, "PRAGMA quick_check");
    const int step = check.Step();
    if (step != SQLITE_ROW)
        return Failed("check");
    if (check.Bytes(0) == "ok")
        return true;
    FContentsDamaged = true;
    // The check's whole text goes to the log; the answer names the damage in one line.
    const QString detail = QString::fromUtf8(check.Bytes(0));
    qWarning().noquote() << QStringLiteral("%1: quick_check:\n%2").arg(QDir::toNativeSeparators(FPath), detail);
    QString first;
    for (const QString& line : detail.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("***"))) {
            first = line;
            break;
        }
    return Fail(QStringLiteral("the database is damaged (%1)").arg(first.left(120)));
}

bool TDeviceStore::Upgrade()
{
    if (!Begin())
        return false;
    // Another program may have upgraded it since it was opened.
    TQuery version(*this, "PRAGMA user_version");
    if (version.Step() != SQLITE_ROW) {
        Rollback();
        return Failed("check");
    }
    FLayout = int(version.Int(0));
    version.Reset();
    QVector<TListed> rows;
    if (FLayout == Layout || !List(rows)) {
        Rollback();
        return FLayout == Layout;
    }
    if (FLayout < LayoutOfTapeLines && !Exec(TapeWithLines)) {
        Failed("upgrade");
        Rollback();
        return false;
    }
    for (const TListed& row : rows) {
        TDeviceConfig config;
        config.Id = row.Id;
        TVirtualDevice device(config);
        if (!Sync(device)) {
            // A damaged device is named when it is next read; the store stays as it is till then.
            const bool damaged = Damaged();
            Rollback();
            return damaged;
        }
        const QVector<TFNDocument>& documents = device.FN().Documents();
        if (device.FN().ReadFailed()) {
            Rollback();
            return true;
        }
        if (!WriteWhole(device, Layout) || !WriteDocuments(row.Id, documents, true)) {
            Rollback();
            return false;
        }
    }
    if ((FLayout < LayoutOfTapeLines && !Exec(JournalParts))
        || !Exec(QByteArray("PRAGMA user_version=" + QByteArray::number(Layout)).constData()) || !Commit()) {
        Rollback();
        return Failed("upgrade");
    }
    FLayout = Layout;
    return true;
}

bool TDeviceStore::Begin(bool write)
{
    if (!FDb)
        return false;
    FBusy = false;
    if (!TQuery(*this, write ? "BEGIN IMMEDIATE" : "BEGIN").Run()) {
        FBusy = (Sqlite().sqlite3_extended_errcode(FDb) & 0xFF) == SQLITE_BUSY;
        return Failed("begin");
    }
    // Checked once the transaction holds its lock: a program setting the file aside does so under
    // the store's write lock, so nothing is written into a file once it is set aside. A file
    // written by someone else (copied over it) is not the one this connection's journal and pages
    // belong to: read or written through them, it would tear.
    if (!FJournal.Current()) {
        Rollback();
        FReplaced = true;
        return Fail(QStringLiteral("the store was set aside or replaced by another program"));
    }
    // A read transaction takes its snapshot at its first statement, after this: only a write
    // transaction has read the changes of the others by now.
    FWriting = write;
    FKnownPending.clear();
    if (write) {
        const qint64 version = DataVersion();
        if (version < 0 || version != FKnownVersion)
            FKnown.clear();
        FKnownVersion = version;
    }
    return true;
}

qint64 TDeviceStore::DataVersion() const
{
    unsigned int version = 0;
    return Sqlite().sqlite3_file_control(FDb, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK
        ? qint64(version)
        : -1;
}

TDeviceStore::TKnownRow* TDeviceStore::KnownRow(int id)
{
    if (!FWriting)
        return nullptr;
    if (TKnownRow* pending = FindKnown(FKnownPending, id))
        return pending;
    const TKnownRow* known = FindKnown(FKnown, id);
    if (!known)
        return nullptr;
    FKnownPending.append(*known);
    return &FKnownPending.last();
}

void TDeviceStore::Known(int id, qint64 revision, const QByteArray& holder)
{
    if (!FWriting)
        return;
    if (TKnownRow* pending = FindKnown(FKnownPending, id))
        *pending = TKnownRow{id, revision, holder};
    else
        FKnownPending.append(TKnownRow{id, revision, holder});
}

bool TDeviceStore::Commit()
{
    if (!TQuery(*this, "COMMIT").Run()) {
        Failed("commit");
        Rollback();
        return false;
    }
    const bool writing = std::exchange(FWriting, false);
    // A file put at the path takes no lock of the store's: one put there meanwhile does not hold
    // what was committed, and the command is not done.
    if (FJournal.Current()) {
        if (writing) {
            for (const TKnownRow& row : std::as_const(FKnownPending))
                if (TKnownRow* known = FindKnown(FKnown, row.Id))
                    *known = row;
                else
                    FKnown.append(row);
            FKnownVersion = DataVersion();
        }
        FKnownPending.clear();
        return true;
    }
    FKnown.clear();
    FKnownPending.clear();
    FReplaced = true;
    return Fail(QStringLiteral("the store was replaced by another program while this command was stored: it is "
                               "not in the store now at the path"));
}

void TDeviceStore::Rollback()
{
    FWriting = false;
    FKnownPending.clear();
    if (FDb && !Sqlite().sqlite3_get_autocommit(FDb))
        TQuery(*this, "ROLLBACK").Run();
}

bool TDeviceStore::List(QVector<TListed>& devices)
{
    devices.clear();
    TQuery query(*this, "SELECT id, revision FROM devices ORDER BY position, id");
    int step;
    while ((step = query.Step()) == SQLITE_ROW)
        devices.append(TListed{int(query.Int(0)), query.Int(1)});
    return step == SQLITE_DONE || Failed("list");
}

void TDeviceStore::ClearLeftovers(const QString& path)
{
    const QFileInfo store(path);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-LeftoverAgeSeconds);
    QDirIterator it(store.absolutePath(), {store.fileName() + QStringLiteral(".new-*")}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo leftover = it.nextFileInfo();
        if (leftover.lastModified().toUTC() < before)
            QFile::remove(leftover.absoluteFilePath());
    }
}

bool TDeviceStore::WritePart(int id, const char* name, const QByteArray& body)
{
    // Updated in place where it is: a replaced row would also rewrite the key's index.
    TQuery update(*this, "UPDATE parts SET body = ? WHERE device_id = ? AND name = ?");
    if (!update.Bind(1, body).Bind(2, id).Bind(3, QByteArray(name)).Run())
        return Failed("write");
    if (Sqlite().sqlite3_changes(FDb) == 1)
        return true;
    TQuery insert(*this, "INSERT INTO parts (device_id, name, body) VALUES (?, ?, ?)");
    return insert.Bind(1, id).Bind(2, QByteArray(name)).Bind(3, body).Run() || Failed("write");
}

bool TDeviceStore::WriteDocuments(int id, const QVector<TFNDocument>& documents, bool all)
{
    if (all) {
        TQuery clear(*this, "DELETE FROM documents WHERE device_id = ?");
        if (!clear.Bind(1, id).Run())
            return Failed("write");
    }
    if (documents.isEmpty())
        return true;
    TQuery insert(*this, "INSERT INTO documents (device_id, number, body) VALUES (?, ?, ?)");
    for (const TFNDocument& d : documents) {
        if (!insert.Bind(1, id).Bind(2, d.Number).Bind(3, d.ToJsonText()).Run())
            return Failed("write");
        insert.Reset();
    }
    return true;
}

bool TDeviceStore::Write(TVirtualDevice& device)
{
    // A storage whose stored documents did not read holds only its latest ones.
    if (device.FN().ReadFailed())
        return false;
    TStoreSync& sync = device.StoreSync();
    const TVirtualDevice::TChanged changed = device.TakeChanged();
    // A line printed changes the journal's part, whatever else the command changed: a line of a
    // receipt changes the receipt alone.
    const bool printed = device.Journal().HasUntaken();
    const bool rewritten = device.TakeDocumentsRewritten();
    const bool cleared = device.Journal().TakeCleared();
    const QByteArray tape = device.TakeTape();
    const QVector<TFNDocument> added = device.TakeNewDocuments();
    // The tables and registers are compared, not trusted to a mark: an unchanged part shares its
    // data with the copy last written, so the comparison costs nothing.
    const bool tablesChanged = !(std::as_const(device).Tables() == sync.Tables);
    const bool registersChanged = !(device.Registers() == sync.Registers);
    // A receipt that may have changed is compared with its part as last written.
    const QByteArray receipt = changed.Receipt ? device.ReceiptBytes() : QByteArray();
    const bool receiptChanged = changed.Receipt && receipt != sync.Receipt;
    // Of a state that may have changed, the members that differ from those last written. The copy
    // is read again whole if the transaction does not commit.
    bool stateChanged = false;
    bool configChanged = false;
    QVector<TVirtualDevice::TOwnPart> ownParts;
    if (changed.State) {
        const QVector<TVirtualDevice::TStateMember> now = device.StateMembers();
        sync.Written.resize(now.size());
        for (qsizetype i = 0; i < now.size(); ++i) {
            const QJsonValue& value = now[i].Value;
            if (sync.Written[i] == value)
                continue;
            sync.Written[i] = value;
            const QString name = QLatin1String(now[i].Name);
            const QJsonValue stored = sync.State.value(name);
            bool unknown = false;
            sync.State.insert(name,
                value.isObject() && stored.isObject()
                    ? QJsonValue(KeepUnknown(value.toObject(), stored.toObject(), &unknown))
                    : value);
            // A text the device wrote is the member's own unless the stored one held more.
            if (now[i].Text.isEmpty() || unknown)
                sync.Texts.remove(name);
            else
                sync.Texts.insert(name, MemberText(name, now[i].Text));
            (InConfigPart(name, FLayout) ? configChanged : stateChanged) = true;
        }
    }
    if (changed.State || printed) {
        const bool journalPart = KeepsJournalPart(FLayout);
        for (TVirtualDevice::TOwnPart& part : device.OwnParts(journalPart))
            if (Differs(part, sync.Parts.value(part.Name)))
                ownParts.append(std::move(part));
        if (journalPart)
            device.Journal().KeepStored();
    }
    if (!stateChanged && !configChanged && ownParts.isEmpty() && !receiptChanged && !rewritten && added.isEmpty()
        && tape.isEmpty() && !cleared && !tablesChanged && !registersChanged)
        return true;
    const int id = device.Config().Id;
    const qint64 revision = sync.Revision + 1;
    // The copy holds no known revision until the transaction is committed.
    sync.Revision = -1;
    if (TKnownRow* known = KnownRow(id))
        known->Revision = -1;
    // An unchanged state is bound as NULL and kept as it is.
    TQuery update(*this,
        "UPDATE devices SET revision = ?, state = coalesce(?, state), tables_revision = ?, "
        "registers_revision = ?, documents_generation = documents_generation + ? WHERE id = ?");
    update.Bind(1, revision);
    if (stateChanged)
        update.Bind(2, StateText(sync.State, sync.Texts, FLayout));
    update.Bind(3, tablesChanged ? revision : sync.TablesRevision);
    update.Bind(4, registersChanged ? revision : sync.RegistersRevision).Bind(5, rewritten ? 1 : 0).Bind(6, id);
    if (!update.Run() || Sqlite().sqlite3_changes(FDb) != 1)
        return Failed("write");
    if (configChanged && !WritePart(id, "config", ConfigText(sync.State, sync.Texts)))
        return false;
    if (receiptChanged) {
        if (!WritePieces("receipt", receipt, sync.Receipt, PieceBytes(FLayout),
                [&](const char* name, const QByteArray& piece) { return WritePart(id, name, piece); }))
            return false;
        sync.Receipt = receipt;
    }
    if ((tablesChanged && !WritePart(id, "tables", Compact(std::as_const(device).Tables().ToJson())))
        || (registersChanged && !WritePart(id, "registers", device.Registers().ToJsonText())))
        return false;
    if (!WriteOwnParts(ownParts, sync, FLayout,
            [&](const char* name, const QByteArray& text) { return WritePart(id, name, text); }))
        return false;
    if (!WriteDocuments(id, rewritten ? device.FN().Documents() : added, rewritten))
        return false;
    if (!AppendTape(id, tape, cleared))
        return false;
    if (tablesChanged) {
        sync.Tables = std::as_const(device).Tables();
        sync.TablesRevision = revision;
    }
    if (registersChanged) {
        sync.Registers = device.Registers();
        sync.RegistersRevision = revision;
    }
    if (rewritten)
        ++sync.DocumentsGeneration;
    sync.Revision = revision;
    if (TKnownRow* known = KnownRow(id))
        known->Revision = revision;
    return true;
}

bool TDeviceStore::Insert(TVirtualDevice& device, int position, qint64 revision)
{
    const int id = device.Config().Id;
    if (!Remove(id))
        return false;
    TQuery insert(*this,
        "INSERT INTO devices (id, position, revision, state, tables_revision, registers_revision, "
        "documents_generation) VALUES (?1, ?2, ?3, '{}', ?3, ?3, ?3)");
    if (!insert.Bind(1, id).Bind(2, position).Bind(3, revision).Run())
        return Failed("write");
    device.StoreSync().State = {};
    if (!WriteWhole(device, FLayout))
        return false;
    TStoreSync& sync = device.StoreSync();
    device.TakeChanged();
    device.TakeDocumentsRewritten();
    device.TakeNewDocuments();
    if (!WriteDocuments(id, device.FN().Documents(), true))
        return false;
    if (!AppendTape(id, device.TakeTape()))
        return false;
    sync.Revision = sync.TablesRevision = sync.RegistersRevision = sync.DocumentsGeneration = revision;
    sync.Connection = FConnection;
    sync.Tables = std::as_const(device).Tables();
    sync.Registers = device.Registers();
    return true;
}

bool TDeviceStore::WriteWhole(TVirtualDevice& device, int layout)
{
    const int id = device.Config().Id;
    if (TKnownRow* known = KnownRow(id))
        known->Revision = -1;
    TStoreSync& sync = device.StoreSync();
    // What a later build added to the state read is kept.
    sync.State = KeepUnknown(device.ToJson(false), sync.State);
    sync.Written = MemberValues(device);
    sync.Texts.clear();
    TQuery update(*this, "UPDATE devices SET state = ? WHERE id = ?");
    if (!update.Bind(1, StateText(sync.State, sync.Texts, layout)).Bind(2, id).Run())
        return Failed("write");
    if (layout >= LayoutOfConfigPart && !WritePart(id, "config", ConfigText(sync.State, sync.Texts)))
        return false;
    sync.Parts.clear();
    // A state of an earlier layout has no lines: written as none, so that every row of this
    // layout holds its journal.
    if (!device.Journal().Stored())
        device.Journal().Clear();
    const bool journalPart = KeepsJournalPart(layout);
    if (!WriteOwnParts(device.OwnParts(journalPart), sync, layout,
            [&](const char* name, const QByteArray& text) { return WritePart(id, name, text); }))
        return false;
    if (journalPart)
        device.Journal().KeepStored();
    if (layout >= LayoutOfTapeLines) {
        // The lines not yet on the tape are printed by the row that begins the journal.
        device.Journal().TakeCleared();
        const QByteArray untaken = device.TakeTape();
        const QByteArray latest = device.Journal().ToJsonText();
        if (!BeginTapeJournal(id, latest.mid(1, latest.size() - 2), TPrintJournal::TapeText(untaken)))
            return false;
    }
    const qsizetype pieceBytes = PieceBytes(layout);
    sync.Receipt = device.ReceiptBytes();
    return WritePieces("receipt", sync.Receipt, {}, pieceBytes,
               [&](const char* name, const QByteArray& piece) { return WritePart(id, name, piece); })
        && WritePart(id, "tables", Compact(std::as_const(device).Tables().ToJson()))
        && WritePart(id, "registers", device.Registers().ToJsonText());
}

bool TDeviceStore::BeginTapeJournal(int id, const QByteArray& lines, const QByteArray& text)
{
    TQuery row(*this, "INSERT INTO tape (device_id, text, lines) VALUES (?, ?, ?)");
    return row.Bind(1, id).Bind(2, text).Bind(3, lines).Run() || Failed("write");
}

bool TDeviceStore::AppendTape(int id, const QByteArray& lines, bool cleared)
{
    if (FLayout >= LayoutOfTapeLines && cleared && !BeginTapeJournal(id, {}, {}))
        return false;
    if (lines.isEmpty())
        return true;
    if (FLayout >= LayoutOfTapeLines) {
        TQuery row(*this, "INSERT INTO tape (device_id, lines) VALUES (?, ?)");
        if (!row.Bind(1, id).Bind(2, lines).Run())
            return Failed("write");
    } else {
        TQuery row(*this, "INSERT INTO tape (device_id, text) VALUES (?, ?)");
        if (!row.Bind(1, id).Bind(2, TPrintJournal::TapeText(lines)).Run())
            return Failed("write");
    }
    // Only the latest commands' print is kept, and the rows the latest lines are read from. The
    // older ones go at every TapeBatch-th command of this connection, so that most commands
    // neither look for them nor write a page for them.
    if (FTapeAppends[id]++ % TapeBatch != 0)
        return true;
    qint64 oldest = std::numeric_limits<qint64>::max();
    if (FLayout >= LayoutOfTapeLines) {
        TLatestLines latest;
        bool whole = false;
        if (!ReadLatestLines(id, latest, whole, oldest))
            return false;
        // Lines that do not read are kept as they are, for the reading of the device to name.
        if (!whole)
            return true;
    }
    TQuery trim(*this,
        "DELETE FROM tape WHERE device_id = ?1 AND id < ?3 AND id <= "
        "(SELECT id FROM tape WHERE device_id = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)");
    return trim.Bind(1, id).Bind(2, TapeCommands).Bind(3, oldest).Run() || Failed("write");
}

bool TDeviceStore::SetPosition(int id, int position)
{
    TQuery update(*this, "UPDATE devices SET position = ? WHERE id = ?");
    return update.Bind(1, position).Bind(2, id).Run() || Failed("write");
}

bool TDeviceStore::Remove(int id)
{
    if (TKnownRow* known = KnownRow(id))
        known->Revision = -1;
    for (const char* sql : {"DELETE FROM devices WHERE id = ?", "DELETE FROM parts WHERE device_id = ?",
             "DELETE FROM documents WHERE device_id = ?", "DELETE FROM tape WHERE device_id = ?"}) {
        TQuery remove(*this, sql);
        if (!remove.Bind(1, id).Run())
            return Failed("write");
    }
    return true;
}

} // namespace emulator
