/*
 * A wizard page that closes the fiscal storage's archive when it is shown after the cashier page
 * asked for it, and then shows the outcome. In Z8 mode it also reads the closing data and saves it
 * as a text file. FormShow consumes StepNotes.CloseArchive, so each request closes the archive
 * once. CloseArchive either finds a closing the storage already made or makes one, and stores its
 * number and fiscal sign in FZ8Params. ShowZ8Params fills in the rest through ReadZ8Params and
 * shows the save controls only after a successful read. btnSaveZ8Click writes FZ8Params out.
 */
#include "wizard/steps/fmuCloseFN.h"

#include "wizard/PageTools.h"
#include "wizard/ReadAgainRow.h"
#include "wizard/Road.h"

#include "common/LangUtils.h"
#include "common/forms/Guarded.h"
#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver()
{
    return driver::TZelvikView<driver::TFNMembers, driver::TPrintingMembers, driver::TReportsMembers,
        driver::TResultMembers, driver::TStatusMembers>(GlobalDriver());
}
} // namespace

TfmCloseFN::TfmCloseFN(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmCloseFN"));
    setWindowTitle(GetRes("Закрытие архива ФН"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    // Made in the order they are shown, which is the order Tab takes.
    rowReadAgain = new TReadAgainRow(GetRes("Не удалось прочитать данные закрытия архива:"), this);
    edtZ8FactoryCode = new QLineEdit(this);
    edtZ8FactoryCode->setObjectName(QStringLiteral("edtZ8FactoryCode"));
    btnSaveZ8 = NewButton(this, "btnSaveZ8", GetRes("Сохранить в формате Z8..."));
    lblZ8FactoryCode = new QLabel(GetRes("Код завода:"), this);
    lblZ8FactoryCode->setBuddy(edtZ8FactoryCode);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(lblStatus, 0, 0, 1, 3);
    layout->addWidget(rowReadAgain, 1, 0, 1, 3);
    layout->addWidget(lblZ8FactoryCode, 2, 0);
    layout->addWidget(edtZ8FactoryCode, 2, 1);
    layout->addWidget(btnSaveZ8, 3, 1, Qt::AlignLeft);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);
    connect(btnSaveZ8, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSaveZ8Click(); }); });
    connect(rowReadAgain, &TReadAgainRow::ReadAgain, this, [this] { RunGuarded(this, [this] { ShowZ8Params(); }); });
}

void TfmCloseFN::FormShow()
{
    bool& requested = Controller().StepNotes.CloseArchive;
    if (!requested)
        return;
    // Cleared before closing, so a failed closing is not retried just by showing the page again.
    requested = false;
    CloseArchive();
}

void TfmCloseFN::CloseArchive()
{
    // Everything Z8 is hidden first, so a failed or non-Z8 closing shows only the status line.
    for (QWidget* w : std::initializer_list<QWidget*>{btnSaveZ8, lblZ8FactoryCode, edtZ8FactoryCode, rowReadAgain})
        w->hide();
    auto d = Driver();
    // The guard lasts for the whole function, including the early return on error.
    TDisconnectOnExit disconnect;
    std::optional<TFNDocumentMade> lost;
    try {
        // An earlier closing whose answer was lost may have closed the archive.
        lost = AskedDocumentMade(TDocumentWork::CloseArchive);
        if (!lost)
            lost = MakeDocument(
                TDocumentWork::CloseArchive, FNLastDocument(), [&d] { CheckResult(d.FNCloseFiscalMode()); });
    } catch (const EDriverResult& e) {
        SetTextColor(lblStatus, Qt::red);
        lblStatus->setText(GetRes("Ошибка при закрытии архива ФН: %1, %2").arg(e.Code()).arg(e.Description()));
        return;
    }
    TFNDocumentMade closing;
    QString status = GetRes("Архив ФН успешно закрыт ");
    // A closing that was found, rather than answered, takes its number and sign from the storage's
    // record and appends the lost answer's code and description.
    if (lost) {
        closing = *lost;
        status += QStringLiteral("\r\n")
            + GetRes("Ответ ККТ на закрытие архива потерян (%1, %2), но ФН архив закрыл.")
                  .arg(lost->LostCode)
                  .arg(lost->LostDescription);
    } else {
        closing.Number = d.DocumentNumber;
        closing.FiscalSign = d.FiscalSignAsString;
    }
    SetTextColor(lblStatus, Qt::black);
    lblStatus->setText(status);
    if (!Controller().Z8Mode)
        return;
    // Reset so that nothing from an earlier closing survives into this file.
    FZ8Params = {};
    FZ8Params.DocNumber = closing.Number;
    FZ8Params.FiscalSign = closing.FiscalSign;
    ShowZ8Params();
}

void TfmCloseFN::ShowZ8Params()
{
    const bool read = rowReadAgain->Run([this] {
        TDisconnectOnExit disconnect;
        ReadZ8Params();
    });
    // The factory code and save button appear only when the read succeeded. The row's ReadAgain
    // signal runs this again.
    for (QWidget* w : std::initializer_list<QWidget*>{btnSaveZ8, lblZ8FactoryCode, edtZ8FactoryCode})
        w->setVisible(read);
}

// The closing document's number and fiscal sign were taken when it was made.
void TfmCloseFN::ReadZ8Params()
{
    auto d = Driver();
    TZ8CloseFNRec& r = FZ8Params;
    // The text fields are read from table 18, row 1, and trimmed.
    r.Address = ReadTableString(18, 1, 9).trimmed();
    r.PayPlace = ReadTableString(18, 1, 14).trimmed();
    r.UserName = ReadTableString(18, 1, 7).trimmed();
    r.INN = ReadTableString(18, 1, 2).trimmed();
    r.RNM = ReadTableString(18, 1, 3).trimmed();
    r.KKTSerial = ReadTableString(18, 1, 1).trimmed();
    r.FFD = ReadFFDVersion();
    r.Cashier = ReadTableString(18, 1, 8).trimmed();
    r.CashierINN.clear();
    r.FNSerial = ReadTableString(18, 1, 4).trimmed();
    // The device may still be printing the closing report.
    ReadFNStatus();
    // The stored closing number selects the document whose date and time are read back.
    d.DocumentNumber = r.DocNumber;
    CheckResult(d.FNFindDocument());
    r.DateTime = QDateTime(QDateTime(d.Date).date(), QDateTime(d.Time).time());
    CheckResult(d.FNGetCurrentSessionParams());
    r.SessionNumber = d.SessionNumber;
}

void TfmCloseFN::btnSaveZ8Click()
{
    platform::TFileDialogParams p;
    // The name is built from the closing's date, the z8CloseFN kind, the factory code as typed and
    // the device serial.
    p.FileName = Z8FileName(FZ8Params.DateTime.date(), z8CloseFN, edtZ8FactoryCode->text(), FZ8Params.KKTSerial);
    p.DefaultExt = QStringLiteral(".txt");
    p.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    p.OverwritePrompt = true;
    // Nothing is written when the dialog returns no path.
    if (const auto path = platform::Dialogs::Current().SaveFile(this, p))
        WriteTextFile(*path, Z8CloseFNLines(FZ8Params));
}

void TfmCloseFN::Next() { GoOn(this); }

} // namespace wizard
