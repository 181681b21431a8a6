#include "emulator/dialogs/VirtualKKTDialogs.h"

#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/commands/WindowHooks.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"
#include "emulator/dialogs/fmuVirtualKKTTables.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceSet.h"
#include "platform/widgets/PictureFile.h"

#include <QImage>

namespace emulator {

namespace {

// The test interface's handler takes the dialog instead of the user when it has one.
bool Accepted(QDialog& dialog)
{
    const auto handler = TEmulatorTestInterface::Instance().DialogHandler();
    return handler ? handler(dialog) : dialog.exec() == QDialog::Accepted;
}

int ShowProperties()
{
    auto& set = TDeviceSet::Instance();
    // A store that cannot be read shows the default set: resetting a device is what sets it aside,
    // and only a store whose contents are damaged is offered for that.
    const QString lastFailure = set.LastFailure();
    const QString storeError = set.StoreError();
    const bool damaged = set.StoreDamaged();
    TfmVirtualKKTProperties dialog(
        storeError.isEmpty() ? set.Configs() : TDeviceSet::DefaultConfigs(), storeError, lastFailure, damaged);
    if (!Accepted(dialog))
        return Err::Ok;
    // Nothing is saved into a store that cannot be used until it is reset.
    if (!storeError.isEmpty() && (!damaged || dialog.ResetIds().isEmpty() || set.ResetDamagedStore().isEmpty()))
        return Err::StoreFailed;
    if (!set.SetConfigs(dialog.Configs()))
        return Err::StoreFailed;
    for (int id : dialog.ResetIds())
        if (int code = set.ResetDevice(id))
            return code;
    for (int id : dialog.ReplaceFNIds())
        if (int code = set.ReplaceFiscalStorage(id))
            return code;
    return Err::Ok;
}

std::optional<int> EditTables(TDeviceTables& tables)
{
    TfmVirtualKKTTables dialog(tables);
    if (!Accepted(dialog))
        return std::nullopt;
    return dialog.Edited(tables);
}

QList<QByteArray> ReadGreyImage(const QString& fileName)
{
    const QImage image = platform::ReadWholePicture(fileName).convertToFormat(QImage::Format_Grayscale8);
    QList<QByteArray> rows;
    for (int y = 0; y < image.height(); ++y)
        rows.append(QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), image.width()));
    return rows;
}

} // namespace

void RegisterVirtualKKTDialogs() { SetWindowHooks({ShowProperties, EditTables, ReadGreyImage}); }

} // namespace emulator
