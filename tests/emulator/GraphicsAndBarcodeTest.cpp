/*
 * Drives the emulated device's graphics, barcode and print commands through the driver fixture and
 * checks what each leaves in the print journal. A test writes driver properties, calls a command,
 * and compares the result with zero or a refusal. It then reads Journal() for the entries printed:
 * raster bytes, repeat count, text or barcode fields. Graphics lines go into numbered memory first
 * and are printed only by a later draw over a range, so loads must come before draws. A refused
 * command is expected to leave the journal's length as it was.
 */
#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"
#include "tests/fixtures/PictureFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <limits>

using GraphicsAndBarcodeTest
    = VirtualKKTTestWith<driver::TGraphicsMembers, driver::TPrintingMembers, driver::TStatusMembers>;

using emulator::TJournalLine;
using emulator::TSymbology;

namespace {

// Turns raw bytes into the QString that the LineData property takes, through single-byte CP1251
// decoding. This lets tests hand zeros and bytes above 0x7F to the device, one character per byte.
QString LineData(const QByteArray& bytes) { return DecodeCP1251(bytes); }

} // namespace

TEST_F(GraphicsAndBarcodeTest, GraphicsMemoryPrintsItsLinesScaled)
{
    kkt->LineNumber = 2;
    // A 40-byte line: 0x01 at index 0, 38 zeros, then 0x80 at index 39, the byte checked again
    // after drawing.
    kkt->LineData = LineData(QByteArray("\x01", 1) + QByteArray(38, 0) + QByteArray("\x80", 1));
    ASSERT_EQ(kkt->LoadLineData(), 0);
    kkt->LineData = LineData(QByteArray(81, 0));
    EXPECT_NE(kkt->LoadLineData(), 0) << "one line holds 80 bytes";
    kkt->LineNumber = 3;
    kkt->LineData = LineData(QByteArray(80, char(0xFF)));
    EXPECT_EQ(kkt->LoadLineData(), 0) << "a full-width line with room to spare, as the pages send it";

    kkt->FirstLineNumber = 1;
    kkt->LastLineNumber = 2;
    kkt->VertScale = 3;
    kkt->HorizScale = 1;
    // The vertical scale does not make three entries: each graphics line gives one entry whose
    // Count is 3.
    ASSERT_EQ(kkt->DrawScale(), 0);
    auto lines = Journal();
    ASSERT_EQ(lines.size(), 2);
    // 72 bytes is the paper's 576 dots at 8 dots per byte.
    EXPECT_EQ(lines[0].Raster, QByteArray(72, 0)) << "a line never loaded is white, as wide as the paper";
    EXPECT_EQ(lines[1].Count, 3);
    EXPECT_EQ(lines[1].Raster.at(39), char(0x80));

    kkt->HorizScale = 2;
    kkt->FirstLineNumber = 2;
    // At HorizScale 2 the 40-byte line would need 80 bytes, so it is cut at 72. The 0x80 from
    // index 39, which would land in bytes 78 and 79, is lost, and byte 71, made from the zero
    // input byte 35, stays zero.
    ASSERT_EQ(kkt->DrawScale(), 0);
    lines = Journal();
    EXPECT_EQ(lines.last().Raster.size(), 72) << "cut at the paper's width";
    // Byte 0 held 0x01, the dot at the low bit; doubled, it fills the two low bits.
    EXPECT_EQ(lines.last().Raster.at(0), char(0x03)) << "each dot twice";
    EXPECT_EQ(lines.last().Raster.at(71), char(0));
}

// Counts a command carries are bounded before they size a buffer or a loop: refused with the
// parameter error and nothing printed, or bounded by the paper.
TEST_F(GraphicsAndBarcodeTest, ScalesAndLineNumbersBeyondThePrinterAreRefused)
{
    kkt->LineNumber = 1;
    // A 20-byte line of set dots, so an accepted scale shows at once whether the width was
    // bounded.
    kkt->LineData = LineData(QByteArray(20, char(0xFF)));
    ASSERT_EQ(kkt->LoadLineData(), 0);
    kkt->FirstLineNumber = 1;
    kkt->LastLineNumber = 1;
    // Scales above 255 or negative, in either direction, are refused with 0x33. The 255 by 255
    // case is the one expected to print.
    struct {
        int vert, horiz;
        int expected;
    } cases[] = {
        {1, 30000000, 0x33},
        {1, 8388610, 0x33},
        {2000000000, 1, 0x33},
        {256, 1, 0x33},
        {1, 256, 0x33},
        {1, -1, 0x33},
        {255, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vert << " x " << c.horiz);
        kkt->VertScale = c.vert;
        kkt->HorizScale = c.horiz;
        const auto before = Journal().size();
        EXPECT_EQ(kkt->DrawScale(), c.expected);
        // An accepted draw adds exactly one entry however large the vertical scale, since that
        // scale is kept as the entry's Count.
        ASSERT_EQ(Journal().size(), before + (c.expected == 0 ? 1 : 0));
    }
    // The 255 by 255 case ran last. Its 20 bytes at 255 times wide would be 5100 bytes, cut to the
    // paper's 72, all set.
    const auto widest = Journal().last();
    EXPECT_EQ(widest.Raster, QByteArray(72, char(0xFF))) << "the widest scale stops at the paper";
    EXPECT_EQ(widest.Count, 255);

    for (int first : {0, -1, 1200 + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(first);
        kkt->LineNumber = first;
        EXPECT_EQ(kkt->LoadLineData(), 0x33);
        kkt->LineData = LineData(QByteArray(80 * 2, char(0xFF)));
        kkt->LineNumber = first;
        EXPECT_EQ(kkt->WideLoadLineData(), 0x33);
        // The 20-byte data the first load accepted is restored for the next plain load, so that
        // load's refusal can come only from its line number.
        kkt->LineData = LineData(QByteArray(20, char(0xFF)));
    }

    // For barcodes LineNumber gives the height, as the Height of the barcode entries in the next
    // tests shows. It is held to the same 1200-line limit as graphics memory.
    kkt->BarcodeType = 7;
    kkt->BarCode = QStringLiteral("123456789012");
    kkt->BarWidth = 2;
    for (int height : {1201, 2000000000}) {
        SCOPED_TRACE(height);
        kkt->LineNumber = height;
        const auto before = Journal().size();
        EXPECT_EQ(kkt->PrintBarcodeLine(), 0x33) << "higher than the graphics memory's lines";
        EXPECT_EQ(Journal().size(), before);
    }
}

TEST_F(GraphicsAndBarcodeTest, Graphics512LoadsBlocksOfTheGivenLineLength)
{
    kkt->FirstLineNumber = 5;
    kkt->LineLength = 64;
    kkt->LineNumber = 3;
    kkt->GraphBufferType = 1;
    kkt->LineData = LineData(QByteArray(64 * 3, char(0x0F)));
    ASSERT_EQ(kkt->LoadGraphics512(), 0);
    kkt->LineNumber = 4;
    // Four lines of 64 would need 256 bytes; only 192 are given.
    EXPECT_NE(kkt->LoadGraphics512(), 0) << "the data must hold LineNumber lines";

    kkt->FirstLineNumber = 5;
    kkt->LastLineNumber = 7;
    kkt->VertScale = 1;
    kkt->HorizScale = 1;
    // Each printed line keeps its 64-byte length; it is not padded to the paper's 72.
    ASSERT_EQ(kkt->PrintGraphics512(), 0);
    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].Raster, QByteArray(64, char(0x0F)));
}

TEST_F(GraphicsAndBarcodeTest, PrintLineTakesHexOrBytesAndSwapsDots)
{
    // The bytes 01 80 come out as 80 01, an input that reads the same whether the swap reverses
    // the byte order or the bits of each byte. LineNumber 4 is the repeat count, recorded as
    // Count.
    kkt->LineDataHex = QStringLiteral("01 80");
    kkt->LineNumber = 4;
    kkt->LineSwapBytes = true;
    ASSERT_EQ(kkt->PrintLine(), 0);
    // The refusal with nothing printed shows this call used the 73 bytes written after the hex: 73
    // bytes are 584 dots.
    kkt->LineData = LineData(QByteArray(73, char(0xFF)));
    kkt->LineSwapBytes = false;
    EXPECT_NE(kkt->PrintLine(), 0) << "wider than 576 dots";
    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].Raster, QByteArray("\x80\x01", 2));
    EXPECT_EQ(lines[0].Count, 4);
}

TEST_F(GraphicsAndBarcodeTest, LoadImageCentresTheBitmapAndAnswersItsLines)
{
    QTemporaryDir dir;
    // An 8×3 white bitmap with one black pixel at column 0, row 1. LineNumber is the graphics line
    // that gets the first row, and the load answers with the range it filled.
    QImage image(8, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 1, qRgb(0, 0, 0));
    const QString name = dir.filePath("p.bmp");
    ASSERT_TRUE(image.save(name));
    kkt->FileName = name;
    kkt->LineNumber = 1;
    kkt->CenterImage = true;
    ASSERT_EQ(kkt->LoadImage(), 0);
    EXPECT_EQ(kkt->FirstLineNumber, 1);
    EXPECT_EQ(kkt->LastLineNumber, 3);
    ASSERT_EQ(kkt->Draw(), 0);
    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 3);
    // Centred, the 8-dot image starts at (576 − 8) / 2 = 284. Dot 284 is in byte 35 at position 4,
    // which is 0x10 when the first dot is the low bit, the same order as the doubled 0x01 in the
    // scaling test.
    EXPECT_EQ(lines[1].Raster.at(35), char(0x10)) << "pixel 0 of 8 centred on 576 dots is dot 284";

    kkt->FileName = dir.filePath("missing.bmp");
    EXPECT_NE(kkt->LoadImage(), 0);
}

TEST_F(GraphicsAndBarcodeTest, LoadImageRefusesAFileCutOffBeforeItsLastRow)
{
    QTemporaryDir dir;
    const QString whole = SaveBitmap(dir, "whole.bmp", WhitePicture(300, 200));
    // cut differs from whole only by SaveBitmap's extra argument 500.
    const QString cut = SaveBitmap(dir, "cut.bmp", WhitePicture(300, 200), 500);

    // A header asking for more rows than any file holds.
    const QString huge = dir.filePath("huge.bmp");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray head = QByteArray::fromHex("424d64000000000000003600000028000000ffffff7fffffff7f0100ffff");
        // The header bytes, then zeros up to a 100-byte file.
        file.write(head + QByteArray(100 - head.size(), '\0'));
    }

    kkt->LineNumber = 1;
    for (const QString& refused : {cut, huge}) {
        kkt->FileName = refused;
        EXPECT_NE(kkt->LoadImage(), 0) << refused.toStdString();
    }
    kkt->FileName = whole;
    EXPECT_EQ(kkt->LoadImage(), 0);
    EXPECT_EQ(kkt->LastLineNumber, 200);
}

TEST_F(GraphicsAndBarcodeTest, BarcodesAreRecordedWithTheirTypeAndParameters)
{
    // One BarcodeType number names different symbologies for different methods: 7 is ITF14 for
    // PrintBarcodeLine but Code93 for PrintBarcodeUsingPrinter. A type a method refuses adds no
    // entry.
    struct {
        const char* method;
        int type;
        TSymbology expected; // printed
        bool accepted;
    } cases[] = {
        {"PrintBarcodeLine", 7, TSymbology::ITF14, true},
        {"PrintBarcodeLine", 3, TSymbology::QR, false},
        {"PrintBarcodeGraph", 10, TSymbology::PDF417, true},
        {"PrintBarcodeGraph", 0, TSymbology::Code128A, false},
        {"PrintBarcodeUsingPrinter", 7, TSymbology::Code93, true},
        {"PrintBarcodeUsingPrinter", 9, TSymbology::EAN13, false},
    };
    for (const auto& c : cases) {
        kkt->BarcodeType = c.type;
        kkt->BarCode = QStringLiteral("123456789012");
        kkt->BarWidth = 3;
        kkt->LineNumber = 80;
        const auto before = Journal().size();
        int code = 0;
        // The method is picked by name, so one table covers all three commands.
        if (QString(c.method) == "PrintBarcodeLine")
            code = kkt->PrintBarcodeLine();
        else if (QString(c.method) == "PrintBarcodeGraph")
            code = kkt->PrintBarcodeGraph();
        else
            code = kkt->PrintBarcodeUsingPrinter();
        EXPECT_EQ(code == 0, c.accepted) << c.method << ' ' << c.type;
        const auto lines = Journal();
        ASSERT_EQ(lines.size(), before + (c.accepted ? 1 : 0));
        if (c.accepted) {
            EXPECT_EQ(lines.last().Kind, TJournalLine::TKind::Barcode);
            EXPECT_EQ(lines.last().Barcode.Symbology, c.expected);
            EXPECT_EQ(lines.last().Barcode.Data, "123456789012");
            EXPECT_EQ(lines.last().Barcode.ModuleWidth, 3);
            // LineNumber 80 set before the call becomes the barcode's height.
            EXPECT_EQ(lines.last().Barcode.Height, 80);
        }
    }
}

TEST_F(GraphicsAndBarcodeTest, TwoDimensionalCodeFromLoadedBlocks)
{
    // 70 bytes, loaded as block 0 with 64 'a' and block 1 with the 6 'b' left over, since mid()
    // past the end gives only what remains.
    const QByteArray data = QByteArray(64, 'a') + QByteArray(6, 'b');
    for (int block = 0; block < 2; ++block) {
        kkt->BlockType = 0;
        kkt->BlockNumber = block;
        kkt->BlockDataHex = StrToHex(data.mid(block * 64, 64), true);
        ASSERT_EQ(kkt->LoadBlockData(), 0);
    }
    kkt->BarcodeType = 1;
    kkt->BarcodeStartBlockNumber = 0;
    kkt->BarcodeDataLength = 70;
    kkt->BarcodeParameter3 = 5;
    // Type 1 with 70 bytes from block 0 prints as DataMatrix, and BarcodeParameter3 lands in
    // Parameters[2].
    ASSERT_EQ(kkt->Print2DBarcode(), 0);
    kkt->BarcodeDataLength = 200;
    EXPECT_NE(kkt->Print2DBarcode(), 0) << "more data than loaded";
    kkt->BarcodeType = 4;
    EXPECT_NE(kkt->Print2DBarcode(), 0);

    // LoadAndPrint2DBarcode takes its data from whichever of BlockDataHex and BarCode was written
    // last. The hex 41 42, trailing space and all, gives "AB" printed as QR for type 131; writing
    // BarCode afterwards makes "typed" the data.
    kkt->BlockDataHex = QStringLiteral("41 42 ");
    kkt->BarcodeType = 131;
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);
    kkt->BarCode = QStringLiteral("typed");
    ASSERT_EQ(kkt->LoadAndPrint2DBarcode(), 0);
    const auto lines = Journal();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].Barcode.Symbology, TSymbology::DataMatrix);
    EXPECT_EQ(lines[0].Barcode.Data, data);
    EXPECT_EQ(lines[0].Barcode.Parameters[2], 5);
    EXPECT_EQ(lines[1].Barcode.Symbology, TSymbology::QR);
    EXPECT_EQ(lines[1].Barcode.Data, "AB") << "the data written last counts";
    EXPECT_EQ(lines[2].Barcode.Data, "typed");
}

TEST_F(GraphicsAndBarcodeTest, HexTheDeviceCannotReadIsRefused)
{
    // Hex is refused whether the bad character is in the first byte or after a valid one, so no
    // partial line is printed.
    kkt->LineDataHex = QStringLiteral("ZZ 12");
    kkt->LineNumber = 10;
    EXPECT_NE(kkt->PrintLine(), 0) << "not hex";
    kkt->LineDataHex = QStringLiteral("12 ZZ");
    EXPECT_NE(kkt->PrintLine(), 0) << "hex up to a fault";
    EXPECT_TRUE(Journal().isEmpty());

    kkt->BlockType = 0;
    kkt->BlockNumber = 0;
    kkt->BlockDataHex = QStringLiteral("41 4G");
    EXPECT_NE(kkt->LoadBlockData(), 0);
    kkt->BarcodeType = 3;
    // The failed block load still leaves its bad hex as the data written last, so this call reads
    // that hex and is refused as well.
    EXPECT_NE(kkt->LoadAndPrint2DBarcode(), 0) << "the hex data was written last";
    EXPECT_TRUE(Journal().isEmpty());
}

TEST_F(GraphicsAndBarcodeTest, PrintCommandsPrintOnlyOnThePaperTheDeviceHas)
{
    // Only the receipt ribbon counts. With it, each of the four commands succeeds and adds one
    // entry, four in all; with only the journal ribbon or slip, every command is refused and
    // nothing is printed.
    struct {
        bool receipt, journal, slip;
        bool printed;
    } cases[] = {
        {true, true, true, true},
        {true, false, false, true},
        {false, true, false, false},
        {false, false, true, false},
        {false, false, false, false},
    };
    for (const auto& c : cases) {
        kkt->UseReceiptRibbon = c.receipt;
        kkt->UseJournalRibbon = c.journal;
        kkt->UseSlipDocument = c.slip;
        const auto before = Journal().size();
        kkt->StringForPrinting = QStringLiteral("строка");
        kkt->StringQuantity = 2;
        kkt->LineDataHex = QStringLiteral("FF");
        kkt->LineNumber = 1;
        // A braced list evaluates its elements left to right, so the four commands run in this
        // order.
        const int results[] = {kkt->PrintString(), kkt->PrintStringWithFont(), kkt->FeedDocument(), kkt->PrintLine()};
        for (int code : results)
            EXPECT_EQ(code == 0, c.printed) << c.receipt << c.journal << c.slip;
        EXPECT_EQ(Journal().size(), before + (c.printed ? 4 : 0));
    }
}

TEST_F(GraphicsAndBarcodeTest, CarryStringsWrapsALongLineInsteadOfCuttingIt)
{
    // 98 characters: 48 'a', 48 'b', then "cc". The expected lines show that font 1 holds 48 to a
    // line.
    const QString text = QString(48, u'a') + QString(48, u'b') + QStringLiteral("cc");
    kkt->StringForPrinting = text;
    kkt->FontType = 1;
    kkt->CarryStrings = false;
    ASSERT_EQ(kkt->PrintStringWithFont(), 0);
    kkt->CarryStrings = true;
    ASSERT_EQ(kkt->PrintStringWithFont(), 0);
    QStringList printed;
    for (const auto& line : Journal())
        printed.append(line.Text);
    // Without CarryStrings the text is cut to its first 48 characters; with it the same text wraps
    // into 48, 48 and 2.
    EXPECT_EQ(printed, QStringList({QString(48, u'a'), QString(48, u'a'), QString(48, u'b'), QStringLiteral("cc")}));
}

TEST_F(GraphicsAndBarcodeTest, DocumentTitleAnswersItsThroughNumber)
{
    kkt->DocumentName = QStringLiteral("Заголовок");
    kkt->DocumentNumber = 7;
    // Each title takes the next through number, answered in OpenDocumentNumber and above zero from
    // the first.
    ASSERT_EQ(kkt->PrintDocumentTitle(), 0);
    const int first = kkt->OpenDocumentNumber;
    EXPECT_GT(first, 0);
    ASSERT_EQ(kkt->PrintDocumentTitle(), 0);
    EXPECT_EQ(kkt->OpenDocumentNumber, first + 1);
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(kkt->OpenDocumentNumber, first + 1) << "the status names the same number";
}
