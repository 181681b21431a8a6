/*
 * Lets the user pick a registration parameters file and read it into the controller's registration
 * parameters. It then reads the fiscal drive and device serial numbers from the driver and sends
 * the wizard on to the registration parameters page. The folder of the file read is remembered for
 * later pages. The dialog starts in the folder saved by the device parameters page when that page
 * exists. A cancelled dialog leaves the parameters, the folder and the next page as they were.
 */
#include "wizard/fmuOpenRegParamsZ8.h"

#include "wizard/PageTools.h"
#include "wizard/Z8File.h"
#include "wizard/fmuKKTParamsZ8.h"
#include "wizard/fmuRegParamsZ8.h"

#include "driver/LumeqLib_TLB.h"
#include "platform/widgets/Dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace wizard {

TfmOpenRegParamsZ8::TfmOpenRegParamsZ8(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmOpenRegParamsZ8"));
    setWindowTitle(QStringLiteral("Открыть файл с парметрами (Z8)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(new QLabel(QStringLiteral("Нажмите \"Далее\", чтобы выбрать файл с параметрами регистрации"), this));
    layout->addStretch();
}

void TfmOpenRegParamsZ8::Next()
{
    platform::TFileDialogParams dialog;
    dialog.DefaultExt = QStringLiteral(".txt");
    dialog.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    // The dialog starts in the folder saved by the device parameters page, found by class, and is
    // left unset when no such page exists.
    if (auto* saved = static_cast<TfmKKTParamsZ8*>(Controller().FindPageByClass(&TfmKKTParamsZ8::staticMetaObject)))
        dialog.InitialDir = saved->SavedFolder();
    const auto path = platform::Dialogs::Current().OpenFile(this, dialog);
    // A cancelled dialog returns here, before anything is read, so RegParams, FOpenedFolder and
    // NextPageClass keep their values.
    if (!path)
        return;
    TRegParams& p = Controller().RegParams;
    ReadZ8RegParams(*path, p);
    FOpenedFolder = QFileInfo(*path).absolutePath();
    driver::TZelvik& d = GlobalDriver();
    {
        // Braces limit this guard's lifetime to the two driver reads.
        TDisconnectOnExit disconnect;
        CheckResult(d.FNGetSerial());
        // Both driver calls report through the same SerialNumber field, so each value is copied
        // before the next call overwrites it.
        p.FNSerial = d.SerialNumber;
        CheckResult(d.ReadSerialNumber());
        p.KKTSerial = d.SerialNumber;
    }
    // Set last, so any earlier return leaves the next page unchanged.
    Controller().NextPageClass = &TfmRegParamsZ8::staticMetaObject;
}

} // namespace wizard
