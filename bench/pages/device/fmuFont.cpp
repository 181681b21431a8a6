/*
 * Shows font metrics, prints a character table in a chosen font and loads, hashes or resets the
 * user font. Every request sets the driver's FontType from the spin box, or from a loop counter,
 * before calling the driver. Metrics go through FReport, a report writer with fixed column widths
 * that writes into Memo. The loading and hash handlers write into the same memo directly.
 */
#include "bench/pages/device/fmuFont.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/CharTables.h"
#include "bench/pages/device/PrintPageKit.h"
#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TPrintingMembers, driver::TGraphicsMembers>();
}
} // namespace

QString GetSmallFontFileName()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Fonts/font_9.spf");
}

TfmFont::TfmFont(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFont"));

    // The spin box accepts any int and starts at 1. The device is left to reject numbers it does
    // not have.
    seFontType = NewSpinEdit(this, "seFontType", 1, INT_MIN, INT_MAX);
    auto* note = new QLabel(QStringLiteral("* Пользовательский шрифт имеет номер 9"), this);
    note->setObjectName(QStringLiteral("lblUserFont"));
    Memo = NewReportMemo(this);
    // The page's one memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Шрифты"));
    // FReport writes into Memo, so it is created only after Memo exists.
    FReport = std::make_unique<TReportWriter>(Memo, TReportWidths{24, 24, 33});
    btnGetFontMetrics = NewButton(this, "btnGetFontMetrics", QStringLiteral("Параметры шрифта"));
    btnGetFontsMetrics = NewButton(this, "btnGetFontsMetrics", QStringLiteral("Параметры шрифтов"));
    btnTestPrint = NewButton(this, "btnTestPrint", QStringLiteral("Пробная печать"));
    btnLoadFont = NewButton(this, "btnLoadFont", QStringLiteral("Загрузить шрифт...*"));
    btnLoadSmallFont = NewButton(this, "btnLoadSmallFont", QStringLiteral("Загрузить мелкий шрифт"));
    btnReadFontHash = NewButton(this, "btnReadFontHash", QStringLiteral("Прочитать хэш шрифта"));
    btnResetFont = NewButton(this, "btnResetFont", QStringLiteral("Сбросить шрифт"));

    auto* font = new QHBoxLayout;
    font->addWidget(NewBuddyLabel(this, QStringLiteral("Номер шрифта:"), seFontType));
    font->addWidget(seFontType);
    font->addStretch();
    auto* buttons = NewButtonColumn({btnGetFontMetrics, btnGetFontsMetrics, btnTestPrint, btnLoadFont, btnLoadSmallFont,
        btnReadFontHash, btnResetFont});
    auto* grid = new QGridLayout(this);
    grid->addLayout(font, 0, 0);
    grid->addWidget(note, 1, 0);
    grid->addWidget(Memo, 2, 0);
    grid->addLayout(buttons, 0, 1, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnGetFontMetrics, &TfmFont::btnGetFontMetricsClick);
    ConnectButton(btnGetFontsMetrics, &TfmFont::btnGetFontsMetricsClick);
    ConnectButton(btnTestPrint, &TfmFont::btnTestPrintClick);
    ConnectButton(btnLoadFont, &TfmFont::btnLoadFontClick);
    ConnectButton(btnLoadSmallFont, &TfmFont::btnLoadSmallFontClick);
    ConnectButton(btnReadFontHash, &TfmFont::btnReadFontHashClick);
    ConnectButton(btnResetFont, &TfmFont::btnResetFontClick);
}

// Defined here, where TReportWriter is complete, because std::unique_ptr needs the full type to
// delete it.
TfmFont::~TfmFont() = default;

// The label is translated and the value written in decimal.
void TfmFont::AddLine(const QString& label, int value) { FReport->AddLine(GetRes(label), QString::number(value)); }

void TfmFont::btnGetFontMetricsClick()
{
    FReport->Clear();
    Driver().FontType = seFontType->value();
    // A failed read ends the handler without raising, which leaves the report empty.
    if (Driver().GetFontMetrics() != 0)
        return;
    FReport->AddRawLine(QString());
    const int charWidth = Driver().CharWidth;
    AddLine(QStringLiteral("Ширина печати в точках"), Driver().PrintWidth);
    AddLine(QStringLiteral("Ширина символа в точках"), charWidth);
    AddLine(QStringLiteral("Высота символа в точках"), Driver().CharHeight);
    AddLine(QStringLiteral("Количество шрифтов"), Driver().FontCount);
    // Guards the division. For example, a print width of 384 with a character width of 12 gives 32
    // characters per line.
    if (charWidth > 0)
        AddLine(QStringLiteral("Символов в строке"), Driver().PrintWidth / charWidth);
}

void TfmFont::btnGetFontsMetricsClick()
{
    // Restores repainting and moves the caret to the top on every exit: the early returns, an
    // exception and the normal end.
    struct TShowAtEnd {
        QPlainTextEdit* memo;
        TReportWriter* report;
        ~TShowAtEnd()
        {
            memo->setUpdatesEnabled(true);
            report->CaretToStart();
        }
    };
    FReport->Clear();
    Memo->setUpdatesEnabled(false);
    TShowAtEnd show{Memo, FReport.get()};
    // The first request, for font 1, serves only to learn FontCount.
    Driver().FontType = 1;
    if (Driver().GetFontMetrics() != 0)
        return;
    FReport->AddRawLine(QString());
    const int fontCount = Driver().FontCount;
    AddLine(QStringLiteral("Количество шрифтов"), fontCount);
    // Fonts are numbered from 1 to FontCount. A failed read stops the list at that font, and the
    // lines already added stay.
    for (int font = 1; font <= fontCount; ++font) {
        Driver().FontType = font;
        if (Driver().GetFontMetrics() != 0)
            return;
        FReport->AddSeparator();
        const int charWidth = Driver().CharWidth;
        AddLine(QStringLiteral("Номер шрифта"), font);
        AddLine(QStringLiteral("Ширина печати в точках"), Driver().PrintWidth);
        AddLine(QStringLiteral("Ширина символа в точках"), charWidth);
        AddLine(QStringLiteral("Высота символа в точках"), Driver().CharHeight);
        if (charWidth >= 1)
            AddLine(QStringLiteral("Символов в строке"), Driver().PrintWidth / charWidth);
    }
}

void TfmFont::btnTestPrintClick()
{
    Driver().FontType = seFontType->value();
    // The header line reads the translated word and then the font number, for example "Шрифт 2".
    Driver().StringForPrinting = QStringLiteral("%1 %2").arg(GetRes("Шрифт")).arg(Driver().FontType);
    Check(Driver().PrintStringWithFont());
    // Each row of the code point table is printed in the chosen font. Check raises on the first
    // failure, which skips the remaining rows and the feed.
    for (const QString& row : CodePointTable(true)) {
        Driver().StringForPrinting = row;
        Check(Driver().PrintStringWithFont());
    }
    // Feeds 15 lines after the table.
    Driver().StringQuantity = 15;
    Check(Driver().FeedDocument());
}

void TfmFont::btnLoadFontClick()
{
    platform::TFileDialogParams params;
    params.DefaultExt = QStringLiteral("spf");
    if (auto name = platform::Dialogs::Current().OpenFile(this, params))
        LoadFont(*name);
}

void TfmFont::btnLoadSmallFontClick() { LoadFont(GetSmallFontFileName()); }

void TfmFont::LoadFont(const QString& fileName)
{
    // Repaint and processEvents make the message visible before LoadFont blocks the interface.
    Memo->setPlainText(GetRes("Загрузка шрифта..."));
    Memo->repaint();
    QCoreApplication::processEvents();
    try {
        Driver().FileName = fileName;
        Check(Driver().LoadFont());
    } catch (...) {
        Memo->setPlainText(GetRes("Ошибка загрузки шрифта"));
        throw;
    }
    Memo->setPlainText(GetRes("Шрифт загружен"));
}

void TfmFont::btnReadFontHashClick()
{
    // The report is cleared first, then the memo is replaced with the hex text of the hash.
    FReport->Clear();
    Check(Driver().ReadFontHash());
    Memo->setPlainText(Driver().FontHashHex);
}

void TfmFont::btnResetFontClick() { Check(Driver().ResetFont()); }

} // namespace bench
