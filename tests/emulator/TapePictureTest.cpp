/*
 * Tests for how the virtual KKT's printed journal becomes a picture of its tape. Each test prints
 * through the driver binding or through a second device object, reads the first device's journal,
 * and draws it with RenderTape, RenderBarcode or SaveTapePicture. Barcodes are checked by cutting
 * their part out of the picture and running an independent decoder on it. Rasters and pictures are
 * checked by reading their dots back pixel by pixel. The later tests open the device store
 * directly to print from another copy of the device, then check that the picture and the journal's
 * latest lines come back the same from that copy and after a reload.
 */
#include "emulator/dialogs/TapePicture.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/model/DeviceStore.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Settings.h"
#include "tests/fixtures/BarcodeDecoder.h"
#include "tests/fixtures/PictureFiles.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>

using TapePictureTest
    = VirtualKKTTestWith<driver::TGraphicsMembers, driver::TPrintingMembers, driver::TSettingsMembers>;

using emulator::TJournalLine;

TEST_F(TapePictureTest, PrintedTwoDimensionalCodesDecodeFromTheTapePicture)
{
    const QString qrData = QStringLiteral("https://check.example/t=20261215T2300&s=123.45&fn=9999078900000001");
    const QString pdfData = QStringLiteral("PDF417 printed on the virtual tape 0123456789");
    // A text line goes first, so the two codes land in the second and third parts of the picture.
    kkt->StringForPrinting = QStringLiteral("Чек");
    ASSERT_EQ(kkt->PrintString(), 0);
    // The checks below decode part 1 as QR and part 2 as PDF417, and this is what ties type 3 and
    // type 0 to those symbologies in this test.
    kkt->BarcodeType = 3;
    kkt->BarcodeParameter3 = 4;
    kkt->BarcodeParameter5 = 1;
    kkt->BarCode = qrData;
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);
    kkt->BarcodeType = 0;
    kkt->BarcodeParameter1 = 0;
    kkt->BarcodeParameter3 = 2;
    kkt->BarcodeParameter5 = 2;
    kkt->BarCode = pdfData;
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);

    const auto lines = Journal();
    // Each print call adds one journal line: the text, then each code.
    ASSERT_EQ(lines.size(), 3);
    QVector<QRect> parts;
    // RenderTape fills parts with one rectangle per journal line, in journal order, so parts[i] is
    // where line i lies on the tape.
    const QImage tape = emulator::RenderTape(lines, &parts);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(tape.width(), 576);
    // Each code is decoded from its own rectangle only, so a code drawn into the wrong part, or
    // clipped by it, fails the check.
    EXPECT_EQ(DecodeBarcode(tape.copy(parts[1]), ZXing::BarcodeFormat::QRCode), qrData.toLatin1());
    EXPECT_EQ(DecodeBarcode(tape.copy(parts[2]), ZXing::BarcodeFormat::PDF417), pdfData.toLatin1());
    // The text part must hold no QR code; the check treats an empty decoder result as finding
    // none.
    EXPECT_TRUE(DecodeBarcode(tape.copy(parts[0]), ZXing::BarcodeFormat::QRCode).isEmpty());
}

namespace {

// Rows of the picture that hold any black dot.
int InkedRows(const QImage& picture, int from, int to)
{
    // Counts the rows from "from" up to, but not including, "to". One pixel darker than mid-grey
    // (gray below 128) marks a row, and the break stops at that pixel so each row counts once. An
    // empty range, where from is not below to, gives 0.
    int rows = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST_F(TapePictureTest, TapePictureDrawsRasterDotForDot)
{
    // Three bytes make one row of 24 dots, and LineNumber repeats that row 5 times.
    kkt->LineDataHex = QStringLiteral("FF 00 01");
    kkt->LineNumber = 5;
    ASSERT_EQ(kkt->PrintLine(), 0);
    const auto lines = Journal();
    QVector<QRect> parts;
    const QImage tape = emulator::RenderTape(lines, &parts);
    ASSERT_EQ(parts.size(), 1);
    // The raster's part is exactly as tall as its repeats, with no margin.
    EXPECT_EQ(parts[0].height(), 5);
    // Row 2 of the 5 is a middle row, away from both edges of the part.
    const int y = parts[0].top() + 2;
    // FF must be black through x 7 and 00 white from x 8. The set bit of 01 must show at x 16 with
    // x 17 white, so the row starts at the tape's left edge and each bit is one dot.
    EXPECT_EQ(qGray(tape.pixel(7, y)), 0);
    EXPECT_EQ(qGray(tape.pixel(8, y)), 255);
    EXPECT_EQ(qGray(tape.pixel(16, y)), 0);
    EXPECT_EQ(qGray(tape.pixel(17, y)), 255);
}

// The printer's sample list with its own data: what the device accepts it prints whole, so it
// decodes from the tape; what it cannot encode it refuses.
TEST_F(TapePictureTest, PrinterBarcodesOfTheSampleListDecodeOrAreRefused)
{
    using F = ZXing::BarcodeFormat;
    // Each case gives the printer's barcode type, the data sent, whether the device prints it, the
    // decoder format to check with, and the text the decoded result must contain.
    struct {
        int type;
        const char* data;
        bool accepted;
        F format; // None: no independent decoder for it
        const char* decoded;
    } cases[] = {
        {0, "123456789012", true, F::UPCA, "123456789012"},
        {1, "123456789012", false, F::None, ""}, // a UPC-A number without the zeros UPC-E leaves out
        {2, "123456789012", true, F::EAN13, "1234567890128"},
        {3, "1234567", true, F::EAN8, "12345670"},
        {4, "123456789012", true, F::Code39, "123456789012"},
        {5, "123456789012", true, F::ITF, "123456789012"},
        {6, "A123456789012D", true, F::Codabar, "123456789012"},
        {7, "123456789012", true, F::Code93, "123456789012"},
        {8, "123456789012", true, F::Code128, "123456789012"},
        {10, "123456789012", true, F::PDF417, "123456789012"},
        {11, "1234567890123", true, F::DataBar, "1234567890123"},
        {12, "1234567890123", true, F::DataBar, "1234567890123"},
        {13, "1234567890123", true, F::None, ""},
        {14, "123456789012", false, F::None, ""}, // GS1 data starts with an application identifier
        {15, "1234567890123", true, F::None, ""},
        {16, "1234567890123", true, F::None, ""},
        {17, "123456789012", false, F::None, ""},
    };
    kkt->BarWidth = 2;
    kkt->LineNumber = 100;
    kkt->HRIPosition = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        kkt->BarcodeType = c.type;
        kkt->BarCode = QString::fromLatin1(c.data);
        // The journal's size is taken before the call, so a refused code can be seen to add no
        // line.
        const auto before = Journal().size();
        // The return code alone decides acceptance: zero means accepted, anything else refused.
        EXPECT_EQ(kkt->PrintBarcodeUsingPrinter() == 0, c.accepted);
        const auto lines = Journal();
        ASSERT_EQ(lines.size(), before + (c.accepted ? 1 : 0));
        if (!c.accepted)
            continue;
        // Only the newest line, the one this call printed, is drawn and decoded.
        const QImage code = emulator::RenderBarcode(lines.last().Barcode);
        // An accepted code must fit on the 576-dot tape without being cut off.
        EXPECT_LE(code.width(), 576);
        if (c.format != F::None) {
            // The check uses contains rather than equality, since the decoded text may hold more
            // than the data.
            EXPECT_TRUE(DecodeBarcode(emulator::RenderTape({lines.last()}), c.format).contains(c.decoded));
        }
    }
}

// The page defaults of "Штрихкод": twenty digits, bars two dots wide.
TEST_F(TapePictureTest, DriverBarcodesTooWideOrNotEncodableAreRefused)
{
    // Each barcode type, with whether twenty digits at two dots per bar may print with it.
    struct {
        int type;
        bool accepted;
    } cases[] = {{4, true}, {5, false}, {6, true}, {7, false}, {8, false}, {9, false}, {12, true}};
    kkt->BarCode = QStringLiteral("12345678901234567890");
    kkt->BarWidth = 2;
    kkt->LineNumber = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        kkt->BarcodeType = c.type;
        const auto before = Journal().size();
        // A refused type returns non-zero and leaves the journal as it was; an accepted one adds
        // exactly one line.
        EXPECT_EQ(kkt->PrintBarcodeGraph() == 0, c.accepted);
        ASSERT_EQ(Journal().size(), before + (c.accepted ? 1 : 0));
        if (c.accepted) {
            EXPECT_LE(emulator::RenderBarcode(Journal().last().Barcode).width(), 576);
        }
    }
}

TEST_F(TapePictureTest, BarcodeTextGoesWhereThePositionSays)
{
    // The TextPosition values 0 to 3, each with where text is expected: none, below, above, or
    // both.
    struct {
        int position;
        bool above, below;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        emulator::TBarcodePrint barcode;
        barcode.Symbology = emulator::TSymbology::Code128;
        barcode.Data = "12345678";
        barcode.Height = 100;
        barcode.TextPosition = c.position;
        // Grayscale8 gives one byte per pixel, so whole rows can be compared as raw bytes of width
        // length.
        const QImage code = emulator::RenderBarcode(barcode).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(code.isNull());
        // The bars are the rows like the middle one; the text lies outside them.
        const QByteArray bars(reinterpret_cast<const char*>(code.constScanLine(code.height() / 2)), code.width());
        const auto isBars = [&](int y) {
            return QByteArray(reinterpret_cast<const char*>(code.constScanLine(y)), code.width()) == bars;
        };
        // The loops walk up and down from the middle row while rows match it byte for byte. top
        // and bottom end at the first and last bar rows, or at the image edges when nothing else
        // is drawn.
        int top = code.height() / 2;
        while (top > 0 && isBars(top - 1))
            --top;
        int bottom = code.height() / 2;
        while (bottom + 1 < code.height() && isBars(bottom + 1))
            ++bottom;
        // Any inked row outside the bars counts as text, so position 0 must leave both bands
        // blank.
        EXPECT_EQ(InkedRows(code, 0, top) > 0, c.above);
        EXPECT_EQ(InkedRows(code, bottom + 1, code.height()) > 0, c.below);
        // The text must not spoil the bars: every position still decodes.
        EXPECT_EQ(DecodeBarcode(code, ZXing::BarcodeFormat::Code128), "12345678");
    }
}

TEST_F(TapePictureTest, TruncatedDataBarIsTheLowFormOfTheOmnidirectional)
{
    // Both forms get the same data and height; only the symbology differs.
    emulator::TBarcodePrint omni;
    omni.Symbology = emulator::TSymbology::GS1Omni;
    omni.Data = "1234567890123";
    omni.Height = 100;
    emulator::TBarcodePrint truncated = omni;
    truncated.Symbology = emulator::TSymbology::GS1Truncated;
    const QImage tall = emulator::RenderBarcode(omni);
    const QImage low = emulator::RenderBarcode(truncated);
    // The truncated form keeps the omnidirectional form's width but not its Height. It comes out
    // at a fixed height below the tall one and still decodes.
    EXPECT_EQ(low.width(), tall.width());
    EXPECT_EQ(low.height(), 13 * 2) << "13 modules of 2 dots";
    EXPECT_GT(tall.height(), low.height());
    EXPECT_TRUE(DecodeBarcode(low, ZXing::BarcodeFormat::DataBar).contains("1234567890123"));
}

TEST_F(TapePictureTest, SavedTapePictureHoldsTheWholeLastDocumentHoweverTall)
{
    // An earlier document, ended by a cut, so the last document is the image alone.
    kkt->StringForPrinting = QStringLiteral("предыдущий документ");
    ASSERT_EQ(kkt->PrintString(), 0);
    kkt->CutType = false;
    ASSERT_EQ(kkt->CutCheck(), 0);

    QTemporaryDir dir;
    // Each row y has one black dot at x = y % 576. Rows 0 to 575 run across the tape, rows 576 to
    // 999 start again at x 0, and so each row differs from its neighbour.
    QImage picture = WhitePicture(576, 1000);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixel(y % 576, y, qRgb(0, 0, 0));
    kkt->FileName = SaveBitmap(dir, "tall.bmp", picture);
    kkt->LineNumber = 1;
    kkt->CenterImage = true;
    ASSERT_EQ(kkt->LoadImage(), 0);
    // LoadImage reports the picture's height as its last line, 1000 here.
    ASSERT_EQ(kkt->LastLineNumber, 1000);
    ASSERT_EQ(kkt->Draw(), 0);

    // SaveTapePicture returns the picture and also writes it to the file that is checked at the
    // end.
    const QImage tape = emulator::SaveTapePicture(1);
    // The rows with a single dot, in order: the picture's rows among them, one after another.
    QVector<int> dots;
    // This keeps the x of each tape row that has exactly one dark dot.
    for (int y = 0; y < tape.height(); ++y) {
        QVector<int> black;
        for (int x = 0; x < tape.width(); ++x)
            if (qGray(tape.pixel(x, y)) < 128)
                black.append(x);
        if (black.size() == 1)
            dots.append(black[0]);
    }
    QVector<int> rows;
    for (int y = 0; y < picture.height(); ++y)
        rows.append(y % 576);
    // The picture's 1000 dot positions must appear in dots as one unbroken run, e.g. 574, 575, 0,
    // 1 across the wrap at row 576. A dropped, repeated or reordered row breaks the run.
    EXPECT_NE(std::search(dots.begin(), dots.end(), rows.begin(), rows.end()), dots.end())
        << "every row of the picture on the tape picture";
    EXPECT_EQ(QImage(emulator::TDeviceSet::TapePicturePath(1)).size(), tape.size());
}

TEST_F(TapePictureTest, PropertiesDialogShowsTheTapePictureAndSavesItBesideTheStore)
{
    // A code is printed first so the tape picture has something to show.
    kkt->BarcodeType = 3;
    kkt->BarCode = QStringLiteral("dialog");
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);
    QSize shown;
    int sideways = -1;
    // The handler takes the place of the modal run. It reads the picture's size, shows the dialog
    // and lets events lay it out, then reads the scroll bar's maximum.
    emulator::TEmulatorTestInterface::Instance().SetDialogHandler([&](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        shown = form.imgTape->pixmap().size();
        dialog.show();
        QCoreApplication::processEvents();
        sideways = dialog.findChild<QScrollArea*>("scrTape")->horizontalScrollBar()->maximum();
        return false;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    EXPECT_EQ(shown.width(), 576);
    EXPECT_EQ(sideways, 0) << "a whole line of the paper shows without sideways scrolling";
    // Showing the properties also wrote the picture to TapePicturePath(1), at the size shown.
    const QImage saved(emulator::TDeviceSet::TapePicturePath(1));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), shown);
}

// Another program prints on the device through a copy of its own on the same store: the picture
// shows what it printed, as it printed it, and so does a fresh copy after a restart.
TEST_F(TapePictureTest, TheTapePictureShowsWhatAnotherCopyPrintedAndSurvivesARestart)
{
    // An earlier document is cut off, so the latest document is only what the other copy prints.
    kkt->StringForPrinting = QStringLiteral("предыдущий документ");
    ASSERT_EQ(kkt->PrintString(), 0);
    kkt->CutType = false;
    ASSERT_EQ(kkt->CutCheck(), 0);

    const QByteArray qrData = "https://check.example/t=20261216&s=10.00";
    // A second device object on the first configuration stands for another program; it sees the
    // first device's state only through the store.
    emulator::TVirtualDevice other(emulator::TDeviceSet::Instance().Configs().first());
    {
        emulator::TDeviceStore store;
        ASSERT_TRUE(store.Open(emulator::TDeviceSet::StoreFilePath(), {})) << store.Error().toStdString();
        // Sync loads the stored state into other before it prints, and the prints reach the store
        // only with Write and Commit.
        ASSERT_TRUE(store.Begin());
        ASSERT_TRUE(store.Sync(other)) << store.Error().toStdString();
        ASSERT_EQ(other.PrintLine(QStringLiteral("Текст другой программы"), 2), 0);
        emulator::TBarcodePrint qr;
        qr.Symbology = emulator::TSymbology::QR;
        qr.Data = qrData;
        qr.ModuleWidth = 4;
        ASSERT_EQ(other.PrintBarcode(qr), 0);
        // Three raster bytes repeated for 7 rows; the FF byte gives every row ink.
        ASSERT_EQ(other.PrintRaster(QByteArray("\xFF\x00\x0F", 3), 7), 0);
        ASSERT_EQ(other.Feed(2), 0);
        ASSERT_TRUE(store.Write(other) && store.Commit()) << store.Error().toStdString();
    }
    // Latest holds the lines since the last cut: the text, the QR code, the raster and the feed.
    const QVector<TJournalLine> printed = other.Journal().Latest();
    ASSERT_EQ(printed.size(), 4) << "the document the other copy printed, after the earlier one's cut";
    // These are indices into printed and parts: the QR code is the second line and the raster the
    // third.
    const qsizetype qr = 1, raster = 2;
    ASSERT_EQ(printed[0].Text, QStringLiteral("Текст другой программы"));
    QVector<QRect> parts;
    const QImage expected = emulator::RenderTape(printed, &parts);

    // SaveTapePicture(1) draws device 1, which must have taken the other copy's print from the
    // store.
    const QImage shown = emulator::SaveTapePicture(1);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(DecodeBarcode(shown.copy(parts[qr]), ZXing::BarcodeFormat::QRCode), qrData);
    // QRect's bottom() is the last row inside the rectangle, hence bottom() + 1 as the end.
    EXPECT_EQ(InkedRows(shown, parts[raster].top(), parts[raster].bottom() + 1), 7) << "the raster row, seven times";

    // After a reload the picture is built again from the store alone.
    emulator::TEmulatorTestInterface::ReloadDevices();
    const QImage afterRestart = emulator::SaveTapePicture(1);
    EXPECT_EQ(afterRestart, expected);
    // The saved file is compared after conversion, since a file read back need not keep the drawn
    // image's format.
    EXPECT_EQ(QImage(emulator::TDeviceSet::TapePicturePath(1)).convertToFormat(expected.format()), expected);
}

// A document of more print than the latest lines keep (a tall picture) reads back, in another copy,
// as the latest part of it that the copy that printed it keeps.
TEST_F(TapePictureTest, ADocumentTallerThanTheLatestLinesReadsBackAsTheirLatestPart)
{
    kkt->CutType = false;
    ASSERT_EQ(kkt->CutCheck(), 0);
    emulator::TVirtualDevice printer(emulator::TDeviceSet::Instance().Configs().first());
    emulator::TDeviceStore store;
    ASSERT_TRUE(store.Open(emulator::TDeviceSet::StoreFilePath(), {})) << store.Error().toStdString();
    // 72 bytes make one full row of 576 dots.
    const QByteArray row(72, '\x5a');
    // Three commands, each of more than half the room.
    for (int command = 0; command < 3; ++command) {
        ASSERT_TRUE(store.Begin());
        ASSERT_TRUE(store.Sync(printer)) << store.Error().toStdString();
        // Each command prints rows until their bytes reach two thirds of LatestBytes. Any two
        // commands together therefore exceed what the latest lines keep, and the earliest lines
        // must be left out.
        for (qsizetype bytes = 0; bytes < emulator::TPrintJournal::LatestBytes * 2 / 3; bytes += row.size())
            ASSERT_EQ(printer.PrintRaster(row, 1), 0);
        ASSERT_EQ(printer.PrintLine(QStringLiteral("после картинки %1").arg(command), 1), 0);
        ASSERT_TRUE(store.Write(printer) && store.Commit()) << store.Error().toStdString();
    }
    const qsizetype kept = printer.Journal().Latest().size();
    ASSERT_LT(kept, printer.Journal().Lines().size()) << "the first lines left out";

    emulator::TVirtualDevice reader(emulator::TDeviceSet::Instance().Configs().first());
    // The Sync runs inside a transaction that is rolled back, so reader takes the stored state
    // without writing any.
    ASSERT_TRUE(store.Begin(false));
    ASSERT_TRUE(store.Sync(reader)) << store.Error().toStdString();
    store.Rollback();
    EXPECT_EQ(reader.Journal().Latest().size(), kept);
    // Equal JSON text means the same lines in the same order, not merely the same count.
    EXPECT_EQ(reader.Journal().ToJsonText(), printer.Journal().ToJsonText());
}
