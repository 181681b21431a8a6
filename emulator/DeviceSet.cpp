/*
 * Keeps the process's single set of virtual devices and saves each one after a command. The set is
 * loaded lazily under FLock and falls back to the default set. FStates caches each device's last
 * serialized JSON by id, and WriteStateLocked rebuilds the whole state file from that cache in
 * FDevices order, so only changed devices are serialized again. A commit writes the tape, then the
 * documents file, then the state. Lookups copy the device list under the set's lock and lock each
 * device only after releasing it; Commit is entered holding a device's lock and then takes the
 * set's lock, so no method here holds the set's lock while waiting on a device.
 */
#include "emulator/DeviceSet.h"

#include "platform/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace emulator {

TDeviceSet& TDeviceSet::Instance()
{
    // Function-local static: it is built on the first call and shared by every caller in the
    // process.
    static TDeviceSet set;
    return set;
}

QVector<TDeviceConfig> TDeviceSet::DefaultConfigs()
{
    // The serial device keeps every other TDeviceConfig default; only its TCP port is turned off.
    TDeviceConfig serial;
    // The first device answers on COM1 only: its TCP port is not the network device's.
    serial.TcpPort = 0;
    // The network device gets its own id, no COM port (0, which FindSerial and SerialPorts skip),
    // and starts unregistered.
    TDeviceConfig network;
    network.Id = 2;
    network.ComNumber = 0;
    network.FactoryRegistered = false;
    return {serial, network};
}

// Every file of the set lives in this one folder, which ResetAll deletes as a whole. Per-device
// files are told apart by id: device 2 uses tape-2.txt and documents-2.jsonl.
QString TDeviceSet::StateFolder() { return platform::DataHome() + QStringLiteral("/Veldar/Zelvik/VirtualKKT"); }
QString TDeviceSet::StateFilePath() { return StateFolder() + QStringLiteral("/state.json"); }
QString TDeviceSet::TapeFilePath(int deviceId) { return StateFolder() + QStringLiteral("/tape-%1.txt").arg(deviceId); }
QString TDeviceSet::DocumentsFilePath(int deviceId)
{
    return StateFolder() + QStringLiteral("/documents-%1.jsonl").arg(deviceId);
}

// The caller holds FLock; after the first load only Reload reads the file again.
void TDeviceSet::EnsureLoaded()
{
    if (!FLoaded)
        LoadLocked();
}

void TDeviceSet::LoadLocked()
{
    // Marked loaded before reading, so a missing or unreadable file is not retried on every
    // lookup.
    FLoaded = true;
    FDevices.clear();
    FStates.clear();
    QFile file(StateFilePath());
    QJsonArray devices;
    // A missing file, or one that is not a JSON object with a devices array, leaves the array
    // empty. That yields the default set, which CommitLocked then writes over the file.
    if (file.open(QIODevice::ReadOnly))
        devices = QJsonDocument::fromJson(file.readAll()).object().value("devices").toArray();
    for (const auto& value : devices) {
        const QJsonObject json = value.toObject();
        // The device is built from its config first, then given its saved state and the raw
        // contents of its documents file (empty when that file cannot be opened).
        auto device = std::make_shared<TVirtualDevice>(TDeviceConfig::FromJson(json.value("config").toObject()));
        QFile documents(DocumentsFilePath(device->Config().Id));
        const QByteArray lines = documents.open(QIODevice::ReadOnly) ? documents.readAll() : QByteArray();
        device->FromJson(json, lines);
        // The JSON as read becomes the device's recorded state, so it goes back to the file
        // unchanged until the device turns dirty.
        FStates.insert(device->Config().Id, json);
        FDevices.append(device);
    }
    if (FDevices.isEmpty())
        AddDefaultDevicesLocked();
}

void TDeviceSet::AddDefaultDevicesLocked()
{
    // Each default device is committed at once. Since it has no FStates entry yet, each commit
    // writes the state file.
    for (const auto& config : DefaultConfigs()) {
        auto device = std::make_shared<TVirtualDevice>(config);
        FDevices.append(device);
        CommitLocked(*device);
    }
}

void TDeviceSet::WriteStateLocked()
{
    // Devices are written in FDevices order from the cached JSON, not serialized again; cached
    // entries for ids no longer in FDevices are left out.
    QJsonArray devices;
    for (const auto& device : FDevices)
        devices.append(FStates.value(device->Config().Id));
    // Written after every changing command: atomic, but left to the file system to flush, as a
    // device's own memory would not be synced per command either.
    platform::WriteFileAtomic(StateFilePath(), QJsonDocument(QJsonObject{{"devices", devices}}).toJson(QJsonDocument::Compact),
                              nullptr, false);
}

void TDeviceSet::CommitLocked(TVirtualDevice& device)
{
    const int id = device.Config().Id;
    // Order: tape, then documents, then state, so the state file is written last.
    device.FlushTape(TapeFilePath(id));
    const bool rewritten = device.TakeDocumentsRewritten();
    const QVector<TFNDocument> added = device.TakeNewDocuments();
    if (rewritten || !added.isEmpty()) {
        platform::MakePrivateDirs(StateFolder());
        QFile documents(DocumentsFilePath(id));
        // A rewrite replaces the whole file atomically with every document the fiscal storage
        // holds; otherwise only the new documents are appended, one line each.
        if (rewritten) {
            QByteArray all;
            for (const auto& d : device.FN().Documents())
                all += TFiscalStorage::DocumentLine(d);
            platform::WriteFileAtomic(documents.fileName(), all, nullptr, false);
        } else if (documents.open(QIODevice::Append)) {
            for (const auto& d : added)
                documents.write(TFiscalStorage::DocumentLine(d));
        }
    }
    // TakeDirty sits on the left, so it is always called and its flag is always cleared. A device
    // with no FStates entry yet, such as a new id from SetConfigs, is recorded even when clean.
    if (device.TakeDirty() || !FStates.contains(id)) {
        FStates.insert(id, device.ToJson());
        WriteStateLocked();
    }
}

void TDeviceSet::Commit(TVirtualDevice& device)
{
    // Takes the set's lock while the caller holds the device's lock: device lock first, set lock
    // second.
    std::lock_guard guard(FLock);
    CommitLocked(device);
}

QVector<TDeviceConfig> TDeviceSet::Configs()
{
    QVector<TDeviceConfig> configs;
    // Each config is copied under its device's lock, after Snapshot has released the set's lock.
    for (const auto& device : Snapshot()) {
        std::lock_guard deviceGuard(device->Lock());
        configs.append(device->Config());
    }
    return configs;
}

std::shared_ptr<TVirtualDevice> TDeviceSet::Device(int id)
{
    std::lock_guard guard(FLock);
    EnsureLoaded();
    // Linear search; an unknown id gives nullptr.
    for (const auto& device : FDevices)
        if (device->Config().Id == id)
            return device;
    return nullptr;
}

QVector<std::shared_ptr<TVirtualDevice>> TDeviceSet::Snapshot()
{
    std::lock_guard guard(FLock);
    EnsureLoaded();
    // Returns a copy of the shared pointers, so devices stay alive for the caller even after
    // SetConfigs or ResetAll drop them from the set.
    return FDevices;
}

std::shared_ptr<TVirtualDevice> TDeviceSet::FindFirst(const std::function<bool(const TVirtualDevice&)>& answers)
{
    // Devices are asked in set order and the first match wins, so with two devices on one port the
    // earlier one answers.
    for (const auto& device : Snapshot()) {
        std::lock_guard deviceGuard(device->Lock());
        if (answers(*device))
            return device;
    }
    return nullptr;
}

std::shared_ptr<TVirtualDevice> TDeviceSet::FindSerial(int comNumber)
{
    // A COM number of 0 or below matches nothing; 0 is what the default network device uses for no
    // serial port.
    return FindFirst([comNumber](const TVirtualDevice& d) { return comNumber > 0 && d.AnswersSerial(comNumber); });
}

std::shared_ptr<TVirtualDevice> TDeviceSet::FindTcp(const QString& host, int port)
{
    // A port of 0 or below matches nothing, as for the default serial device, whose TcpPort is 0.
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

void TDeviceSet::SetConfigs(const QVector<TDeviceConfig>& configs)
{
    const QVector<std::shared_ptr<TVirtualDevice>> existing = Snapshot();
    QVector<std::shared_ptr<TVirtualDevice>> devices;
    QVector<std::shared_ptr<TVirtualDevice>> added;
    // Each config keeps the existing device with its id. Devices whose ids are not in configs are
    // dropped when FDevices is replaced below.
    for (const auto& config : configs) {
        std::shared_ptr<TVirtualDevice> device;
        for (const auto& candidate : existing)
            if (candidate->Config().Id == config.Id)
                device = candidate;
        if (device) {
            // An existing device is reconfigured under its own lock and committed at once, keeping
            // its state.
            std::lock_guard deviceGuard(device->Lock());
            device->SetConfig(config);
            Commit(*device);
        } else {
            device = std::make_shared<TVirtualDevice>(config);
            // New devices are committed only later, once they are in FDevices and the set's lock
            // is held.
            added.append(device);
        }
        devices.append(device);
    }
    std::lock_guard guard(FLock);
    FDevices = devices;
    for (const auto& device : added) {
        // Clearing any leftover entry for this id, e.g. from a device dropped earlier and now
        // added again, makes CommitLocked record the fresh factory state instead of the old one.
        FStates.remove(device->Config().Id);
        CommitLocked(*device);
    }
    // Written even when no device changed, so dropped ids and the new order reach the file.
    WriteStateLocked();
}

void TDeviceSet::ResetDevice(int id)
{
    auto device = Device(id);
    if (!device)
        return;
    std::lock_guard deviceGuard(device->Lock());
    device->ResetToFactory();
    Commit(*device);
}

void TDeviceSet::ResetAll()
{
    std::lock_guard guard(FLock);
    // Marked loaded so the deleted file is not read back; the defaults committed below recreate
    // the folder and its files.
    FLoaded = true;
    FDevices.clear();
    FStates.clear();
    // Port locks of every owner are released as well.
    FPortLocks.clear();
    QDir(StateFolder()).removeRecursively();
    AddDefaultDevicesLocked();
}

void TDeviceSet::Reload()
{
    std::lock_guard guard(FLock);
    // Replaces the devices with those in the file; port locks are kept.
    LoadLocked();
}

bool TDeviceSet::LockPort(const QString& port, const void* owner)
{
    std::lock_guard guard(FLock);
    auto it = FPortLocks.find(port);
    // The port is free or already held by this owner, so locking it again with the same owner
    // succeeds.
    if (it != FPortLocks.end() && it.value() != owner)
        return false;
    FPortLocks.insert(port, owner);
    return true;
}

void TDeviceSet::UnlockPort(const QString& port, const void* owner)
{
    std::lock_guard guard(FLock);
    auto it = FPortLocks.find(port);
    // Only the owner can release a port; calls from any other owner do nothing.
    if (it != FPortLocks.end() && it.value() == owner)
        FPortLocks.erase(it);
}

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
    // False when the port is free or held by this owner.
    return it != FPortLocks.end() && it.value() != owner;
}

} // namespace emulator
