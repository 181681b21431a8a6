/*
 * Collects the customer's factory code, machine number and storage model, and reads the device's
 * serial, model and storage serial. Next writes all of these as the customer's parameters file.
 * The factory code and machine number are also kept in RegParams, and the folder of the saved file
 * goes to StepNotes. The wizard only moves on when a file is saved; cancelling the dialog stays on
 * the page.
 */
#include "wizard/steps/fmuKKTParamsZ8.h"

#include "wizard/PageTools.h"
#include "wizard/Z8File.h"
#include "wizard/Road.h"

#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"
#include "common/LangUtils.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TFNMembers, driver::TStatusMembers>(GlobalDriver()); }

// Joined with one of FNModelVersions to form the storage model line written to the file.
const QString FNModelPrefix
    = QStringLiteral("ФН Шифровальное (криптографическое) средство защиты фискальных данных фискальный накопитель ФН-");
// Matched to the combo's items by position; for example, index 1 gives "1.05".
const char* const FNModelVersions[] = {"1", "1.05", "1.1"};

} // namespace

TfmKKTParamsZ8::TfmKKTParamsZ8(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmKKTParamsZ8"));
    setWindowTitle(GetRes("Сохранить параметры ФР (Z8)"));
    edtFactoryCode = new QLineEdit(this);
    edtFactoryCode->setObjectName(QStringLiteral("edtFactoryCode"));
    edtAutomatNumber = new QLineEdit(this);
    edtAutomatNumber->setObjectName(QStringLiteral("edtAutomatNumber"));
    cbbModelFN = new QComboBox(this);
    cbbModelFN->setObjectName(QStringLiteral("cbbModelFN"));
    cbbModelFN->addItems({QStringLiteral("1.0"), QStringLiteral("1.05"), QStringLiteral("1.1")});
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 16, 24, 16);
    AddLabelledRow(grid, GetRes("Код завода:"), edtFactoryCode);
    AddLabelledRow(grid, GetRes("Номер автомата:"), edtAutomatNumber);
    AddLabelledRow(grid, GetRes("Модель ФН:"), cbbModelFN);
    auto* hint = new QLabel(GetRes("Нажмите \"Далее\", чтобы сохранить параметры ФР"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    grid->addWidget(hint, NextRow(grid), 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(NextRow(grid), 1);
}

void TfmKKTParamsZ8::Next()
{
    TRegParams& p = Controller().RegParams;
    TZ8KKTParamsRec rec;
    rec.FactoryCode = edtFactoryCode->text();
    rec.AutomatNumber = edtAutomatNumber->text();
    // Stored before the device is read, so it stays in RegParams even when a read below throws.
    p.AutomatNumber = rec.AutomatNumber;
    auto d = Driver();
    {
        TDisconnectOnExit disconnect;
        // SerialNumber holds the device's serial after ReadSerialNumber and the storage's serial
        // after FNGetSerial, so each value is copied before the next read.
        CheckResult(d.ReadSerialNumber());
        rec.KKTSerial = d.SerialNumber;
        CheckResult(d.GetDeviceMetrics());
        rec.KKTModel = d.UDescription;
        // The model number is written as decimal text.
        rec.KKTModelNumber = QString::number(int(d.UModel));
        CheckResult(d.FNGetSerial());
        rec.FNSerial = d.SerialNumber;
    }
    p.Z8FactoryCode = rec.FactoryCode;
    // qMax turns a combo with no selection, index -1, into the first version.
    rec.FNModel = FNModelPrefix + QLatin1String(FNModelVersions[qMax(0, cbbModelFN->currentIndex())]);
    platform::TFileDialogParams dialog;
    // The file is named with today's date, unlike the registration report, which uses the date of
    // the registration.
    dialog.FileName = Z8FileName(QDate::currentDate(), z8KKTParams, rec.FactoryCode, rec.KKTSerial);
    dialog.DefaultExt = QStringLiteral(".txt");
    dialog.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    dialog.OverwritePrompt = true;
    if (const auto path = platform::Dialogs::Current().SaveFile(this, dialog)) {
        WriteTextFile(*path, Z8KKTParamsLines(rec));
        // Only a saved file records its folder and moves on. Cancelling leaves the page open, with
        // RegParams already updated.
        Controller().StepNotes.Z8SavedFolder = QFileInfo(*path).absolutePath();
        GoOn(this);
    }
}

} // namespace wizard
