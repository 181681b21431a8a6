/*
 * Checks the character tables that the font and encoding pages fill and print, then the two pages
 * themselves. The pages run over a print fixture whose device can be replaced by a scripted
 * control. That control records each call with its properties and returns values set with Put or
 * Script. The tests read the page's memo, its line count label, the recorded calls and the lines
 * sent to print.
 */
#include "bench/pages/device/CharTables.h"
#include "bench/pages/device/fmuFont.h"
#include "bench/pages/device/fmuTestEncoding.h"
#include "tests/bench/PrintPageFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>

using namespace bench;

TEST(CharTables, RowsOfTheThreeTables)
{
    // 16 rows, each a hex prefix followed by its 16 characters. The flag picks upper-case hex, as
    // in 0xF0 against 0xa0.
    const QStringList codePoints = CodePointTable(false);
    ASSERT_EQ(codePoints.size(), 16);
    EXPECT_EQ(codePoints[0].left(6), QString("0x00 ") + QChar(0));
    EXPECT_EQ(codePoints[10], "0xa0 " + QString(QChar(0xA0)) + QString::fromUtf8("¡¢£¤¥¦§¨©ª«¬­®¯"));
    EXPECT_TRUE(CodePointTable(true)[15].startsWith("0xF0 "));

    // 12 rows of 8 code points from 0x0530: 0x0530 + 11 × 8 = 0x0588. Each row is an 8-character
    // prefix plus 8 characters, which makes 16.
    const QStringList armenian = ArmenianTable();
    ASSERT_EQ(armenian.size(), 12);
    EXPECT_EQ(armenian[0].left(8), "0x0530: ");
    EXPECT_EQ(armenian[0].size(), 16);
    EXPECT_TRUE(armenian[11].startsWith("0x0588: "));

    // 32 rows of 8 codes, written as numeric character references: 32 × 8 covers 0 to 255.
    const QStringList device = DeviceCodeTable();
    ASSERT_EQ(device.size(), 32);
    EXPECT_EQ(device[1], "0x08 &#8;&#9;&#10;&#11;&#12;&#13;&#14;&#15;");
    EXPECT_TRUE(device[31].endsWith("&#255;"));
}

using FontPage = PrintPageTest<TfmFont>;

TEST_F(FontPage, OneFontReportAndNoCharsPerLineForAZeroWidth)
{
    // Font 2 on the default device gives a six-line report whose first line is empty.
    Find<QSpinBox>("seFontType")->setValue(2);
    Press("btnGetFontMetrics");
    const QStringList lines = Find<QPlainTextEdit>("Memo")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " Ширина печати в точках  : 576");
    EXPECT_EQ(lines[5], " Символов в строке       : 32");

    // With two fonts and a character width of zero, both fonts are reported, each under a 33-dash
    // rule. The characters-per-line line is left out.
    auto& kkt = UseScriptedControl();
    kkt.Put("FontCount", 2);
    kkt.Put("CharWidth", 0);
    Press("btnGetFontsMetrics");
    const QString text = Find<QPlainTextEdit>("Memo")->toPlainText();
    EXPECT_FALSE(text.contains("Символов в строке"));
    EXPECT_EQ(text.count(' ' + QString(33, '-')), 2);
    EXPECT_TRUE(text.contains(" Номер шрифта            : 2"));
}

TEST_F(FontPage, CharacterTablePrintsTheTitleAndSixteenRows)
{
    auto& kkt = UseScriptedControl();
    Find<QSpinBox>("seFontType")->setValue(3);
    kkt.Put("FontType", 3);
    Press("btnTestPrint");
    const auto lines = kkt.CallsOf("PrintStringWithFont");
    // One title line plus one line per table row, 16 of them; a 15-line feed follows.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0].Property("StringForPrinting").toString(), "Шрифт 3");
    EXPECT_TRUE(lines[1].Property("StringForPrinting").toString().startsWith("0x00 "));
    EXPECT_TRUE(lines[16].Property("StringForPrinting").toString().startsWith("0xF0 "));
    EXPECT_EQ(kkt.CallsOf("FeedDocument").at(0).Property("StringQuantity").toInt(), 15);
}

TEST_F(FontPage, FontLoadReportsItsOutcome)
{
    auto& kkt = UseScriptedControl();
    // The small font is loaded from the Fonts directory beside the application directory, with no
    // file dialog.
    Press("btnLoadSmallFont");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), "Шрифт загружен");
    EXPECT_EQ(kkt.CallsOf("LoadFont").at(0).Property("FileName").toString(),
        QCoreApplication::applicationDirPath() + "/../Fonts/font_9.spf");

    // LoadFont answers 80, so the memo shows the load error and no message box is raised.
    kkt.Script("LoadFont", {80});
    dialogs.AnswerFile("/tmp/user.spf");
    Press("btnLoadFont");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), "Ошибка загрузки шрифта");
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty()) << "a silent stop stays silent";

    // A cancelled file dialog makes no LoadFont call, so the count stays at the two above.
    dialogs.AnswerFile(std::nullopt);
    Press("btnLoadFont");
    EXPECT_EQ(kkt.CallsOf("LoadFont").size(), 2u);
}

using EncodingPage = PrintPageTest<TfmTestEncoding>;

TEST_F(EncodingPage, PrintsTheMemoAndNothingWhenItIsEmpty)
{
    // An empty memo sends nothing to the device and shows a line count of 0.
    Press("btnPrint");
    const auto log = Emulator().CallLog();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(Find<QLabel>("lblLineCount")->text(), "0");

    Press("btnArmenianText");
    EXPECT_EQ(Find<QLabel>("lblLineCount")->text(), "12");
    Find<QPlainTextEdit>("Memo")->setPlainText("Привет\nмир");
    Find<QSpinBox>("seFontType")->setValue(2);
    // Each memo line is printed on its own, on the receipt rather than the slip, in the font set
    // in the spin box.
    Press("btnPrint");
    EXPECT_EQ(Printed(), QStringList({"Привет", "мир"}));
    EXPECT_FALSE(Emulator().CallLog().at(0).Property("UseSlipCheck").toBool());
    EXPECT_EQ(Emulator().CallLog().at(0).Property("FontType").toInt(), 2);
}

// "Courier New" is absent on most Linux machines: the memo asks for a fixed-pitch font in its
// place, and the dialog is given the memo's own font (it opens on the font shown). Which face
// the machine gives for it is the machine's business.
TEST_F(EncodingPage, FontDialogOpensWithTheMemosFont)
{
    // The memo asks for Courier New with the Monospace hint and fixed pitch, so a machine without
    // that face still gives a fixed-pitch one.
    const QFont memo = Find<QPlainTextEdit>("Memo")->font();
    EXPECT_EQ(memo.family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(memo.fixedPitch());
    EXPECT_EQ(memo.styleHint(), QFont::Monospace);
    dialogs.AnswerFont(std::nullopt);
    Press("btnFont1");
    EXPECT_EQ(dialogs.Last().Font, memo);
}

// The first row holds the codes of line feed and carriage return: they must stay inside it.
TEST_F(EncodingPage, TheCodePointTableKeepsItsSixteenRowsInTheMemoAndOnPaper)
{
    // The memo counts 16 lines for the table, so the row holding codes 0x0A and 0x0D is not split
    // at them. Each row is the 5-character prefix plus 16 characters.
    Press("edtFontCodepage");
    EXPECT_EQ(Find<QLabel>("lblLineCount")->text(), "16");
    Press("btnPrint");
    const QStringList printed = Printed();
    ASSERT_EQ(printed.size(), 16);
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("0x00 ") + QChar(0)));
    EXPECT_EQ(printed[0].size(), 5 + 16);
    EXPECT_TRUE(printed[1].startsWith(QStringLiteral("0x10 ") + QChar(0x10)));
    // Printed rows use the lower-case hex form.
    EXPECT_TRUE(printed[15].startsWith("0xf0 "));
}
