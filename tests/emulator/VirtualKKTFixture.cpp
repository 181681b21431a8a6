/*
 * Out-of-line helpers for the virtual KKT fixture. Two of them set connection settings and read a
 * cash register on any binding; the rest reach the devices' SQLite store directly. PutStore swaps
 * in a whole store file, and StoreAsEarlierLayout rewrites the current store in place into an
 * earlier layout. TStoreEditor and EditStoreRecord open the store or its record file alongside the
 * devices' own connection. All of the store helpers work on the file at
 * TDeviceSet::StoreFilePath() or files named after it.
 */
#include "tests/emulator/VirtualKKTFixture.h"

#include "driver/members/Connection.h"
#include "driver/members/Receipts.h"
#include "emulator/model/DeviceStore.h"
#include "emulator/model/PrintJournal.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <sqlite3.h>

namespace kktfixture {

// Points the binding at the emulator over TCP on the local machine, port 7778.
void UseTcpDevice(driver::TZelvik& binding)
{
    auto connection = driver::TZelvikView<driver::TConnectionMembers>(binding);
    connection.ConnectionType = 6;
    connection.IPAddress = QStringLiteral("127.0.0.1");
    connection.TCPPort = 7778;
}

// Reads the given register through GetCashReg. A non-zero result fails the test, but the contents
// are still returned.
qint64 CashRegister(driver::TZelvik& binding, int number)
{
    auto receipts = driver::TZelvikView<driver::TReceiptsMembers>(binding);
    receipts.RegisterNumber = number;
    EXPECT_EQ(receipts.GetCashReg(), 0);
    return receipts.ContentsOfCashRegister;
}

void PutStore(const QString& file)
{
    // ReloadDevices runs first, so the devices' connection no longer holds the files that are
    // removed.
    emulator::TEmulatorTestInterface::ReloadDevices();
    const QString path = emulator::TDeviceSet::StoreFilePath();
    // The -wal and -shm files are SQLite's write-ahead log and shared memory; if left behind, they
    // would be read together with the new file.
    for (const QString& part : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(part);
    ASSERT_TRUE(QDir().mkpath(emulator::TDeviceSet::StateFolder()));
    ASSERT_TRUE(QFile::copy(file, path));
    // Owner read and write is set so that a copy of a read-only source can still be written.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {

// The statement with ?1 to ?3 bound (those it has), run to its end.
void Run(sqlite3* db, const char* sql, int first, const QByteArray& second, const QByteArray& third)
{
    // sqlite3_bind_parameter_count gives the highest parameter index. A statement using ?1 and ?3
    // counts 3 and gets the blob, while one using only ?1 and ?2 gets none. ?2 is bound every
    // time, as empty text where the statement does not use it.
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &write, nullptr);
    sqlite3_bind_int(write, 1, first);
    sqlite3_bind_text(write, 2, second.constData(), int(second.size()), SQLITE_TRANSIENT);
    if (sqlite3_bind_parameter_count(write) == 3)
        sqlite3_bind_blob(write, 3, third.constData(), int(third.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(write), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(write);
}

} // namespace

void StoreAsEarlierLayout()
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(emulator::TDeviceSet::StoreFilePath()).constData(), &db), SQLITE_OK);
    // Each part's pieces by their index, under the part's device and name.
    QMap<std::pair<int, QByteArray>, QMap<int, QByteArray>> parts;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT device_id, CAST(name AS TEXT), body FROM parts", -1, &read, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        const QByteArray name(static_cast<const char*>(sqlite3_column_blob(read, 1)), sqlite3_column_bytes(read, 1));
        const QByteArray body(static_cast<const char*>(sqlite3_column_blob(read, 2)), sqlite3_column_bytes(read, 2));
        // A name with no dot is piece 0 of itself; "config.2" would be piece 2 of config.
        const qsizetype dot = name.indexOf('.');
        parts[{sqlite3_column_int(read, 0), dot < 0 ? name : name.left(dot)}][dot < 0 ? 0 : name.mid(dot + 1).toInt()] = body;
    }
    sqlite3_finalize(read);
    const qsizetype pieceBytes = emulator::TDeviceStore::PieceBytes(emulator::TDeviceStore::Layout);
    for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
        // The part ends with its first piece shorter than a whole one; a longer part left the rest.
        QByteArray whole;
        // E.g. with pieces 0 and 1 full and piece 2 short, whole is all three, and a piece 3 would
        // be left out.
        for (int i = 0; part->contains(i); ++i) {
            whole += part->value(i);
            if (part->value(i).size() < pieceBytes)
                break;
        }
        // The dotted pieces are deleted and the undotted row, piece 0, takes the joined body, so
        // each part ends as one row.
        for (const char* sql : {"DELETE FROM parts WHERE device_id = ?1 AND CAST(name AS TEXT) LIKE ?2 || '.%'",
                 "UPDATE parts SET body = ?3 WHERE device_id = ?1 AND CAST(name AS TEXT) = ?2"})
            Run(db, sql, part.key().first, part.key().second, whole);
    }
    // The journal's latest lines, read from the tape as this build keeps them, in a part of their
    // own, and each row of the tape as its printed form.
    QMap<int, emulator::TLatestLines> latest;
    // begun marks a device whose rows reached one that already had text; after that, no earlier
    // rows are read for it.
    QMap<int, bool> begun;
    // Newest rows come first, so AddEarlier is fed rows from the newest back to the oldest.
    sqlite3_prepare_v2(db,
        "SELECT device_id, text IS NOT NULL, lines FROM tape WHERE lines IS NOT NULL ORDER BY id DESC", -1, &read,
        nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        const int id = sqlite3_column_int(read, 0);
        // Reading stops for a device once its latest lines are whole or a row with text has been
        // added.
        if (begun.value(id) || latest[id].Whole())
            continue;
        EXPECT_TRUE(latest[id].AddEarlier(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(read, 2)), sqlite3_column_bytes(read, 2))));
        begun[id] = sqlite3_column_int(read, 1) != 0;
    }
    sqlite3_finalize(read);
    for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
        emulator::TPrintJournal journal;
        journal.FromJson(it->Lines());
        // The lines pass through TPrintJournal to take its JSON form, stored under a journal key
        // in a part named journal.
        Run(db, "INSERT INTO parts (device_id, name, body) VALUES (?1, CAST(?2 AS BLOB), ?3)", it.key(), "journal",
            "{\"journal\":" + journal.ToJsonText() + '}');
    }
    // Rows without text get the printed form of their lines; after that, every row's lines are
    // cleared.
    sqlite3_prepare_v2(db, "SELECT id, lines FROM tape WHERE text IS NULL", -1, &read, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW)
        Run(db, "UPDATE tape SET text = ?3 WHERE id = ?1", sqlite3_column_int(read, 0), {},
            emulator::TPrintJournal::TapeText(
                QByteArray(static_cast<const char*>(sqlite3_column_blob(read, 1)), sqlite3_column_bytes(read, 1))));
    sqlite3_finalize(read);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE tape SET lines = NULL", nullptr, nullptr, nullptr), SQLITE_OK);
    // The configuration back in the state.
    QMap<int, QJsonObject> states;
    sqlite3_prepare_v2(db,
        "SELECT id, state, (SELECT body FROM parts WHERE device_id = id AND CAST(name AS TEXT) = 'config') FROM "
        "devices",
        -1, &read, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        QJsonObject state = QJsonDocument::fromJson(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(read, 1)), sqlite3_column_bytes(read, 1)))
                                .object();
        // The state's config key takes the config member of the device's config part, and that
        // part is deleted afterwards.
        state["config"] = QJsonDocument::fromJson(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(read, 2)), sqlite3_column_bytes(read, 2)))
                              .object()["config"];
        states[sqlite3_column_int(read, 0)] = state;
    }
    sqlite3_finalize(read);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        Run(db, "UPDATE devices SET state = ?3 WHERE id = ?1", it.key(), {},
            QJsonDocument(*it).toJson(QJsonDocument::Compact));
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM parts WHERE CAST(name AS TEXT) = 'config'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

bool EditStoreRecord(const std::function<void(QList<QByteArray>& words)>& edit)
{
    // The record is the file beside the store that has the store's name with -owner after it.
    QFile record(emulator::TDeviceSet::StoreFilePath() + QStringLiteral("-owner"));
    if (!record.open(QIODevice::ReadWrite))
        return false;
    // simplified collapses runs of whitespace and trims the ends, so the split yields the words
    // alone.
    QList<QByteArray> words = record.readAll().simplified().split(' ');
    edit(words);
    // The file is emptied and rewritten from the start as one line of words joined by single
    // spaces.
    return record.resize(0) && record.seek(0) && record.write(words.join(' ') + '\n') > 0;
}

TStoreEditor::TStoreEditor(const QString& path)
{
    // SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE means a missing file fails the open instead
    // of being made, and that failure fails the test.
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK)
        << path.toStdString();
}

TStoreEditor::~TStoreEditor() { sqlite3_close(FDb); }

bool TStoreEditor::Exec(const char* sql)
{
    // The code is kept for LastExecCode.
    FLastExecCode = sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr);
    return FLastExecCode == SQLITE_OK;
}

QByteArray TStoreEditor::Read(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr);
    QByteArray body;
    // Only the first row is read; when there is no row, an empty body is returned.
    if (sqlite3_step(statement) == SQLITE_ROW)
        body = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0));
    else
        ADD_FAILURE() << "no row for " << sql << ": " << sqlite3_errmsg(FDb);
    sqlite3_finalize(statement);
    return body;
}

bool TStoreEditor::Write(const char* sql, const QByteArray& body)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(FDb, sql, -1, &statement, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so body need not outlive the call.
    sqlite3_bind_blob(statement, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return done;
}

} // namespace kktfixture
