#pragma once
// The virtual devices and the store they live in: $XDG_DATA_HOME/Veldar/Zelvik/VirtualKKT/
// devices.sqlite, shared by every process (the test bench, the wizard, the tests). Each command
// runs in one transaction of the store on the device's current row (see TDeviceStore). A store
// that cannot be opened or read is left as it is: its devices answer no connection, and
// StoreError() names the file and the reason until the store is reset.
#include "emulator/model/DeviceStore.h"
#include "emulator/model/VirtualDevice.h"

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
    static QString StoreFilePath();
    // The picture of a device's tape the properties dialog saves.
    static QString TapePicturePath(int deviceId);

    // Empty, or why the store cannot be used (it cannot be opened, or a part of it is damaged):
    // "<file>: <reason>". Every device is read for it, so a damaged part is found at once.
    QString StoreError();
    // Whether that is damage to the store's contents, which only a reset mends; a full disk, a
    // folder without permission or a store of a newer program is not, and is left as it is.
    bool StoreDamaged();
    // Why the store could not be opened, when it could not; it is not tried again for this.
    QString OpenFailure();
    // Why the last command was not stored ("<file>: <reason>"), until one is.
    QString LastFailure();
    // The damaged store copied aside under a new name and filled anew with the default devices,
    // under its write lock all along; returns the name of the copy, or an empty one when a step
    // failed (LastFailure() says why; the store is then as it was).
    QString ResetDamagedStore();

    QVector<TDeviceConfig> Configs();
    // Ids never change, so a device is found by id without its lock.
    std::shared_ptr<TVirtualDevice> Device(int id);
    // The device listening on this serial port (whatever its rate), or at this TCP address.
    std::shared_ptr<TVirtualDevice> FindSerial(int comNumber);
    std::shared_ptr<TVirtualDevice> FindTcp(const QString& host, int port);
    QVector<int> SerialPorts();

    // Runs a command on the device (caller holds its lock) in one store transaction: the device
    // is brought up to its stored row first, and what the command changed is written with it.
    // StoreFailed when the store cannot take the command (LastFailure() says why); the device is
    // then as stored. While other programs' commands hold the store past its wait, PrintingPrevious.
    // With a holder (a connection, DocumentHolder.h): while another living connection holds the
    // device's open document, a command that would change the device or fail is not stored and
    // answers PrintingPrevious, the device's busy answer; a document left open belongs to holder.
    int Run(TVirtualDevice& device, const std::function<int(TVirtualDevice&)>& command, const QByteArray& holder = {});
    // A command that only reads the device, as Run runs one but in a read transaction: it waits
    // behind no other program's commands and writes nothing, so it answers on a store that takes
    // no writes.
    int Query(
        TVirtualDevice& device, const std::function<int(const TVirtualDevice&)>& query, const QByteArray& holder = {});
    // The device brought up to its stored row (caller holds its lock), as a query that reads nothing.
    int Synced(TVirtualDevice& device);

    // Replaces the set's connection settings: devices keep their state by id, new ids start
    // in factory state, missing ids are dropped.
    // False, with nothing changed and LastFailure() saying why, when the store did not take them.
    bool SetConfigs(const QVector<TDeviceConfig>& configs);
    // These answer as a command does: StoreFailed when the store did not take the change.
    int ResetDevice(int id);
    // A new, unregistered fiscal storage in the device, as a service engineer fits one.
    int ReplaceFiscalStorage(int id);
    // Factory defaults for the whole set, as on a fresh machine (the store removed).
    void ResetAll();
    // Opens the store again, as a new process would.
    void Reload();
    // The device's printed tape, as stored.
    QByteArray Tape(int id);

    // Port locks between driver objects of this process; the owner is the locking object.
    bool LockPort(const QString& port, const void* owner);
    void UnlockPort(const QString& port, const void* owner);
    void UnlockAll(const void* owner);
    // Whether another owner holds the port.
    bool LockedByOther(const QString& port, const void* owner);

private:
    struct TListedDevice {
        std::shared_ptr<TVirtualDevice> Device;
        qint64 Revision = 0;
    };
    TDeviceSet() = default;
    // The devices as the store lists them now (caller holds the set's lock).
    QVector<TListedDevice> RefreshLocked();
    QVector<TListedDevice> Snapshot();
    // The first device that answers, asked under its own lock once it is as stored.
    std::shared_ptr<TVirtualDevice> FindFirst(const std::function<bool(const TVirtualDevice&)>& answers);
    // Opens the store once (caller holds the set's lock).
    bool EnsureOpenLocked();
    // A transaction of the store, opened again first when another program set its file aside
    // (caller holds the store's lock, or the set's).
    bool BeginLocked(bool write);
    void CloseLocked();
    // The store's file and its journal files under another name; false when it did not move.
    static bool MoveStoreFiles(const QString& from, const QString& to);
    void ReportStoreError();
    // A command the store did not take: rolled back and forgotten (caller holds the store's lock).
    int Failure(TVirtualDevice& device);
    // One of the device's own changes, as a command.
    int Change(int id, void (TVirtualDevice::*change)());

    std::mutex FLock; // the list, the port locks; taken before a device's lock or the store's
    std::recursive_mutex FStoreLock;
    TDeviceStore FStore;
    bool FOpenTried = false;
    QString FReported;
    QString FLastFailure;
    QVector<std::shared_ptr<TVirtualDevice>> FDevices;
    QMap<QString, const void*> FPortLocks;
};

} // namespace emulator
