/*
 * Fills a memo with character tables or a loaded text file and prints it on the device line by
 * line, in the font type chosen on the page. Printing sets the driver's font and ribbon flags
 * once, then sends each memo line through PrintStringWithFont. It checks Stopped() before every
 * line. The line count beside the memo is kept current: it is redone on every text change and
 * again when the page is shown.
 */
#include "bench/pages/device/fmuTestEncoding.h"

#include "bench/pages/device/CharTables.h"
#include "bench/pages/device/PrintPageKit.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"
#include "platform/widgets/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {

// A memo line cannot hold line feed or carriage return: they would split the first row in
// three, so they stand as blanks and every row keeps its place and width.
QString InMemoLines(QStringList rows)
{
    // Both replacements act on the same row in place, so one pass over the list turns each row
    // into a single memo line.
    for (QString& row : rows)
        row.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return rows.join(QLatin1Char('\n'));
}

} // namespace

namespace {
// The driver seen only through its printing members, the only ones this page uses.
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers>(); }
} // namespace

TfmTestEncoding::TfmTestEncoding(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTestEncoding"));

    // The memo is built before the buttons whose lambdas capture it and before the textChanged
    // connection that recounts it.
    Memo = NewMemo(this, "Memo", false);
    LimitMemo(Memo);
    lblLineCount = new QLabel(this);
    lblLineCount->setObjectName(QStringLiteral("lblLineCount"));
    seFontType = NewSpinEdit(this, "seFontType", 1, 1, 10);
    btnPrint = NewButton(this, "btnPrint", QStringLiteral("Печать"));
    btnStop = NewButton(this, "btnStop", QStringLiteral("Прервать"));
    btnOpen = NewButton(this, "btnOpen", QStringLiteral("Загрузить"));
    btnSave = NewButton(this, "btnSave", QStringLiteral("Сохранить"));
    edtFontCodepage = NewButton(this, "edtFontCodepage", QStringLiteral("Кодовая страница"));
    btnArmenianText = NewButton(this, "btnArmenianText", QStringLiteral("Армянский текст"));
    edtEcrCodePage = NewButton(this, "edtEcrCodePage", QStringLiteral("Кодовая страница ФР"));
    btnFont1 = NewButton(this, "btnFont1", QStringLiteral("Шрифт (Font)"));

    auto* top = new QHBoxLayout;
    top->addWidget(NewBuddyLabel(this, QStringLiteral("Текст:"), Memo));
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Количество строк:"), this));
    top->addWidget(lblLineCount);
    auto* font = new QHBoxLayout;
    font->addWidget(NewBuddyLabel(this, QStringLiteral("Шрифт:"), seFontType));
    font->addWidget(seFontType);
    auto* buttons = new QVBoxLayout;
    buttons->addLayout(font);
    for (QPushButton* button :
        {btnPrint, btnStop, btnOpen, btnSave, edtFontCodepage, btnArmenianText, edtEcrCodePage, btnFont1})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0);
    grid->addWidget(Memo, 1, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnPrint, &TfmTestEncoding::btnPrintClick);
    ConnectStopButton(btnStop);
    ConnectGuarded(btnOpen, [this] { LoadMemoFromFile(this, Memo); });
    ConnectGuarded(btnSave, [this] { SaveMemoToFile(this, Memo); });
    connect(edtFontCodepage, &QPushButton::clicked, this,
        [this] { Memo->setPlainText(InMemoLines(CodePointTable(false))); });
    connect(btnArmenianText, &QPushButton::clicked, this,
        [this] { Memo->setPlainText(ArmenianTable().join(QLatin1Char('\n'))); });
    connect(edtEcrCodePage, &QPushButton::clicked, this,
        [this] { Memo->setPlainText(DeviceCodeTable().join(QLatin1Char('\n'))); });
    ConnectGuarded(btnFont1, &TfmTestEncoding::btnFont1Click);
    connect(Memo, &QPlainTextEdit::textChanged, this, &TfmTestEncoding::UpdateLineCount);
    // Sets the label once at construction, since no textChanged has fired yet for the initial
    // empty memo.
    UpdateLineCount();
}

void TfmTestEncoding::FormShow() { UpdateLineCount(); }

// Counts what MemoLines yields, the same rows btnPrintClick prints, so the label tells how many
// print calls a press makes.
void TfmTestEncoding::UpdateLineCount() { lblLineCount->setText(QString::number(MemoLines(Memo).size())); }

void TfmTestEncoding::btnPrintClick()
{
    // The flags are set once before the loop. Every line is then printed to the receipt, the
    // journal and the slip document, but not to the slip check.
    Driver().FontType = seFontType->value();
    Driver().UseReceiptRibbon = true;
    Driver().UseJournalRibbon = true;
    Driver().UseSlipDocument = true;
    Driver().UseSlipCheck = false;
    // An empty memo prints nothing. A stop takes effect only between lines, never inside a print
    // call.
    for (const QString& line : MemoLines(Memo)) {
        if (Stopped())
            break;
        Driver().StringForPrinting = line;
        Check(Driver().PrintStringWithFont());
    }
}

void TfmTestEncoding::btnFont1Click()
{
    // A cancelled dialog gives no font, and the memo keeps the one it has.
    if (auto font = platform::Dialogs::Current().SelectFont(this, Memo->font()))
        Memo->setFont(*font);
}

} // namespace bench
