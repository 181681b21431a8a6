/*
 * Builds a page that sends either the string field or the memo's lines to the driver's printing
 * methods. Each print handler first passes the flag box to the driver, using SendFull for the
 * plain and wrapped string and SendBasic for the others. It then sets StringForPrinting and calls
 * one print method, and the font variants also set FontType from the spin box. The memo starts
 * with a sample verse, can be loaded from or saved to a file, and its line-count label follows
 * every change.
 */
#include "bench/pages/device/fmuPrintText.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers>(); }

// Sample text placed in the memo when the page is built.
const char* const SampleVerse = "Мой дядя самых честных правил,\n"
                                "Когда не в шутку занемог,\n"
                                "Он уважать себя заставил\n"
                                "И лучше выдумать не мог.\n"
                                "Его пример другим наука;\n"
                                "Но, боже мой, какая скука\n"
                                "С больным сидеть и день и ночь,\n"
                                "Не отходя ни шагу прочь!\n"
                                "Какое низкое коварство\n"
                                "Полуживого забавлять,\n"
                                "Ему подушки поправлять,\n"
                                "Печально подносить лекарство,\n"
                                "Вздыхать и думать про себя:\n"
                                "Когда же черт возьмет тебя!";

} // namespace

TfmPrintText::TfmPrintText(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintText"));

    edtStringForPrinting = NewEdit(this, "edtStringForPrinting", QStringLiteral("Строка для печати"), 4096);
    seFontType = NewSpinEdit(this, "seFontType", 1, 1, 9);
    FFlags = new TPrintFlags(this, true, true, 2);
    btnPrintString = NewButton(this, "btnPrintString", QStringLiteral("Печать строки"));
    btnPrintWideString = NewButton(this, "btnPrintWideString", QStringLiteral("Жирная строка"));
    btnPrintStringWithFont = NewButton(this, "btnPrintStringWithFont", QStringLiteral("Строка шрифтом"));
    btnPrintStringWithWrap = NewButton(this, "btnPrintStringWithWrap", QStringLiteral("Печать строки c переносом"));
    btnOpenNonFiscalDocument
        = NewButton(this, "btnOpenNonFiscalDocument", QStringLiteral("Открыть нефискальный документ"));
    btnCloseNonFiscalDocument
        = NewButton(this, "btnCloseNonFiscalDocument", QStringLiteral("Закрыть нефискальный документ"));

    auto* gbText = NewGroup(this, "gbText", QStringLiteral("Печать текста"));
    Memo = NewMemo(gbText, "Memo", false);
    Memo->setPlainText(QString::fromUtf8(SampleVerse));
    LimitMemo(Memo);
    lblLineCount = new QLabel(gbText);
    lblLineCount->setObjectName(QStringLiteral("lblLineCount"));
    btnPrint = NewButton(gbText, "btnPrint", QStringLiteral("Печать"));
    btnStop = NewButton(gbText, "btnStop", QStringLiteral("Прервать"));
    btnOpen = NewButton(gbText, "btnOpen", QStringLiteral("Открыть файл"));
    btnSave = NewButton(gbText, "btnSave", QStringLiteral("Сохранить в файл"));

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Строка:"), edtStringForPrinting);
    inputs->addRow(QStringLiteral("Шрифт:"), seFontType);
    auto* lineButtons = new QGridLayout;
    // Lays the six buttons out in two columns: placed values 0 to 5 give rows 0, 0, 1, 1, 2, 2 and
    // columns 0, 1, 0, 1, 0, 1.
    int placed = 0;
    for (QPushButton* button : {btnPrintString, btnPrintWideString, btnPrintStringWithFont, btnPrintStringWithWrap,
             btnOpenNonFiscalDocument, btnCloseNonFiscalDocument}) {
        lineButtons->addWidget(button, placed / 2, placed % 2);
        ++placed;
    }

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Количество строк:"), gbText));
    count->addWidget(lblLineCount);
    count->addStretch();
    auto* memoButtons = NewButtonColumn({btnPrint, btnStop, btnOpen, btnSave});
    auto* textLayout = new QGridLayout(gbText);
    textLayout->addWidget(Memo, 0, 0);
    textLayout->addLayout(memoButtons, 0, 1);
    textLayout->addLayout(count, 1, 0);

    auto* grid = new QGridLayout(this);
    // Aligned to the top, so the input form does not stretch to the height of the flag box beside
    // it.
    grid->addLayout(inputs, 0, 0, Qt::AlignTop);
    grid->addWidget(FFlags->Box(), 0, 1);
    grid->addLayout(lineButtons, 1, 0, 1, 2);
    grid->addWidget(gbText, 2, 0, 1, 2);
    // Only the text group takes spare height, and column 0 takes spare width.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnPrintString, &TfmPrintText::btnPrintStringClick);
    ConnectButton(btnPrintWideString, &TfmPrintText::btnPrintWideStringClick);
    ConnectButton(btnPrintStringWithFont, &TfmPrintText::btnPrintStringWithFontClick);
    ConnectButton(btnPrintStringWithWrap, &TfmPrintText::btnPrintStringWithWrapClick);
    ConnectButton(btnPrint, &TfmPrintText::btnPrintClick);
    ConnectButton(btnOpenNonFiscalDocument, &TfmPrintText::btnOpenNonFiscalDocumentClick);
    ConnectButton(btnCloseNonFiscalDocument, &TfmPrintText::btnCloseNonFiscalDocumentClick);
    ConnectStopButton(btnStop);
    // Open and save are wired with lambdas, because they call free functions on the memo rather
    // than page methods.
    ConnectGuarded(btnOpen, [this] { LoadMemoFromFile(this, Memo); });
    ConnectGuarded(btnSave, [this] { SaveMemoToFile(this, Memo); });
    // Recounts on every change to the memo's text.
    connect(Memo, &QPlainTextEdit::textChanged, this, &TfmPrintText::UpdateLineCount);
    // The sample verse was set before this connection existed, so the first count is made here by
    // hand.
    UpdateLineCount();
}

void TfmPrintText::FormShow() { UpdateLineCount(); }

// Counts the list that MemoLines returns, the same list btnPrintClick prints, so the label matches
// the number of lines that would be sent.
void TfmPrintText::UpdateLineCount() { lblLineCount->setText(QString::number(MemoLines(Memo).size())); }

void TfmPrintText::btnPrintStringClick()
{
    FFlags->SendFull();
    Driver().StringForPrinting = edtStringForPrinting->text();
    Driver().PrintString();
}

void TfmPrintText::btnPrintWideStringClick()
{
    FFlags->SendBasic();
    Driver().StringForPrinting = edtStringForPrinting->text();
    Driver().PrintWideString();
}

void TfmPrintText::btnPrintStringWithFontClick()
{
    FFlags->SendBasic();
    Driver().StringForPrinting = edtStringForPrinting->text();
    Driver().FontType = seFontType->value();
    Driver().PrintStringWithFont();
}

void TfmPrintText::btnPrintStringWithWrapClick()
{
    FFlags->SendFull();
    Driver().StringForPrinting = edtStringForPrinting->text();
    Driver().PrintStringWithWrap();
}

void TfmPrintText::btnPrintClick()
{
    // The font is set once before the loop and holds for every line.
    FFlags->SendBasic();
    Driver().FontType = seFontType->value();
    // Stopped() is checked before each line, so a stop prevents further lines while the line
    // already sent still finishes.
    for (const QString& line : MemoLines(Memo)) {
        if (Stopped())
            break;
        Driver().StringForPrinting = line;
        Check(Driver().PrintStringWithFont());
    }
}

// No flags or string are sent here; these two handlers only open and close the non-fiscal
// document.
void TfmPrintText::btnOpenNonFiscalDocumentClick() { Driver().OpenNonfiscalDocument(); }

void TfmPrintText::btnCloseNonFiscalDocumentClick() { Driver().CloseNonFiscalDocument(); }

} // namespace bench
