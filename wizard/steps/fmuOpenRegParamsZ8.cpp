/*
 * Reads the registration parameters from a text file, which the user picks only when Next is
 * pressed. The file is read into a copy of the parameters, and that copy is checked. Only after
 * the checks pass does the copy replace TRegParams. Then the fiscal storage's and the device's
 * serial numbers are read from the device into the parameters before the wizard moves on.
 */
#include "wizard/steps/fmuOpenRegParamsZ8.h"

#include "wizard/PageTools.h"
#include "wizard/Z8File.h"
#include "wizard/Road.h"
#include "wizard/slip.h"
#include "wizard/untCheckRNM.h"

#include "common/LangUtils.h"
#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TFNMembers, driver::TStatusMembers>(GlobalDriver()); }
} // namespace

TfmOpenRegParamsZ8::TfmOpenRegParamsZ8(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmOpenRegParamsZ8"));
    setWindowTitle(GetRes("Открыть файл с парметрами (Z8)"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(new QLabel(GetRes("Нажмите \"Далее\", чтобы выбрать файл с параметрами регистрации"), this));
    layout->addStretch();
}

// Refuses the first problem it finds, in this order: an empty required field, an OFD INN that is
// not valid, the user's INN and RNM, a text longer than its field in table 18, and, with OFD
// enabled, the server's length and the port. PayPlace may be empty but must still fit its field.
void TfmOpenRegParamsZ8::CheckRequisites(const TRegParams& read)
{
    // What the parameter pages require, named by the file's line.
    const std::pair<const QString*, const char*> required[] = {{&read.User, "наименование пользователя"},
        {&read.Address, "Адрес"}, {&read.OFDName, "наименование ОФД"}, {&read.OFDINN, "ИНН ОФД"}};
    for (const auto& [text, name] : required)
        if (text->trimmed().isEmpty())
            Refuse(GetRes("В файле параметров нет значения \"%1\"").arg(QString::fromUtf8(name)));
    if (!IsValidINN(read.OFDINN.trimmed()))
        Refuse(GetRes("В файле параметров \"%1\" не является верным ИНН: %2")
                   .arg(GetRes("ИНН ОФД"), read.OFDINN.trimmed()));
    CheckINNAndRNM(this, read.INN, read.RNM);
    TDisconnectOnExit disconnect;
    const std::tuple<const QString*, int, const char*> texts[] = {{&read.User, 7, "наименование пользователя"},
        {&read.Address, 9, "Адрес"}, {&read.PayPlace, 14, "место расчетов"}, {&read.OFDName, 10, "наименование ОФД"},
        {&read.OFDINN, 12, "ИНН ОФД"}};
    for (const auto& [text, field, name] : texts)
        CheckTextField(*text, 18, 1, field, QString::fromUtf8(name));
    if (read.OFDEnabled) {
        CheckTextField(read.OFDServer, 19, 1, 1, GetRes("Сервер ОФД"));
        // The number is turned back into text for PortField, so port 7777 is checked as "7777".
        PortField(QString::number(read.OFDPort), GetRes("Порт"));
    }
}

void TfmOpenRegParamsZ8::Next()
{
    platform::TFileDialogParams dialog;
    dialog.DefaultExt = QStringLiteral(".txt");
    dialog.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    dialog.InitialDir = Controller().StepNotes.Z8SavedFolder;
    // Cancelling the dialog leaves both the page and the parameters unchanged.
    const auto path = platform::Dialogs::Current().OpenFile(this, dialog);
    if (!path)
        return;
    // What the file holds replaces the parameters only once it has passed the checks.
    TRegParams read = Controller().RegParams;
    // Starting from a copy of the current parameters keeps any value the file does not set.
    ReadZ8RegParams(*path, read);
    CheckRequisites(read);
    TRegParams& p = Controller().RegParams;
    p = read;
    // The folder is remembered as Z8OpenedFolder, while the dialog itself starts from
    // Z8SavedFolder.
    Controller().StepNotes.Z8OpenedFolder = QFileInfo(*path).absolutePath();
    auto d = Driver();
    {
        TDisconnectOnExit disconnect;
        // Both serials arrive in d.SerialNumber, so each is copied before the next call overwrites
        // it.
        CheckResult(d.FNGetSerial());
        p.FNSerial = d.SerialNumber;
        CheckResult(d.ReadSerialNumber());
        p.KKTSerial = d.SerialNumber;
    }
    GoOn(this);
}

} // namespace wizard
