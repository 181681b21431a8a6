// ShowProperties of the virtual KKT: its own dialog over the set of virtual devices.
#include "emulator/commands/CommandTable.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"

#include <QApplication>
#include <QThread>

namespace emulator {

namespace {

int DoShowProperties(TCommandContext&)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return Err::NotSupported;
    auto& set = TDeviceSet::Instance();
    // A store that cannot be read shows the default set: resetting a device is what sets it aside.
    const QString storeError = set.StoreError();
    TfmVirtualKKTProperties dialog(storeError.isEmpty() ? set.Configs() : TDeviceSet::DefaultConfigs(), storeError);
    const auto handler = TEmulatorTestInterface::Instance().DialogHandler();
    const bool accepted = handler ? handler(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return Err::Ok;
    if (!storeError.isEmpty()) {
        if (dialog.ResetIds().isEmpty())
            return Err::Ok;
        set.ResetDamagedStore();
    }
    set.SetConfigs(dialog.Configs());
    for (int id : dialog.ResetIds())
        set.ResetDevice(id);
    for (int id : dialog.ReplaceFNIds())
        set.ReplaceFiscalStorage(id);
    return Err::Ok;
}

} // namespace

std::span<const TCommandEntry> DialogCommands()
{
    static const TCommandEntry entries[] = {
        {M_ShowProperties, DoShowProperties, ""},
    };
    return entries;
}

} // namespace emulator
