// The parts of a device's row in the store, read as a program reads them when it opens the
// store, and then used: the first byte chooses the part and whether the rest replaces its body
// or patches it (two bytes of offset, then the bytes put there), in a store whose device 1 has a
// registered storage, a closed receipt and an open one. What was read then takes an item, a
// close, a report and a command of a connection holding the device, and its tape is read.
#include "FuzzEntry.h"

#include "emulator/model/DeviceSet.h"
#include "emulator/model/DocumentHolder.h"

#include <QFile>
#include <sqlite3.h>

namespace {

using emulator::TDeviceSet;
using emulator::TVirtualDevice;

struct TPart {
    // ?1 is the body.
    const char* Write;
    const char* Read;
};

// The first five replace a part as the earliest inputs of the corpus chose them.
const TPart Parts[] = {
    {"UPDATE devices SET state = ?1 WHERE id = 1", "SELECT state FROM devices WHERE id = 1"},
    {"INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('receipt' AS BLOB), ?1)",
        "SELECT body FROM parts WHERE device_id = 1 AND name = CAST('receipt' AS BLOB)"},
    {"INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('tables' AS BLOB), ?1)",
        "SELECT body FROM parts WHERE device_id = 1 AND name = CAST('tables' AS BLOB)"},
    {"INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('registers' AS BLOB), ?1)",
        "SELECT body FROM parts WHERE device_id = 1 AND name = CAST('registers' AS BLOB)"},
    {"INSERT OR REPLACE INTO documents (device_id, number, body) VALUES (1, 1, ?1)",
        "SELECT body FROM documents WHERE device_id = 1 AND number = 1"},
    {"INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('lastDocument' AS BLOB), ?1)",
        "SELECT body FROM parts WHERE device_id = 1 AND name = CAST('lastDocument' AS BLOB)"},
    // The lines of a command on the tape, from which the latest lines are read.
    {"INSERT INTO tape (device_id, lines) VALUES (1, ?1)",
        "SELECT lines FROM tape WHERE device_id = 1 AND lines IS NOT NULL ORDER BY id DESC LIMIT 1"},
    {"INSERT OR REPLACE INTO parts (device_id, name, body) VALUES (1, CAST('holder' AS BLOB), ?1)",
        "SELECT body FROM parts WHERE device_id = 1 AND name = CAST('holder' AS BLOB)"},
    {"INSERT INTO tape (device_id, text) VALUES (1, ?1)",
        "SELECT text FROM tape WHERE device_id = 1 ORDER BY id DESC LIMIT 1"},
};
constexpr int PartCount = int(std::size(Parts));

int Run(TDeviceSet& devices, const std::function<int(TVirtualDevice&)>& command, const QByteArray& holder = {})
{
    const auto device = devices.Device(1);
    if (!device)
        return -1;
    std::lock_guard guard(device->Lock());
    return devices.Run(*device, command, holder);
}

emulator::TItem Item()
{
    emulator::TItem item;
    item.Price = 123400;
    item.QuantityMilli = 2000;
    item.Text = QStringLiteral("Товар");
    return item;
}

int Close(TVirtualDevice& device)
{
    emulator::TCloseParams params;
    params.Payments[0] = 1000000;
    emulator::TClosedReceipt closed;
    return device.CloseReceipt(params, closed);
}

// The bytes of a store of the default devices, device 1 in the middle of its second receipt, its
// connection closed.
QByteArray FactoryStore()
{
    TDeviceSet& devices = TDeviceSet::Instance();
    devices.ResetAll();
    Run(devices, [](TVirtualDevice& d) { return d.RegisterItem(Item()); });
    Run(devices, Close);
    Run(devices, [](TVirtualDevice& d) { return d.RegisterItem(Item()); });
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

// The first column of the statement's first row, with body as its parameter.
QByteArray Step(sqlite3* db, const char* sql, const QByteArray& body = {})
{
    sqlite3_stmt* statement = nullptr;
    QByteArray first;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        if (sqlite3_bind_parameter_count(statement) > 0)
            sqlite3_bind_blob(statement, 1, body.constData(), int(body.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            first = QByteArray(
                static_cast<const char*>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0));
    }
    sqlite3_finalize(statement);
    return first;
}

void Edit(const TPart& part, bool patch, fuzz::TInput& input)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(TDeviceSet::StoreFilePath()).constData(), &db) == SQLITE_OK) {
        QByteArray body;
        if (patch) {
            body = Step(db, part.Read);
            const int offset = (input.Byte() << 8) | input.Byte();
            const QByteArray bytes = input.Rest();
            if (offset <= body.size())
                body.replace(offset, std::min(bytes.size(), body.size() - offset), bytes);
        } else {
            body = input.Rest();
        }
        Step(db, part.Write, body);
        // Another program's write: the row's new revision makes every reader read it again.
        Step(db, "UPDATE devices SET revision = revision + 1 WHERE id = 1");
    }
    sqlite3_close(db);
}

} // namespace

KKT_FUZZ_ENTRY(StoreParts)
{
    static const QByteArray factory = FactoryStore();
    fuzz::TInput input(data, size);
    const int choice = input.Byte();
    TDeviceSet& devices = TDeviceSet::Instance();
    devices.Reload();
    PutStore(factory);
    Edit(Parts[choice % PartCount], choice / PartCount % 2 == 1, input);
    devices.StoreError();
    const QByteArray holder = emulator::NewDocumentHolder();
    Run(devices, [](TVirtualDevice& d) { return d.RegisterItem(Item()); }, holder);
    Run(devices, Close, holder);
    Run(devices, [](TVirtualDevice& d) { return d.PrintReport(QStringLiteral("X-ОТЧЕТ")); });
    devices.Tape(1);
    emulator::ReleaseDocumentHolder(holder);
    devices.Reload();
    return 0;
}
