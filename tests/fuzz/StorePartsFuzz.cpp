// The parts of a device's row in the store, read as a program reads them when it opens the
// store: the first byte chooses the part, the rest is its body, put into a factory store in
// place of what device 1 had there.
#include "FuzzEntry.h"

#include "emulator/model/DeviceSet.h"

#include <QFile>
#include <sqlite3.h>

namespace {

using emulator::TDeviceSet;

// ?1 is the body.
const char* const PartEdits[] = {
    "UPDATE devices SET state = ?1 WHERE id = 1",
    "INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('receipt' AS BLOB), ?1)",
    "INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('tables' AS BLOB), ?1)",
    "INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('registers' AS BLOB), ?1)",
    "INSERT OR REPLACE INTO documents (device_id, number, body) VALUES (1, 1, ?1)",
};

// The bytes of a store of the default devices, its connection closed.
QByteArray FactoryStore()
{
    TDeviceSet& devices = TDeviceSet::Instance();
    devices.ResetAll();
    devices.Configs();
    devices.Reload();
    QFile file(TDeviceSet::StoreFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PutStore(const QByteArray& bytes)
{
    const QString path = TDeviceSet::StoreFilePath();
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void Edit(const char* sql, const QByteArray& body)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(TDeviceSet::StoreFilePath()).constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_blob(statement, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

} // namespace

KKT_FUZZ_ENTRY(StoreParts)
{
    static const QByteArray factory = FactoryStore();
    fuzz::TInput input(data, size);
    const char* const edit = PartEdits[input.Byte() % std::size(PartEdits)];
    TDeviceSet& devices = TDeviceSet::Instance();
    devices.Reload();
    PutStore(factory);
    Edit(edit, input.Rest());
    devices.StoreError();
    devices.Reload();
    return 0;
}
