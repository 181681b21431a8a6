/*
 * Tests the line printing page and the second image page. The line tests run either against a
 * scripted device or against the virtual KKT, whose journal lists what it printed.
 * PrintLinePage::Device answers model parameter 55 with the given maximum line width and every
 * other parameter with 0, and sets PrintWidth to 576. The black-line cases show the page checking
 * the byte count against that width before sending PrintLine. It uses the model's value when it is
 * nonzero and otherwise queries font metrics. The image tests check how the page passes file names
 * and line numbers and how it previews what it opens.
 */
#include "bench/pages/device/fmuPrintImage2.h"
#include "bench/pages/device/fmuPrintLine.h"
#include "common/StringUtils.h"
#include "tests/bench/PrintPageFixture.h"
#include "tests/fixtures/PictureFiles.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers>(); }
} // namespace

using namespace bench;

class PrintLinePage : public PrintPageTest<TfmPrintLine> {
protected:
    driver::testing::TScriptedZelvik& Device(int maxLineWidth)
    {
        auto& kkt = UseScriptedControl();
        // Only parameter 55 carries the width; every other parameter reads as 0.
        kkt.OnCall("ReadModelParamValue", [maxLineWidth](driver::testing::TScriptedZelvik& z) {
            z.Put("ModelParamValue", z.Value("ModelParamNumber").toInt() == 55 ? maxLineWidth : 0);
        });
        // With no model width, 576 dots at eight per byte allow 72 bytes. That is why 72 is
        // accepted and 73 refused when maxLineWidth is 0.
        kkt.Put("PrintWidth", 576);
        return kkt;
    }
};

TEST_F(PrintLinePage, BlackLineUpToThePrintableWidth)
{
    struct {
        int maxLineWidth;
        int bytes;
        bool accepted;
    } cases[] = {{0, 72, true}, {0, 73, false}, {40, 40, true}, {40, 41, false}, {0, 0, true}};
    for (const auto& c : cases) {
        // A fresh scripted device per case keeps each case's PrintLine and GetFontMetrics counts
        // separate. Clearing the dialogs keeps messages from earlier cases out of the comparison.
        auto& kkt = Device(c.maxLineWidth);
        dialogs.Clear();
        Find<QSpinBox>("seByteCount")->setValue(c.bytes);
        Press("btnBlackLine");
        const auto lines = kkt.CallsOf("PrintLine");
        if (!c.accepted) {
            EXPECT_TRUE(lines.empty()) << c.bytes;
            EXPECT_EQ(dialogs.MessageTexts(), QStringList({"Неверная длина линии"})) << c.bytes;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.bytes;
        EXPECT_EQ(EncodeCP1251(lines[0].Property("LineData").toString()), QByteArray(c.bytes, char(0xFF)));
        EXPECT_EQ(lines[0].Property("LineNumber").toInt(), 20);
        // Font metrics are read only when the model reports no line width of its own.
        EXPECT_EQ(kkt.CallsOf("GetFontMetrics").size(), c.maxLineWidth == 0 ? 1u : 0u);
    }
}

// The virtual KKT behind the page: its widest line, 72 bytes, is what the page checks against.
TEST_F(PrintLinePage, BlackLineWiderThanTheVirtualKKTsPaperIsRefusedBeforeAnyPrint)
{
    struct {
        int bytes;
        bool accepted;
    } cases[] = {{72, true}, {73, false}, {576, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Clearing the call log and noting the journal size before each press lets every case
        // check only what its own press did.
        Emulator().ClearCallLog();
        dialogs.Clear();
        const auto before = Journal().size();
        Find<QSpinBox>("seByteCount")->setValue(c.bytes);
        Press("btnBlackLine");
        const QStringList called = Emulator().CalledMethods();
        // The virtual KKT's limit is reached without a font metrics query in every case.
        EXPECT_FALSE(called.contains("GetFontMetrics"));
        if (!c.accepted) {
            EXPECT_EQ(dialogs.MessageTexts(), QStringList({"Неверная длина линии"}));
            EXPECT_FALSE(called.contains("PrintLine"));
            EXPECT_EQ(Journal().size(), before);
            continue;
        }
        EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
        EXPECT_EQ(Driver().ResultCode, 0);
        const auto lines = Journal();
        ASSERT_EQ(lines.size(), before + 1);
        // The accepted line reaches the journal as 72 bytes of 0xFF, repeated 20 times.
        EXPECT_EQ(lines.last().Raster, QByteArray(72, char(0xFF)));
        EXPECT_EQ(lines.last().Count, 20);
    }
}

// "ZZ" is not hex, so the call fails with a nonzero result and nothing is journaled.
TEST_F(PrintLinePage, HexTheVirtualKKTCannotReadFails)
{
    Find("edtLineData")->setText("ZZ 12");
    Press("btnPrintLine");
    EXPECT_NE(Driver().ResultCode, 0);
    EXPECT_TRUE(Journal().isEmpty());
}

// The hex text is passed through unchanged in LineDataHex, together with the page's line count of
// 10 and its slip flags.
TEST_F(PrintLinePage, HexLineWithItsFlags)
{
    auto& kkt = UseScriptedControl();
    Find("edtLineData")->setText("0F F0");
    Press("btnPrintLine");
    const auto lines = kkt.CallsOf("PrintLine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Property("LineDataHex").toString(), "0F F0");
    EXPECT_EQ(lines[0].Property("LineNumber").toInt(), 10);
    EXPECT_TRUE(lines[0].Property("UseSlipDocument").toBool());
    EXPECT_FALSE(lines[0].Property("UseSlipCheck").toBool());
}

using PrintImage2Page = PrintPageTest<TfmPrintImage2>;

// LoadImage is scripted to fail with 80, yet the device's first and last line numbers are still
// copied into the spin boxes.
TEST_F(PrintImage2Page, LoadCopiesTheLineNumbersBackEvenOnAFailure)
{
    auto& kkt = UseScriptedControl();
    kkt.Script("LoadImage", {80});
    kkt.Put("FirstLineNumber", 3);
    kkt.Put("LastLineNumber", 44);
    Find("edtFileName")->setText("/tmp/a.bmp");
    Press("btnLoad");
    const auto load = kkt.CallsOf("LoadImage");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0].Property("FileName").toString(), "/tmp/a.bmp");
    EXPECT_TRUE(load[0].Property("CenterImage").toBool());
    EXPECT_EQ(Find<QSpinBox>("seFirstLineNumber")->value(), 3);
    EXPECT_EQ(Find<QSpinBox>("seLastLineNumber")->value(), 44);
}

// A refused file leaves no preview and an empty file name. A 3000×2000 picture is shown at full
// size while the page's minimum size stays small, so the preview scrolls rather than growing the
// page.
TEST_F(PrintImage2Page, OpenRefusesACutOffBitmapAndScrollsALargeOne)
{
    QTemporaryDir dir;
    const QString cut = SaveBitmap(dir, "cut.bmp", WhitePicture(300, 200), 500);

    dialogs.AnswerFile(cut);
    Press("btnOpen");
    EXPECT_EQ(dialogs.MessageTexts(),
        QStringList({QStringLiteral("Файл \"%1\" не является изображением или повреждён").arg(cut)}));
    EXPECT_TRUE(Find<QLabel>("imgPreview")->pixmap().isNull());
    EXPECT_TRUE(Find("edtFileName")->text().isEmpty());

    dialogs.AnswerFile(SaveBitmap(dir, "large.bmp", WhitePicture(3000, 2000)));
    Press("btnOpen");
    EXPECT_EQ(Find<QLabel>("imgPreview")->pixmap().size(), QSize(3000, 2000));
    EXPECT_LT(page->minimumSizeHint().width(), 1000) << "the picture does not widen the page";
    EXPECT_LT(page->minimumSizeHint().height(), 800);
}

// Cancelling the second dialog, answered with nullopt, leaves the file name and the 20×10 preview
// as they were.
TEST_F(PrintImage2Page, OpenShowsThePictureAndACancelKeepsIt)
{
    QTemporaryDir dir;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QString name = dir.filePath("p.bmp");
    ASSERT_TRUE(picture.save(name));
    dialogs.AnswerFile(name);
    Press("btnOpen");
    EXPECT_EQ(Find("edtFileName")->text(), name);
    EXPECT_EQ(Find<QLabel>("imgPreview")->pixmap().size(), QSize(20, 10));
    dialogs.AnswerFile(std::nullopt);
    Press("btnOpen");
    // The cancelled dialog was offered the current file name.
    EXPECT_EQ(dialogs.Last().File.FileName, name);
    EXPECT_EQ(Find("edtFileName")->text(), name);
    EXPECT_EQ(Find<QLabel>("imgPreview")->pixmap().size(), QSize(20, 10));
}
