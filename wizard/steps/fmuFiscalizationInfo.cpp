/*
 * Reads what the registration stored, renders it as a receipt-width slip, and offers to print it,
 * save it as text or, in customer mode, save the customer's report. ShowResult runs ReadResult and
 * then BuildText inside the read-again row: ReadResult fills RegParams, and BuildText sizes FSlip
 * from the printer font. The buttons work only from FSlip and RegParams, so they stay disabled
 * until both steps succeed. A failed read leaves the memo empty and lets the row offer another
 * try.
 */
#include "wizard/steps/fmuFiscalizationInfo.h"

#include "wizard/PageTools.h"
#include "wizard/ReadAgainRow.h"
#include "wizard/Z8File.h"
#include "wizard/Road.h"

#include "common/LangUtils.h"
#include "common/forms/Guarded.h"
#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <QVBoxLayout>
#include <cmath>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver()
{
    return driver::TZelvikView<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
        driver::TStatusMembers>(GlobalDriver());
}

// These values are passed to RepeatWhileBusy for each printed line: up to 5 tries, 50 ms apart.
constexpr int PrintTries = 5;
constexpr std::chrono::milliseconds PrintRetryPause{50};
// The model parameter read before cutting; only a non-zero value sends the cut.
constexpr int CutterModelParam = 35;

// Save-dialog settings for a .txt file that asks before overwriting; the filter lists .txt files
// first and then all files.
platform::TFileDialogParams TextFileDialog(const QString& fileName)
{
    platform::TFileDialogParams p;
    p.FileName = fileName;
    p.DefaultExt = QStringLiteral(".txt");
    p.Filter = QStringLiteral("*.txt|*.txt|*.*|*.*");
    p.OverwritePrompt = true;
    return p;
}

} // namespace

int CharsPerLine(int printWidth, int charWidth)
{
    // A zero character width would divide by zero, so 40 columns are used, the same width FSlip
    // starts with. Otherwise 576 over 12 gives 48, and 100 over 7 rounds 14.29 to 14. qMax keeps
    // at least 1 column when the print width is far narrower than one character.
    if (charWidth == 0)
        return 40;
    return qMax(1, int(std::lround(double(printWidth) / charWidth)));
}

TfmFiscalizationInfo::TfmFiscalizationInfo(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFiscalizationInfo"));
    setWindowTitle(GetRes("Печать чека о фискализации"));
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    // Made in the order they are shown, which is the order Tab takes.
    rowReadAgain = new TReadAgainRow(GetRes("Не удалось прочитать результат:"), this);
    Memo = NewReportMemo(this);
    btnPrintReceipt = NewButton(this, "btnPrintReceipt", GetRes("Распечатать чек для регистрации в ЛК ОФД"));
    btnSave = NewButton(this, "btnSave", GetRes("Сохранить..."));
    btnSaveZ8 = NewButton(this, "btnSaveZ8", GetRes("Сохранить в формате Z8..."));
    // The buttons go below the report, which keeps the page's width for its lines.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrintReceipt);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnSaveZ8);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(lbl1);
    layout->addWidget(rowReadAgain);
    layout->addWidget(Memo, 1);
    layout->addWidget(new QLabel(GetRes("Необходимо зарегистрировать ККТ в личном кабинете ОФД"), this));
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(GetRes("Нажмите \"Далее\" для продолжения"), this));

    connect(
        btnPrintReceipt, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnPrintReceiptClick(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSaveClick(); }); });
    connect(btnSaveZ8, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSaveZ8Click(); }); });
    // Read again repeats only ShowResult. The text of lbl1 and the visibility of the customer
    // button stay as FormShow set them.
    connect(rowReadAgain, &TReadAgainRow::ReadAgain, this, [this] { RunGuarded(this, [this] { ShowResult(); }); });
}

void TfmFiscalizationInfo::FormShow()
{
    const TController& controller = Controller();
    // The customer-report button only shows in Z8 mode, but ShowResult still sets whether it is
    // enabled.
    btnSaveZ8->setVisible(controller.Z8Mode);
    lbl1->setText(controller.RegParams.FirstTime
            ? GetRes("Произведена фискализация ККТ со следующими параметрами:")
            : GetRes("Произведена перерегистрация ККТ со следующими параметрами:"));
    ShowResult();
}

void TfmFiscalizationInfo::ShowResult()
{
    // Run reports whether both steps finished. On false the memo is cleared, so no earlier report
    // stays next to a failed read.
    const bool shown = rowReadAgain->Run([this] {
        ReadResult();
        BuildText();
    });
    if (!shown)
        Memo->clear();
    // All three buttons follow the outcome of the read, since each one uses FSlip or RegParams
    // filled by it.
    for (QPushButton* button : {btnPrintReceipt, btnSave, btnSaveZ8})
        button->setEnabled(shown);
}

void TfmFiscalizationInfo::ReadResult()
{
    TRegParams& p = Controller().RegParams;
    auto d = Driver();
    TDisconnectOnExit disconnect;
    // Waits for printing to end before the storage and the registration result are read.
    CheckResult(d.WaitForPrinting());
    CheckResult(d.FNGetSerial());
    p.FNSerial = d.SerialNumber;
    CheckResult(d.FNGetFiscalizationResult());
    // Date and time arrive in separate fields, so the date part of one is joined with the time
    // part of the other.
    p.DateTime = QDateTime(QDateTime(d.Date).date(), QDateTime(d.Time).time());
    p.INN = QString(d.INN).trimmed();
    p.RNM = QString(d.KKTRegistrationNumber).trimmed();
    p.TaxSystem = quint8(int(d.TaxType));
    p.WorkMode = quint8(int(d.WorkMode));
    p.ReasonCode = d.RegistrationReasonCode;
    p.DocNumber = d.DocumentNumber;
    p.FiscalSign = d.FiscalSignAsString;
    // The remaining fields come from the device's stored settings and are trimmed of padding. They
    // replace what RegParams held with what the device holds.
    p.KKTSerial = ReadTableString(18, 1, 1).trimmed();
    p.Cashier = ReadTableString(18, 1, 8).trimmed();
    p.User = ReadTableString(18, 1, 7).trimmed();
    p.Address = ReadTableString(18, 1, 9).trimmed();
    p.OFDName = ReadTableString(18, 1, 10).trimmed();
    p.OFDUrl = ReadTableString(18, 1, 11).trimmed();
    p.OFDINN = ReadTableString(18, 1, 12).trimmed();
    p.VersionKKT = QStringLiteral("001");
    // The document type follows FirstTime and is later used to name the customer's report file.
    p.DocType = p.FirstTime ? z8Registration : z8Reregistration;
}

void TfmFiscalizationInfo::BuildText()
{
    const TRegParams& p = Controller().RegParams;
    auto d = Driver();
    int width = 0;
    {
        TDisconnectOnExit disconnect;
        // Font 1's metrics give the print and character widths, and the slip width is fixed before
        // the report fills it.
        d.FontType = 1;
        CheckResult(d.GetFontMetrics());
        width = CharsPerLine(d.PrintWidth, d.CharWidth);
    }
    FSlip = TSlip(width);
    // Values are right-aligned here, unlike the preview on the registration page.
    FSlip.SetRightAligned(true);
    AddRegistrationReport(FSlip, p, true);
    Memo->setPlainText(FSlip.Lines().join(QLatin1Char('\n')));
}

void TfmFiscalizationInfo::btnPrintReceiptClick()
{
    auto d = Driver();
    TDisconnectOnExit disconnect;
    // Prints the same lines the memo shows, so the receipt matches the page.
    for (const QString& line : FSlip.Lines()) {
        d.StringForPrinting = line;
        // A line the printer stays busy for is skipped; the receipt goes on.
        RepeatWhileBusy([&d] { return int(d.PrintString()); }, PrintTries, PrintRetryPause);
    }
    // Feeds 8 lines and waits for printing to end before any cut is sent.
    d.StringQuantity = 8;
    CheckResult(d.FeedDocument());
    CheckResult(d.WaitForPrinting());
    d.CutType = true;
    // The cut is only sent when the model parameter is non-zero.
    if (ReadModelParamInt(CutterModelParam) != 0)
        d.CutCheck();
}

void TfmFiscalizationInfo::btnSaveClick()
{
    // A cancelled dialog returns no path, and nothing is written.
    if (const auto path = platform::Dialogs::Current().SaveFile(this, TextFileDialog(QStringLiteral("Fiscalization"))))
        WriteTextFile(*path, FSlip.Lines());
}

void TfmFiscalizationInfo::btnSaveZ8Click()
{
    const TRegParams& p = Controller().RegParams;
    platform::TFileDialogParams dialog
        = TextFileDialog(Z8FileName(p.DateTime.date(), p.DocType, p.Z8FactoryCode, p.KKTSerial));
    dialog.InitialDir = Controller().StepNotes.Z8OpenedFolder;
    if (const auto path = platform::Dialogs::Current().SaveFile(this, dialog))
        WriteTextFile(*path, Z8RegistrationLines(p));
}

void TfmFiscalizationInfo::Next() { GoOn(this); }

} // namespace wizard
