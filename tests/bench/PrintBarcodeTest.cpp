/*
 * Tests the barcode printing pages. With the scripted control a test checks the order of driver
 * methods a button sends and their properties; on the virtual KKT it reads the journal, and in one
 * case renders the tape and decodes the barcode from it.
 */
#include "bench/pages/device/fmuPrintBarcode.h"
#include "bench/pages/device/fmuPrintBarcodePrinter.h"
#include "common/StringUtils.h"
#include "emulator/dialogs/TapePicture.h"
#include "tests/fixtures/BarcodeDecoder.h"
#include "tests/bench/PrintPageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"

#include <QCheckBox>
#include <QComboBox>

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers>(); }
} // namespace

using namespace bench;

namespace {

// Method names in call order, so a whole sequence compares as one list.
QStringList MethodNames(const std::vector<driver::testing::TScriptedZelvik::TCall>& calls)
{
    QStringList names;
    for (const auto& call : calls)
        names.append(call.Method);
    return names;
}

} // namespace

using PrintBarcodePage = PrintPageTest<TfmPrintBarcode>;

TEST_F(PrintBarcodePage, LineBarcodeWithCutOnlyFeedsAndCuts)
{
    auto& kkt = UseScriptedControl();
    Find<QComboBox>("cbBarcodeType")->setCurrentIndex(7);
    Find<QComboBox>("cbBarcodeAlignment")->setCurrentIndex(2);
    Press("btnPrintBarcodeLine");
    const auto calls = kkt.Calls();
    // With the page's defaults the barcode is followed by a feed of 10 lines and a cut; line
    // number 100 and the twenty digits are also defaults.
    EXPECT_EQ(MethodNames(calls), QStringList({"PrintBarcodeLine", "FeedDocument", "CutCheck"}));
    EXPECT_EQ(calls[0].Property("BarcodeType").toInt(), 7);
    EXPECT_EQ(calls[0].Property("BarcodeAlignment").toInt(), 2);
    EXPECT_EQ(calls[0].Property("LineNumber").toInt(), 100);
    EXPECT_EQ(calls[0].Property("BarCode").toString(), "12345678901234567890");
    EXPECT_EQ(calls[1].Property("StringQuantity").toInt(), 10);
    EXPECT_FALSE(calls[1].Property("UseJournalRibbon").toBool());
    EXPECT_TRUE(calls[2].Property("CutType").toBool());
}

TEST_F(PrintBarcodePage, FullWidthLineComesBeforeTheCutAndFillsThePrintWidth)
{
    auto& kkt = UseScriptedControl();
    // A print width of 576 dots gives a full-width line of 576 / 8 = 72 bytes of 0xFF, sent before
    // the feed and the cut.
    kkt.Put("PrintWidth", 576);
    Find<QCheckBox>("chbPrintMaxWidth")->setChecked(true);
    Press("btnPrintBarcode");
    const auto calls = kkt.Calls();
    EXPECT_EQ(
        MethodNames(calls), QStringList({"PrintBarCode", "GetFontMetrics", "PrintLine", "FeedDocument", "CutCheck"}));
    // The line data travels as a string; encoding it back to CP1251 recovers the raw bytes.
    EXPECT_EQ(EncodeCP1251(calls[2].Property("LineData").toString()), QByteArray(72, char(0xFF)));
    EXPECT_EQ(calls[2].Property("LineNumber").toInt(), 10);
}

TEST_F(PrintBarcodePage, GraphicsBarcodeLoadsTenFullLinesAndStopsAtAFailure)
{
    auto& kkt = UseScriptedControl();
    Find<QCheckBox>("chbPrintMaxWidth")->setChecked(true);
    Press("btnPrintBarcodeGraph");
    EXPECT_EQ(kkt.CallsOf("LoadLineData").size(), 10u);
    EXPECT_EQ(kkt.CallsOf("LoadLineData").back().Property("LineNumber").toInt(), 10);
    EXPECT_EQ(kkt.CallsOf("Draw").at(0).Property("LastLineNumber").toInt(), 10);

    // A fresh scripted control, so the first press's calls are not counted; PrintBarcodeGraph
    // returning 80 stops every later call.
    auto& failing = UseScriptedControl();
    failing.Script("PrintBarcodeGraph", {80});
    Press("btnPrintBarcodeGraph");
    EXPECT_EQ(MethodNames(failing.Calls()), QStringList({"PrintBarcodeGraph"}));
}

TEST_F(PrintBarcodePage, GraphicsBarcodeWithTheFullWidthStepOnTheVirtualKKT)
{
    using K = emulator::TJournalLine::TKind;
    Find<QComboBox>("cbBarcodeType")->setCurrentIndex(4);
    Find<QCheckBox>("chbPrintMaxWidth")->setChecked(true);
    Press("btnPrintBarcodeGraph");
    EXPECT_EQ(Driver().ResultCode, 0);
    const auto lines = Journal();
    // 1 barcode, 10 raster lines and the feed and cut make 13 journal lines; 72 bytes a line fits
    // a 576-dot width.
    ASSERT_EQ(lines.size(), 1 + 10 + 2);
    EXPECT_EQ(lines[0].Kind, K::Barcode);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(lines[i].Raster, QByteArray(72, char(0xFF))) << i;
    EXPECT_EQ(lines[11].Kind, K::Feed);
    EXPECT_EQ(lines[12].Kind, K::Cut);
}

using PrintBarcodePrinterPage = PrintPageTest<TfmPrintBarcodePrinter>;

TEST_F(PrintBarcodePrinterPage, PrinterBarcodeCutsBeforeTheFullWidthLine)
{
    auto& kkt = UseScriptedControl();
    // 512 dots give 64 bytes; this page cuts first and prints the full-width line after the cut.
    kkt.Put("PrintWidth", 512);
    Find<QComboBox>("cbBarcodeType")->setCurrentIndex(17);
    Press("btnPrintBarcodeUsingPrinter");
    const auto calls = kkt.Calls();
    EXPECT_EQ(MethodNames(calls),
        QStringList({"PrintBarcodeUsingPrinter", "FeedDocument", "CutCheck", "GetFontMetrics", "PrintLine"}));
    // The combo item at index 17 sends type 20.
    EXPECT_EQ(calls[0].Property("BarcodeType").toInt(), 20) << "the item's code, not its index";
    EXPECT_EQ(EncodeCP1251(calls[4].Property("LineData").toString()).size(), 64);
}

TEST_F(PrintBarcodePrinterPage, SampleListStopsAtTheFirstRejectedSymbology)
{
    auto& kkt = UseScriptedControl();
    // Nine successes and then 85: the tenth barcode is refused and the list stops there, with no
    // cut.
    kkt.Script("PrintBarcodeUsingPrinter", {0, 0, 0, 0, 0, 0, 0, 0, 0, 85});
    Press("btnPrintAllBarcodes");
    const auto barcodes = kkt.CallsOf("PrintBarcodeUsingPrinter");
    ASSERT_EQ(barcodes.size(), 10u);
    EXPECT_EQ(barcodes.back().Property("BarcodeType").toInt(), 10);
    const auto strings = kkt.CallsOf("PrintString");
    // Each barcode is preceded by two strings, a 35-dash rule and its caption, so ten barcodes
    // make 20, the last caption being PDF417's.
    ASSERT_EQ(strings.size(), 20u);
    EXPECT_EQ(strings[18].Property("StringForPrinting").toString(), QString(35, '-'));
    EXPECT_EQ(strings[19].Property("StringForPrinting").toString(), "PDF417: ");
    EXPECT_TRUE(kkt.CallsOf("CutCheck").empty());

    auto& complete = UseScriptedControl();
    Press("btnPrintAllBarcodes");
    // Without a refusal all 17 sample barcodes are sent.
    EXPECT_EQ(complete.CallsOf("PrintBarcodeUsingPrinter").size(), 17u);
    EXPECT_EQ(complete.CallsOf("PrintBarcodeUsingPrinter").at(6).Property("BarCode").toString(), "A123456789012D");
}

// UPC-E cannot hold the list's twelve digits: the virtual KKT refuses it, so the list stops there,
// after UPC-A, which decodes from the tape.
TEST_F(PrintBarcodePrinterPage, SampleListOnTheVirtualKKTStopsAtTheFirstRefusal)
{
    Press("btnPrintAllBarcodes");
    EXPECT_NE(Driver().ResultCode, 0);
    // Only the UPC-A and UPC-E rule and caption are printed, one barcode reaches the journal, and
    // no cut follows the refusal.
    EXPECT_EQ(Printed(), QStringList({QString(35, '-'), "UPC-A: ", QString(35, '-'), "UPC-E: "}));
    QVector<emulator::TJournalLine> barcodes;
    for (const auto& line : Journal()) {
        EXPECT_NE(line.Kind, emulator::TJournalLine::TKind::Cut);
        if (line.Kind == emulator::TJournalLine::TKind::Barcode)
            barcodes.append(line);
    }
    ASSERT_EQ(barcodes.size(), 1);
    EXPECT_EQ(DecodeBarcode(emulator::RenderTape(barcodes), ZXing::BarcodeFormat::UPCA), "123456789012");
}
