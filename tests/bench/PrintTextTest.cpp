/*
 * Tests five printing pages: text, document header, attributes, print buffer and print operations.
 * Some tests use the virtual KKT and check its printed text or call log. Others swap in a scripted
 * device to check the exact flags and values each button sends. Loop tests also check that Stop
 * and Print are enabled again when a loop ends.
 */
#include "bench/pages/device/fmuPrintAttribute.h"
#include "bench/pages/device/fmuPrintBuffer.h"
#include "bench/pages/device/fmuPrintHeader.h"
#include "bench/pages/device/fmuPrintOperations.h"
#include "bench/pages/device/fmuPrintText.h"
#include "tests/bench/PrintPageFixture.h"

#include "common/StringUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers>(); }
} // namespace

using namespace bench;

using PrintTextPage = PrintPageTest<TfmPrintText>;

TEST_F(PrintTextPage, MemoPrintsEveryLineInTheChosenFont)
{
    // Three memo lines update the line count to 3. Each line is one call carrying the chosen font
    // and the journal flag.
    Find<QPlainTextEdit>("Memo")->setPlainText("первая\nвторая\nтретья");
    EXPECT_EQ(Find<QLabel>("lblLineCount")->text(), "3");
    Find<QSpinBox>("seFontType")->setValue(2);
    Find<QCheckBox>("chbUseJournalRibbon")->setChecked(false);
    Press("btnPrint");
    EXPECT_EQ(Printed(), QStringList({"первая", "вторая", "третья"}));
    const auto log = Emulator().CallLog();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].Property("FontType").toInt(), 2);
    EXPECT_FALSE(log[0].Property("UseJournalRibbon").toBool());
    EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnPrint")->isEnabled());
}

// Text longer than 4096 characters is cut to 4096.
TEST_F(PrintTextPage, MemoHoldsAtMost4096Characters)
{
    Find<QPlainTextEdit>("Memo")->setPlainText(QString(5000, 'a'));
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText().size(), 4096);
}

TEST_F(PrintTextPage, MemoLoopStopsAtAFailureAndAtTheStopButton)
{
    Find<QPlainTextEdit>("Memo")->setPlainText("1\n2\n3\n4");
    // The second line fails with 80, so the loop stops with only the first line printed.
    Emulator().ScriptResults("PrintStringWithFont", "0, 80");
    Press("btnPrint");
    EXPECT_EQ(Printed(), QStringList({"1"}));

    Emulator().ClearCallLog();
    // Each line takes long enough for the page to serve its events after it; Stop is pressed once
    // the first line is printed, whatever the machine's speed.
    Emulator().SetLatency("PrintStringWithFont", 30);
    this->WhenCalledMoreThan(page, 0, [this] {
        EXPECT_TRUE(Find<QPushButton>("btnStop")->isEnabled());
        Press("btnStop");
    });
    Press("btnPrint");
    EXPECT_GE(Emulator().CallLog().size(), 1);
    EXPECT_LT(Emulator().CallLog().size(), 4);
}

// An empty memo shows a count of 0 and makes no device call.
TEST_F(PrintTextPage, EmptyMemoPrintsNothingAndTheStringButtonsSendTheirFlags)
{
    Find<QPlainTextEdit>("Memo")->clear();
    EXPECT_EQ(Find<QLabel>("lblLineCount")->text(), "0");
    Press("btnPrint");
    EXPECT_TRUE(Emulator().CallLog().isEmpty());

    auto& kkt = UseScriptedControl();
    Find<QCheckBox>("chkUseSlipCheck")->setChecked(true);
    Find<QCheckBox>("chbCarryStrings")->setChecked(true);
    Press("btnPrintWideString");
    Press("btnPrintString");
    // PrintString carries the slip check and carry flags with the default text. PrintWideString
    // never has UseSlipCheck set, so its property is an invalid QVariant.
    const auto full = kkt.CallsOf("PrintString");
    const auto basic = kkt.CallsOf("PrintWideString");
    ASSERT_EQ(full.size(), 1u);
    ASSERT_EQ(basic.size(), 1u);
    EXPECT_TRUE(full[0].Property("UseSlipCheck").toBool());
    EXPECT_TRUE(full[0].Property("CarryStrings").toBool());
    EXPECT_EQ(full[0].Property("StringForPrinting").toString(), "Строка для печати");
    EXPECT_FALSE(basic[0].Property("UseSlipCheck").isValid()) << "the basic flags leave the slip check alone";
}

// The 50-character line is 48 'a' plus "bc". Without carry only the first 48 characters are
// printed. With carry the line wraps into 48 'a' and "bc".
TEST_F(PrintTextPage, CarryStringsWrapsTheLineOnTheVirtualKKT)
{
    Find("edtStringForPrinting")->setText(QString(48, u'a') + "bc");
    Press("btnPrintString");
    Find<QCheckBox>("chbCarryStrings")->setChecked(true);
    Press("btnPrintString");
    EXPECT_EQ(Printed(), QStringList({QString(48, u'a'), QString(48, u'a'), "bc"}));
}

// The same text saved as UTF-8 and as CP1251 must load into the memo identically.
TEST_F(PrintTextPage, MemoFileInUtf8OrInTheSystemsCodePage)
{
    struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"utf8.txt", QStringLiteral("Привет\nмир").toUtf8()}, {"cp1251.txt", EncodeCP1251("Привет\nмир")}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        dialogs.AnswerFile(file.fileName());
        Press("btnOpen");
        EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("Привет\nмир"));
    }
}

using PrintHeaderPage = PrintPageTest<TfmPrintHeader>;

// Each successful title takes the next through number from the virtual KKT.
TEST_F(PrintHeaderPage, TitleShowsTheThroughNumberTheVirtualKKTGaveIt)
{
    Press("btnPrintDocumentTitle");
    const int first = Find("edtOpenDocumentNumber")->text().toInt();
    EXPECT_GT(first, 0);
    Press("btnPrintDocumentTitle");
    EXPECT_EQ(Find("edtOpenDocumentNumber")->text().toInt(), first + 1);
}

TEST_F(PrintHeaderPage, TitleShowsTheDocumentNumberOnlyOnSuccess)
{
    Press("btnPrintDocumentTitle");
    EXPECT_EQ(Printed(), QStringList({"Заголовок документа №0"}));
    EXPECT_FALSE(Find("edtOpenDocumentNumber")->text().isEmpty());
    // A failed title with result 80 clears the number field.
    Emulator().ScriptResults("PrintDocumentTitle", "80");
    Press("btnPrintDocumentTitle");
    EXPECT_TRUE(Find("edtOpenDocumentNumber")->text().isEmpty());
}

// Ten titles are printed by default. When WaitForPrinting fails on its third call, the loop ends
// after the third title.
TEST_F(PrintHeaderPage, TitleTestPrintsTenTimesOrUpToTheFirstFailure)
{
    Press("btnPrintDocumentTitle2");
    EXPECT_EQ(Printed(), QStringList(10, "Doc №123"));
    Emulator().ClearCallLog();
    Emulator().ScriptResults("WaitForPrinting", "0, 0, 80");
    Press("btnPrintDocumentTitle2");
    EXPECT_EQ(Emulator().CalledMethods().count("PrintDocumentTitle"), 3);
}

// The checked box, its initial state, sends mode 1; the unchecked box sends 0.
TEST_F(PrintHeaderPage, FinishDocumentSendsTheTrailerMode)
{
    auto& kkt = UseScriptedControl();
    Press("btnFinishDocument");
    Find<QCheckBox>("chkFinishDocumentMode")->setChecked(false);
    Press("btnFinishDocument");
    const auto calls = kkt.CallsOf("FinishDocument");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Property("FinishDocumentMode").toInt(), 1);
    EXPECT_EQ(calls[1].Property("FinishDocumentMode").toInt(), 0);
}

using PrintAttributePage = PrintPageTest<TfmPrintAttribute>;

// All 256 attribute numbers, 0 to 255, are called even though every second answer is 80. The
// sweep's value is a single space.
TEST_F(PrintAttributePage, SweepCallsEveryNumberWhateverTheDeviceAnswers)
{
    auto& kkt = UseScriptedControl();
    kkt.Script("PrintAttribute", {0, 80, 0, 80});
    Press("btnPrintAttributes");
    const auto calls = kkt.CallsOf("PrintAttribute");
    ASSERT_EQ(calls.size(), 256u);
    EXPECT_EQ(calls.front().Property("AttributeNumber").toInt(), 0);
    EXPECT_EQ(calls.back().Property("AttributeNumber").toInt(), 255);
    EXPECT_EQ(calls.back().Property("AttributeValue").toString(), " ");

    Find<QPlainTextEdit>("memAttribute")->setPlainText("a\nb");
    Press("btnPrintAttribute");
    // The single-attribute button sends the memo text with its newline kept.
    EXPECT_EQ(kkt.CallsOf("PrintAttribute").back().Property("AttributeValue").toString(), "a\nb");
}

using PrintBufferPage = PrintPageTest<TfmPrintBuffer>;

TEST_F(PrintBufferPage, WholeBufferListsNumberedLinesAndKeepsThemOnAFailure)
{
    auto& kkt = UseScriptedControl();
    kkt.Put("PrintBufferLineNumber", 3);
    kkt.OnCall("ReadPrintBufferLine", [](driver::testing::TScriptedZelvik& z) {
        z.Put("StringForPrinting", QStringLiteral("line %1").arg(z.Value("LineNumber").toInt()));
    });
    Find<QComboBox>("cbPrintBufferFormat")->setCurrentIndex(1);
    Press("btnReadPrintBuffer");
    auto* memo = Find<QPlainTextEdit>("Memo");
    EXPECT_EQ(memo->toPlainText(), "000: line 0\n001: line 1\n002: line 2");
    EXPECT_EQ(kkt.CallsOf("ReadPrintBufferLineNumber").at(0).Property("PrintBufferFormat").toInt(), 1);

    // The second line read fails, so the memo keeps the line already read.
    kkt.Script("ReadPrintBufferLine", {0, 80});
    Press("btnReadPrintBuffer");
    EXPECT_EQ(memo->toPlainText(), "000: line 0");

    // A count of 0 leaves the memo empty.
    kkt.Put("PrintBufferLineNumber", 0);
    Press("btnReadPrintBuffer");
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST_F(PrintBufferPage, WholeBufferOfTheVirtualDevice)
{
    // Two strings printed through the driver fill the virtual device's buffer. Clearing the buffer
    // then empties the read-back.
    for (const char* text : {"alpha", "beta"}) {
        Driver().StringForPrinting = QString::fromLatin1(text);
        ASSERT_EQ(Driver().PrintString(), 0);
    }
    Press("btnReadPrintBuffer");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(), "000: alpha\n001: beta");
    Press("btnClearPrintBuffer");
    Press("btnReadPrintBuffer");
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo")->toPlainText().isEmpty());
}

TEST_F(PrintBufferPage, LineCountReport)
{
    auto& kkt = UseScriptedControl();
    kkt.Put("PrintBufferLineNumber", 7);
    kkt.Put("LineNumber", 5);
    Press("btnReadPrintBufferLineNumber");
    EXPECT_EQ(Find<QPlainTextEdit>("Memo")->toPlainText(),
        "Количество строк в буфере печати : 7\nКоличество напечатаных строк : 5");
}

using PrintOperationsPage = PrintPageTest<TfmPrintOperations>;

TEST_F(PrintOperationsPage, TestRunSendsItsPeriod)
{
    Find<QSpinBox>("sePeriod")->setValue(5);
    Press("btnStartTechTest");
    EXPECT_EQ(Printed(), QStringList({"ТЕСТОВЫЙ ПРОГОН"}));
    EXPECT_EQ(Emulator().CallLog().at(0).Property("RunningPeriod").toInt(), 5);
}

// The journal is read under the device lock, as the fixture's own helpers do.
TEST_F(PrintOperationsPage, FeedAndCutReachTheTape)
{
    Find<QComboBox>("cbCutType")->setCurrentIndex(1);
    Press("btnFeedDocument");
    Press("btnCutCheck");
    const auto device = Emulator().Device(1);
    std::lock_guard guard(device->Lock());
    const auto& lines = device->Journal().Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Count, 15);
    EXPECT_EQ(lines[1].Kind, emulator::TJournalLine::TKind::Cut);
    EXPECT_EQ(lines[1].Count, 0) << "неполная is the partial cut";
}
