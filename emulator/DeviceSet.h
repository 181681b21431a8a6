#pragma once
// The virtual devices of this process and their state file. The set is read from
// $XDG_DATA_HOME/Veldar/Zelvik/VirtualKKT/state.json on first use (factory defaults when there is
// none) and written back, atomically, after every command that changed a device. Each device's
// fiscal documents are appended to documents-<id>.jsonl and its printout to tape-<id>.txt in the
// same folder.
#include "emulator/VirtualDevice.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <mutex>

namespace emulator {

class TDeviceSet {
public:
    static TDeviceSet& Instance();

    // The default set: one device on COM1 at 115200 (registered), one at 127.0.0.1:7778 (not).
    static QVector<TDeviceConfig> DefaultConfigs();

    static QString StateFolder();
    static QString StateFilePath();
    static QString TapeFilePath(int deviceId);
    static QString DocumentsFilePath(int deviceId);

    QVector<TDeviceConfig> Configs();
    // Ids never change, so a device is found by id without its lock.
    std::shared_ptr<TVirtualDevice> Device(int id);
    // The device listening on this serial port (whatever its rate), or at this TCP address.
    std::shared_ptr<TVirtualDevice> FindSerial(int comNumber);
    std::shared_ptr<TVirtualDevice> FindTcp(const QString& host, int port);
    QVector<int> SerialPorts();

    // Replaces the set's connection settings: devices keep their state by id, new ids start
    // in factory state, missing ids are dropped.
    void SetConfigs(const QVector<TDeviceConfig>& configs);
    void ResetDevice(int id);
    // Factory defaults for the whole set, as on a fresh machine.
    void ResetAll();
    // Reads the state file again, as a new process would.
    void Reload();

    // After a command: records the device's state (caller holds the device's lock) and writes
    // the files when something changed.
    void Commit(TVirtualDevice& device);

    // Port locks between driver objects of this process; the owner is the locking object.
    bool LockPort(const QString& port, const void* owner);
    void UnlockPort(const QString& port, const void* owner);
    void UnlockAll(const void* owner);
    // Whether another owner holds the port.
    bool LockedByOther(const QString& port, const void* owner);

private:
    TDeviceSet() = default;
    void EnsureLoaded();
    QVector<std::shared_ptr<TVirtualDevice>> Snapshot();
    // The first device that answers, asked under its own lock.
    std::shared_ptr<TVirtualDevice> FindFirst(const std::function<bool(const TVirtualDevice&)>& answers);
    void LoadLocked();
    void WriteStateLocked();
    void CommitLocked(TVirtualDevice& device);
    // The default set, as on a fresh machine (caller holds the set's lock).
    void AddDefaultDevicesLocked();

    std::mutex FLock;
    bool FLoaded = false;
    QVector<std::shared_ptr<TVirtualDevice>> FDevices;
    QMap<int, QJsonObject> FStates;
    QMap<QString, const void*> FPortLocks;
};

} // namespace emulator
