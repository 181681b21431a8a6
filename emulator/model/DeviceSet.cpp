/*
 * Holds one process-wide set of virtual devices whose state lives in a SQLite store file that
 * other programs share. FLock guards the cached device list and the port locks. FStoreLock guards
 * the store and the failure texts, and nested calls take it again while it is already held. Each
 * command goes through Run or Query: begin a transaction, sync the device from its row, run the
 * command in memory, then write and commit. On failure everything is rolled back and the device
 * forgets its sync, so the next command rereads it. RefreshLocked keeps one TVirtualDevice object
 * per store id across refreshes.
 */
#include "emulator/model/DeviceSet.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DocumentHolder.h"
#include "platform/UserFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <algorithm>

namespace emulator {

namespace {

// The default set's devices for a new store, held by owners.
QVector<TVirtualDevice*> DefaultDevices(QVector<std::shared_ptr<TVirtualDevice>>& owners)
{
    QVector<TVirtualDevice*> devices;
    for (const auto& config : TDeviceSet::DefaultConfigs()) {
        owners.append(std::make_shared<TVirtualDevice>(config));
        devices.append(owners.last().get());
    }
    return devices;
}

} // namespace

TDeviceSet& TDeviceSet::Instance()
{
    static TDeviceSet set;
    return set;
}

// The first device keeps the default config apart from its TCP port. The second gets Id 2, no COM
// port and no factory registration.
QVector<TDeviceConfig> TDeviceSet::DefaultConfigs()
{
    TDeviceConfig serial;
    // The first device answers on COM1 only: its TCP port is not the network device's.
    serial.TcpPort = 0;
    TDeviceConfig network;
    network.Id = 2;
    network.ComNumber = 0;
    network.FactoryRegistered = false;
    return {serial, network};
}

QString TDeviceSet::StateFolder() { return platform::DataHome() + QStringLiteral("/Veldar/Zelvik/VirtualKKT"); }
QString TDeviceSet::StoreFilePath() { return StateFolder() + QStringLiteral("/devices.sqlite"); }
// Tape pictures live in the state folder, so ResetAll deletes them along with the store.
QString TDeviceSet::TapePicturePath(int deviceId)
{
    return StateFolder() + QStringLiteral("/tape-%1.png").arg(deviceId);
}

// Warns once per distinct error text. EnsureOpenLocked clears FReported after a good open, so the
// same error coming back later is warned about again.
void TDeviceSet::ReportStoreError()
{
    const QString error = FStore.Error();
    if (error.isEmpty() || error == FReported)
        return;
    FReported = error;
    qWarning().noquote() << QStringLiteral("Виртуальная ККТ: хранилище устройств недоступно: %1").arg(error);
}

// Opens at most once until FOpenTried is cleared by CloseLocked or BeginLocked. Later calls just
// report whether that try left the store open. The default devices are handed to Open as its
// initial devices.
bool TDeviceSet::EnsureOpenLocked()
{
    std::lock_guard store(FStoreLock);
    if (FOpenTried)
        return FStore.IsOpen();
    FOpenTried = true;
    QVector<std::shared_ptr<TVirtualDevice>> defaults;
    const QVector<TVirtualDevice*> initial = DefaultDevices(defaults);
    if (!FStore.Open(StoreFilePath(), initial)) {
        FStore.Close();
        ReportStoreError();
        return false;
    }
    FReported.clear();
    return true;
}

// A failed begin is retried once, and only when the store reports its file replaced: it is closed,
// reopened at the same path and begun again.
bool TDeviceSet::BeginLocked(bool write)
{
    std::lock_guard store(FStoreLock);
    if (FStore.Begin(write))
        return true;
    if (!FStore.Replaced())
        return false;
    // Another program set the file aside: its devices now live in the store at the path.
    FStore.Close();
    FOpenTried = false;
    return EnsureOpenLocked() && FStore.Begin(write);
}

// Dropping FDevices makes the next refresh build new device objects read from their rows. Every
// caller here holds FLock.
void TDeviceSet::CloseLocked()
{
    std::lock_guard store(FStoreLock);
    FStore.Close();
    FOpenTried = false;
    FDevices.clear();
}

// Configs runs first so that reading every row has been tried and any store error is known. An
// open store with damaged contents still reports its error.
QString TDeviceSet::StoreError()
{
    Configs();
    std::lock_guard guard(FLock);
    EnsureOpenLocked();
    std::lock_guard store(FStoreLock);
    // Damage a command met in the file's pages counts as the members' does: the reset undoes both.
    return FStore.IsOpen() && !FStore.ContentsDamaged() ? QString() : FStore.Error();
}

// True only when there is an error and the store marks its contents damaged.
bool TDeviceSet::StoreDamaged()
{
    const QString error = StoreError();
    std::lock_guard store(FStoreLock);
    return !error.isEmpty() && FStore.ContentsDamaged();
}

// Empty until an open has been tried; after that, the error left by a failed open.
QString TDeviceSet::OpenFailure()
{
    std::lock_guard store(FStoreLock);
    return FOpenTried && !FStore.IsOpen() ? FStore.Error() : QString();
}

QString TDeviceSet::LastFailure()
{
    std::lock_guard store(FStoreLock);
    return FLastFailure;
}

// Callers hold FStoreLock. The command's own result is replaced by StoreFailed.
int TDeviceSet::Failure(TVirtualDevice& device)
{
    FStore.Rollback();
    // What the command did in memory is not stored: the next command reads the whole row again.
    device.StoreSync().Forget();
    FLastFailure = FStore.Error();
    ReportStoreError();
    return Err::StoreFailed;
}

// Lists the rows in a read transaction that is always rolled back. If listing fails, the devices
// already known are listed instead with revision -1, so an unreadable store does not empty the
// set.
QVector<TDeviceSet::TListedDevice> TDeviceSet::RefreshLocked()
{
    QVector<TListedDevice> listed;
    if (!EnsureOpenLocked()) {
        FDevices.clear();
        return listed;
    }
    QVector<TDeviceStore::TListed> rows;
    {
        std::lock_guard store(FStoreLock);
        const bool read = BeginLocked(false) && FStore.List(rows);
        FStore.Rollback();
        if (!read) {
            ReportStoreError();
            rows.clear();
            for (const auto& device : FDevices)
                rows.append({device->Config().Id, -1});
        }
    }
    QVector<std::shared_ptr<TVirtualDevice>> devices;
    // Matched by Id. A known object is reused, so every holder of its shared_ptr keeps seeing the
    // same device.
    for (const auto& row : rows) {
        std::shared_ptr<TVirtualDevice> device;
        for (const auto& known : FDevices)
            if (known->Config().Id == row.Id)
                device = known;
        if (!device) {
            TDeviceConfig config;
            config.Id = row.Id;
            device = std::make_shared<TVirtualDevice>(config);
            // Nobody else holds the new copy yet: it is read from its row before it is handed out.
            Synced(*device);
        }
        devices.append(device);
        listed.append(TListedDevice{device, row.Revision});
    }
    // Ids no longer listed drop out of FDevices, though callers still holding their shared_ptr
    // keep the object.
    FDevices = devices;
    return listed;
}

QVector<TDeviceSet::TListedDevice> TDeviceSet::Snapshot()
{
    std::lock_guard guard(FLock);
    return RefreshLocked();
}

std::shared_ptr<TVirtualDevice> TDeviceSet::FindFirst(const std::function<bool(const TVirtualDevice&)>& answers)
{
    // Snapshot releases FLock before the devices are looked at. Each device is then locked on its
    // own and resynced only when its row's revision differs from the one it last read.
    for (const auto& listed : Snapshot()) {
        std::lock_guard deviceGuard(listed.Device->Lock());
        if (listed.Device->StoreSync().Revision != listed.Revision)
            Synced(*listed.Device);
        if (answers(*listed.Device))
            return listed.Device;
    }
    return nullptr;
}

int TDeviceSet::Run(
    TVirtualDevice& device, const std::function<int(TVirtualDevice&)>& command, const QByteArray& holder)
{
    std::lock_guard store(FStoreLock);
    if (!FStore.IsOpen())
        return Err::NoConnection;
    QByteArray held;
    // Other programs' commands held the store all the while: busy, as a device printing its
    // previous command is, and tried again by the caller like it.
    if (!BeginLocked(true))
        return FStore.Busy() ? int(Err::PrintingPrevious) : Failure(device);
    // Sync fills held with the row's holder only when a holder was given.
    if (!FStore.Sync(device, holder.isEmpty() ? nullptr : &held))
        return Failure(device);
    const bool heldByOther
        = !holder.isEmpty() && !held.isEmpty() && held != holder && device.DocumentOpen() && DocumentHolderAlive(held);
    const int code = command(device);
    // Documents the command read from the store and found damaged: the command is not done.
    if (device.FN().ReadFailed())
        return Failure(device);
    // While another live connection holds an open document, a command of ours is kept only if it
    // succeeds (or reports NoConnection) and Unstored() is false. Otherwise its effects are rolled
    // back, and it is answered as busy.
    if (heldByOther && ((code != Err::Ok && code != Err::NoConnection) || device.Unstored())) {
        FStore.Rollback();
        device.StoreSync().Forget();
        return Err::PrintingPrevious;
    }
    // A holder counts only while a document is open: kept when it closes, so that a connection
    // selling receipt after receipt writes it once, not twice a receipt.
    const QByteArray holding = device.DocumentOpen() ? (heldByOther ? held : holder) : held;
    if (!holder.isEmpty() && holding != held && !FStore.SetHolder(device.Config().Id, holding))
        return Failure(device);
    // Both Write and Commit must succeed. Either failure rolls back through Failure.
    if (!FStore.Write(device) || !FStore.Commit())
        return Failure(device);
    FLastFailure.clear();
    return code;
}

// Uses the same sync and holder test as Run, but in a read transaction that is always rolled back,
// so nothing the query does reaches the store.
int TDeviceSet::Query(
    TVirtualDevice& device, const std::function<int(const TVirtualDevice&)>& query, const QByteArray& holder)
{
    std::lock_guard store(FStoreLock);
    if (!FStore.IsOpen())
        return Err::NoConnection;
    QByteArray held;
    if (!BeginLocked(false) || !FStore.Sync(device, holder.isEmpty() ? nullptr : &held))
        return Failure(device);
    const bool heldByOther
        = !holder.isEmpty() && !held.isEmpty() && held != holder && device.DocumentOpen() && DocumentHolderAlive(held);
    const int code = query(device);
    if (device.FN().ReadFailed())
        return Failure(device);
    FStore.Rollback();
    // As a command that fails while another connection holds the document.
    if (heldByOther && code != Err::Ok && code != Err::NoConnection)
        return Err::PrintingPrevious;
    return code;
}

// A query that does nothing: it only brings the device up to its stored row.
int TDeviceSet::Synced(TVirtualDevice& device)
{
    return Query(device, [](const TVirtualDevice&) { return int(Err::Ok); });
}

// Each stale device is resynced under its own lock before its config is read.
QVector<TDeviceConfig> TDeviceSet::Configs()
{
    QVector<TDeviceConfig> configs;
    for (const auto& listed : Snapshot()) {
        std::lock_guard deviceGuard(listed.Device->Lock());
        if (listed.Device->StoreSync().Revision != listed.Revision)
            Synced(*listed.Device);
        configs.append(listed.Device->Config());
    }
    return configs;
}

// A cached device is returned without reading the store. Only an id missing from the cache costs a
// second refresh.
std::shared_ptr<TVirtualDevice> TDeviceSet::Device(int id)
{
    std::lock_guard guard(FLock);
    if (FDevices.isEmpty())
        RefreshLocked();
    for (const auto& device : FDevices)
        if (device->Config().Id == id)
            return device;
    // A device another process added since.
    for (const auto& listed : RefreshLocked())
        if (listed.Device->Config().Id == id)
            return listed.Device;
    return nullptr;
}

std::shared_ptr<TVirtualDevice> TDeviceSet::FindSerial(int comNumber)
{
    // A non-positive COM number matches no device.
    return FindFirst([comNumber](const TVirtualDevice& d) { return comNumber > 0 && d.AnswersSerial(comNumber); });
}

std::shared_ptr<TVirtualDevice> TDeviceSet::FindTcp(const QString& host, int port)
{
    return FindFirst([&host, port](const TVirtualDevice& d) { return port > 0 && d.AnswersTcp(host, port); });
}

QVector<int> TDeviceSet::SerialPorts()
{
    QVector<int> ports;
    for (const auto& config : Configs())
        if (config.ComNumber > 0)
            ports.append(config.ComNumber);
    return ports;
}

// All changes go into one write transaction. Listed ids are synced, reconfigured and moved to
// position i, new ids are inserted at i, and ids missing from configs are removed. On failure
// nothing is committed, FDevices stays as it was, and every device in the new list forgets its
// sync.
bool TDeviceSet::SetConfigs(const QVector<TDeviceConfig>& configs)
{
    std::lock_guard guard(FLock);
    const QVector<TListedDevice> existing = RefreshLocked();
    std::lock_guard store(FStoreLock);
    if (!FStore.IsOpen()) {
        FLastFailure = FStore.Error();
        return false;
    }
    QVector<std::shared_ptr<TVirtualDevice>> devices;
    // ok gates each later step, so the first failure stops all further store calls.
    bool ok = BeginLocked(true);
    for (int i = 0; ok && i < configs.size(); ++i) {
        std::shared_ptr<TVirtualDevice> device;
        for (const auto& listed : existing)
            if (listed.Device->Config().Id == configs[i].Id)
                device = listed.Device;
        if (device) {
            std::lock_guard deviceGuard(device->Lock());
            ok = FStore.Sync(*device);
            if (ok)
                device->SetConfig(configs[i]);
            ok = ok && FStore.Write(*device) && FStore.SetPosition(configs[i].Id, i);
        } else {
            device = std::make_shared<TVirtualDevice>(configs[i]);
            ok = FStore.Insert(*device, i);
        }
        devices.append(device);
    }
    for (const auto& listed : existing) {
        const int id = listed.Device->Config().Id;
        const bool kept = std::any_of(configs.begin(), configs.end(), [id](const auto& c) { return c.Id == id; });
        ok = ok && (kept || FStore.Remove(id));
    }
    if (ok && FStore.Commit()) {
        FDevices = devices;
        FLastFailure.clear();
        return true;
    }
    FStore.Rollback();
    FLastFailure = FStore.Error();
    ReportStoreError();
    for (const auto& device : devices) {
        std::lock_guard deviceGuard(device->Lock());
        device->StoreSync().Forget();
    }
    return false;
}

// Runs a member change that has no result as a stored command, with the device's lock held across
// Run.
int TDeviceSet::Change(int id, void (TVirtualDevice::*change)())
{
    auto device = Device(id);
    if (!device)
        return Err::NoConnection;
    std::lock_guard deviceGuard(device->Lock());
    return Run(*device, [change](TVirtualDevice& d) {
        (d.*change)();
        return Err::Ok;
    });
}

int TDeviceSet::ResetDevice(int id) { return Change(id, &TVirtualDevice::ResetToFactory); }

int TDeviceSet::ReplaceFiscalStorage(int id) { return Change(id, &TVirtualDevice::ReplaceFiscalStorage); }

// Deletes the whole state folder, store and tape pictures included, drops every port lock, and
// reopens a new store seeded with the default devices.
void TDeviceSet::ResetAll()
{
    std::lock_guard guard(FLock);
    CloseLocked();
    {
        std::lock_guard store(FStoreLock);
        FLastFailure.clear();
    }
    FPortLocks.clear();
    QDir(StateFolder()).removeRecursively();
    EnsureOpenLocked();
}

// Returns the name the damaged file was set aside under, or empty with LastFailure saying why. The
// store's own in-place reset is tried first. Files are moved aside by renaming only when their
// contents are damaged and the store is not busy.
QString TDeviceSet::ResetDamagedStore()
{
    std::lock_guard guard(FLock);
    std::lock_guard store(FStoreLock);
    EnsureOpenLocked();
    const QString path = StoreFilePath();
    const QString aside = QStringLiteral("%1.damaged-%2")
                              .arg(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString target = aside;
    // If the stamped name or its -wal file is taken, -2, -3 and so on are appended until both are
    // free.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal")); ++n)
        target = QStringLiteral("%1-%2").arg(aside).arg(n);
    QVector<std::shared_ptr<TVirtualDevice>> defaults;
    const QVector<TVirtualDevice*> initial = DefaultDevices(defaults);
    if (FStore.ResetInPlace(path, target, initial)) {
        CloseLocked();
        EnsureOpenLocked();
        FLastFailure.clear();
        return target;
    }
    const bool unreadable = FStore.ContentsDamaged() && !FStore.Busy();
    FLastFailure = FStore.Error();
    CloseLocked();
    // A file SQLite cannot even reset holds no database another program could use: it is moved
    // aside, its journal files with it once it has gone, and a new store is made at the path.
    if (!unreadable || !MoveStoreFiles(path, target)) {
        FLastFailure = QStringLiteral("%1: cannot be set aside as %2: %3")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target), FLastFailure);
        return {};
    }
    if (EnsureOpenLocked()) {
        FLastFailure.clear();
        return target;
    }
    // No new store could be made: the damaged one goes back, unless another program made one.
    FLastFailure = FStore.Error();
    CloseLocked();
    // MoveStoreFiles never replaces a file, so this move fails if another program has already made
    // a store at the path.
    MoveStoreFiles(target, path);
    return {};
}

bool TDeviceSet::MoveStoreFiles(const QString& from, const QString& to)
{
    // The journal files never leave their database: they move only once it has moved, and
    // rename never replaces a file at the target.
    if (QFileInfo::exists(to) || !QFile::rename(from, to))
        return false;
    // A journal file that cannot be renamed is left behind without failing the move.
    for (const char* suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(from + QLatin1String(suffix)))
            QFile::rename(from + QLatin1String(suffix), to + QLatin1String(suffix));
    return true;
}

// Closing drops the cached devices, so the next access reopens the store and rereads every device.
void TDeviceSet::Reload()
{
    std::lock_guard guard(FLock);
    CloseLocked();
    std::lock_guard store(FStoreLock);
    FLastFailure.clear();
}

// Returns empty text when the store cannot be opened or read. The read transaction is always
// rolled back.
QByteArray TDeviceSet::Tape(int id)
{
    std::lock_guard guard(FLock);
    QByteArray text;
    if (!EnsureOpenLocked())
        return text;
    std::lock_guard store(FStoreLock);
    if (!BeginLocked(false) || !FStore.Tape(id, text))
        ReportStoreError();
    FStore.Rollback();
    return text;
}

// Port locks live only in this process's map, keyed by port with the owner pointer as value.
// Locking again by the same owner succeeds.
bool TDeviceSet::LockPort(const QString& port, const void* owner)
{
    std::lock_guard guard(FLock);
    auto it = FPortLocks.find(port);
    if (it != FPortLocks.end() && it.value() != owner)
        return false;
    FPortLocks.insert(port, owner);
    return true;
}

void TDeviceSet::UnlockPort(const QString& port, const void* owner)
{
    std::lock_guard guard(FLock);
    auto it = FPortLocks.find(port);
    if (it != FPortLocks.end() && it.value() == owner)
        FPortLocks.erase(it);
}

// Erases every port this owner holds and leaves other owners' locks alone.
void TDeviceSet::UnlockAll(const void* owner)
{
    std::lock_guard guard(FLock);
    for (auto it = FPortLocks.begin(); it != FPortLocks.end();)
        it = it.value() == owner ? FPortLocks.erase(it) : std::next(it);
}

bool TDeviceSet::LockedByOther(const QString& port, const void* owner)
{
    std::lock_guard guard(FLock);
    auto it = FPortLocks.find(port);
    return it != FPortLocks.end() && it.value() != owner;
}

} // namespace emulator
