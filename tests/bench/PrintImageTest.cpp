/*
 * Tests the image printing page by pressing its buttons against a scripted device and checking the
 * calls that device records. Device answers each ReadModelParamValue from a per-number map, and
 * Picture builds a white image whose left column is black, so every row starts with one set pixel.
 * Each test sets a picture, directly or through the open dialog, then presses a button and reads
 * back properties such as LineNumber and LineData. Scripted results and dialog answers are queued
 * before the press that uses them, because the page consumes them in that order.
 */
#include "bench/pages/device/fmuPrintImage.h"
#include "common/StringUtils.h"
#include "tests/bench/PrintPageFixture.h"
#include "tests/fixtures/PictureFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace bench;

class PrintImagePage : public PrintPageTest<TfmPrintImage> {
protected:
    // A scripted device with these model parameters: 51 block graphics, 53 command length, 27 first line.
    driver::testing::TScriptedZelvik& Device(bool blocks, int maxCmdLength)
    {
        // Each ReadModelParamValue call is answered by looking up ModelParamNumber in params. A
        // number missing from the map gets QMap::value's default, an invalid QVariant.
        auto& kkt = UseScriptedControl();
        const QMap<int, QVariant> params{{51, blocks}, {53, maxCmdLength}, {27, 5}};
        kkt.OnCall("ReadModelParamValue", [params](driver::testing::TScriptedZelvik& z) {
            z.Put("ModelParamValue", params.value(z.Value("ModelParamNumber").toInt()));
        });
        return kkt;
    }
    static QImage Picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // The page is white except for column 0, which is opaque black. The first byte of each
        // encoded row therefore shows exactly one set pixel.
        image.fill(0xFFFFFFFF);
        for (int y = 0; y < height; ++y)
            image.setPixel(0, y, 0xFF000000);
        return image;
    }
};

// A 300-row picture is cut to rows 1 to 200. Each 100-pixel row is sent as a 40-byte full line:
// the black left pixel gives a first byte of 1 and the other 39 bytes are zero.
TEST_F(PrintImagePage, LineLoadSendsAtMostTwoHundredRowsOfFullLines)
{
    auto& kkt = Device(false, 250);
    page->SetPicture(Picture(100, 300));
    EXPECT_EQ(Find<QLabel>("lblImageSize")->text(), "100x300");
    Press("btnLoadImage");
    const auto calls = kkt.CallsOf("LoadLineData");
    ASSERT_EQ(calls.size(), 200u);
    EXPECT_EQ(calls.front().Property("LineNumber").toInt(), 1);
    EXPECT_EQ(calls.back().Property("LineNumber").toInt(), 200);
    // EncodeCP1251 turns the LineData string back into raw bytes so the pixel values can be
    // compared.
    EXPECT_EQ(EncodeCP1251(calls.front().Property("LineData").toString()), QByteArray(1, 1) + QByteArray(39, 0));
}

TEST_F(PrintImagePage, FailedLineIsSentAgainOnYesAndEndsTheLoadOnNo)
{
    auto& kkt = Device(false, 250);
    page->SetPicture(Picture(8, 3));
    kkt.Script("LoadLineData", {0, 80, 0, 80});
    dialogs.AnswerMessage(QMessageBox::Yes);
    dialogs.AnswerMessage(QMessageBox::No);
    Press("btnLoadImage");
    QVector<int> lines;
    for (const auto& call : kkt.CallsOf("LoadLineData"))
        lines.append(call.Property("LineNumber").toInt());
    EXPECT_EQ(lines, (QVector<int>{1, 2, 2, 3}));
    // Only the first failure's message is checked here.
    EXPECT_TRUE(dialogs.MessageTexts().at(0).endsWith("\n\rContinue?"));
}

// 13 rows at six per command split 6, 6, 1, so three calls. A 320-pixel row is 40 bytes, so blocks
// are 240 bytes and the last is 40. Row numbers start at parameter 27's value of 5, so the second
// block begins at 5 + 6 = 11.
TEST_F(PrintImagePage, BlockLoadPutsSixLinesIntoEachCommand)
{
    auto& kkt = Device(true, 250);
    page->SetPicture(Picture(320, 13));
    Press("btnLoadLineDataEx");
    const auto calls = kkt.CallsOf("LoadLineDataEx");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(EncodeCP1251(calls[0].Property("LineData").toString()).size(), 240);
    EXPECT_EQ(calls[1].Property("LineNumber").toInt(), 6 + 5) << "rows from the model's first drawing line";
    EXPECT_EQ(EncodeCP1251(calls[2].Property("LineData").toString()).size(), 40);
}

// A 512-pixel row is 64 bytes. The second block starts at row 4 carrying one row, so the first
// carried rows 1 to 3. The second block fails with 80, and after the Yes answer the same block
// goes out again as the third call.
TEST_F(PrintImagePage, Load512RetriesTheFinalBlockToo)
{
    auto& kkt = Device(false, 250);
    Find<QComboBox>("cbGraphBufferType")->setCurrentIndex(1);
    Find<QSpinBox>("seFirstLineNumber")->setValue(1);
    page->SetPicture(Picture(512, 4));
    kkt.Script("LoadGraphics512", {0, 80, 0});
    dialogs.AnswerMessage(QMessageBox::Yes);
    Press("btnLoadGraphics512");
    const auto calls = kkt.CallsOf("LoadGraphics512");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Property("LineNumber").toInt(), 3);
    EXPECT_EQ(calls[0].Property("LineLength").toInt(), 64);
    EXPECT_EQ(calls[0].Property("GraphBufferType").toInt(), 1);
    EXPECT_EQ(calls[1].Property("FirstLineNumber").toInt(), 4);
    EXPECT_EQ(calls[1].Property("LineNumber").toInt(), 1);
    EXPECT_EQ(calls[2].Property("FirstLineNumber").toInt(), 4) << "the final block is sent again";
}

// Opening a 12-row picture sets the first line from model parameter 27, which is 5, and the last
// line to 5 + 12 − 1 = 16.
TEST_F(PrintImagePage, OpenReadsThePictureAndTheModelsFirstLine)
{
    auto& kkt = Device(false, 250);
    QTemporaryDir dir;
    const QString name = dir.filePath("p.png");
    ASSERT_TRUE(Picture(30, 12).save(name));
    dialogs.AnswerFile(name);
    Press("btnOpenPicture");
    EXPECT_EQ(page->Picture().size(), QSize(30, 12));
    EXPECT_EQ(Find<QSpinBox>("seFirstLineNumber")->value(), 5);
    EXPECT_EQ(Find<QSpinBox>("seLastLineNumber")->value(), 16);

    // The file holds plain text under a .bmp name, so loading it as an image fails.
    QFile broken(dir.filePath("broken.bmp"));
    broken.open(QIODevice::WriteOnly);
    broken.write("not a picture");
    broken.close();
    dialogs.AnswerFile(broken.fileName());
    Press("btnOpenPicture");
    EXPECT_EQ(dialogs.MessageTexts().size(), 1);
    // The failed open leaves the earlier picture in place.
    EXPECT_EQ(page->Picture().size(), QSize(30, 12));
    EXPECT_EQ(kkt.CallsOf("ReadModelParamValue").back().Property("ModelParamNumber").toInt(), 27);
}

TEST_F(PrintImagePage, ButtonsThatNeedAPictureDoNothingWithoutOne)
{
    auto& kkt = UseScriptedControl();
    Press("btnLoadImage");
    Press("btnMonochrome1");
    Press("btnWideLoadLineData");
    EXPECT_TRUE(kkt.Calls().empty());
    Press("btnPrintScale");
    ASSERT_EQ(kkt.CallsOf("DrawScale").size(), 1u);
    EXPECT_EQ(kkt.CallsOf("DrawScale")[0].Property("VertScale").toInt(), 1);
    EXPECT_EQ(kkt.CallsOf("DrawScale")[0].Property("LastLineNumber").toInt(), 200);
}

// The refused file shows one message, leaves the size label empty and causes no model parameter
// read.
TEST_F(PrintImagePage, OpenRefusesACutOffBitmap)
{
    QTemporaryDir dir;
    const QString name = SaveBitmap(dir, "cut.bmp", WhitePicture(300, 200), 500);
    auto& kkt = Device(false, 250);
    dialogs.AnswerFile(name);
    Press("btnOpenPicture");
    EXPECT_EQ(dialogs.MessageTexts(),
        QStringList({QStringLiteral("Файл \"%1\" не является изображением или повреждён").arg(name)}));
    EXPECT_TRUE(Find<QLabel>("lblImageSize")->text().isEmpty());
    EXPECT_TRUE(kkt.CallsOf("ReadModelParamValue").empty());
}
