/*
 * Tests the raster helpers for pictures: GetLineData packs an image row into bytes,
 * MonochromeImage and MonochromeImage2 turn an image into black and white, and LinesPerBlock,
 * SplitRows and GetLinesData divide an image into loads. Images start white and single pixels are
 * set black, so each expected byte follows from one bit.
 */
#include "bench/pages/device/PictureRaster.h"

#include <gtest/gtest.h>

using namespace bench;

namespace {

QImage White(int width, int height)
{
    // Opaque white RGB32, so every bit of a row stays 0 until a pixel is set black.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    return image;
}

} // namespace

TEST(PictureRaster, RowsPackLeftmostPixelIntoTheLowestBit)
{
    struct {
        const char* name;
        int width;
        QVector<int> black; // x of the black pixels of row 0
        int bufferType;
        bool trim;
        QByteArray expected;
    } cases[] = {
        {"first pixel", 16, {0}, 0, true, QByteArray("\x01\x00", 2)},
        {"eighth pixel", 8, {7}, 0, true, QByteArray("\x80", 1)},
        {"ninth pixel", 16, {8}, 0, true, QByteArray("\x00\x01", 2)},
        {"100 wide trimmed", 100, {99}, 0, true, QByteArray(12, '\0') + QByteArray("\x08", 1)},
        {"100 wide untrimmed", 100, {99}, 0, false,
            QByteArray(12, '\0') + QByteArray("\x08", 1) + QByteArray(27, '\0')},
        {"512 buffer untrimmed", 10, {}, 1, false, QByteArray(64, '\0')},
        {"wider than the line", 700, {639}, 0, true, QByteArray(40, '\0')},
    };
    for (const auto& c : cases) {
        QImage image = White(c.width, 2);
        for (int x : c.black)
            image.setPixel(x, 0, 0xFF000000);
        EXPECT_EQ(GetLineData(image, 0, c.bufferType, c.trim).toHex(), c.expected.toHex()) << c.name;
    }
}

TEST(PictureRaster, OnlyPureBlackSetsABitWithoutAConversion)
{
    // Only exact black (0, 0, 0) sets a bit; (1, 1, 1) and (40, 40, 40) do not, and an Indexed8
    // copy gives the same byte.
    QImage image = White(4, 1);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(1, 1, 1));
    image.setPixel(2, 0, qRgb(40, 40, 40));
    EXPECT_EQ(GetLineData(image, 0, 0, true), QByteArray("\x01", 1));
    EXPECT_EQ(GetLineData(image.convertToFormat(QImage::Format_Indexed8), 0, 0, true), QByteArray("\x01", 1));
}

TEST(PictureRaster, MonochromeByAverage)
{
    QImage image = White(2, 2);
    image.setPixel(0, 0, qRgb(100, 100, 100));
    const QImage mono = MonochromeImage(image);
    // A grey of 100 in an otherwise white image becomes black, and the white pixels stay white.
    EXPECT_EQ(mono.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(mono.pixel(1, 1), 0xFFFFFFFFu);

    struct {
        QRgb colour;
        QRgb expected;
    } uniform[] = {{qRgb(0, 0, 0), 0xFF000000}, {qRgb(255, 255, 255), 0xFFFFFFFF}, {qRgb(220, 220, 220), 0xFFFFFFFF},
        {qRgb(60, 60, 60), 0xFF000000}};
    for (const auto& c : uniform) {
        QImage plain(3, 3, QImage::Format_RGB32);
        plain.fill(c.colour);
        const QImage result = MonochromeImage(plain);
        EXPECT_EQ(result.pixel(1, 1), c.expected) << std::hex << c.colour;
        // A uniform image maps every pixel alike: 60 grey becomes black, 220 becomes white.
        EXPECT_EQ(result.pixel(0, 0), c.expected) << "every pixel alike";
    }
}

TEST(PictureRaster, MonochromeByNeighbourhoodLeavesTheBorderWhite)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    image.setPixel(1, 1, qRgb(0, 0, 0));
    image.setPixel(2, 1, qRgb(255, 255, 255));
    image.setPixel(1, 2, qRgb(255, 255, 255));
    const QImage mono = MonochromeImage2(image);
    // Inside the image, pixels are judged against their neighbours; the loop below checks that the
    // whole outer ring is white whatever its colour.
    EXPECT_EQ(mono.pixel(1, 1), 0xFF000000u) << "darker than its neighbours";
    EXPECT_EQ(mono.pixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(mono.pixel(2, 2), 0xFF000000u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mono.pixel(0, i), 0xFFFFFFFFu);
        EXPECT_EQ(mono.pixel(3, i), 0xFFFFFFFFu);
        EXPECT_EQ(mono.pixel(i, 0), 0xFFFFFFFFu);
        EXPECT_EQ(mono.pixel(i, 3), 0xFFFFFFFFu);
    }
}

TEST(PictureRaster, LoadBlocks)
{
    // The figures fit (250 − 10) / 40 = 6 and (250 − 12) / 64 = 3 rounded down; (30 − 10) / 40
    // rounds to 0 but one line is still carried.
    EXPECT_EQ(LinesPerBlock(250, 10, 40), 6);
    EXPECT_EQ(LinesPerBlock(250, 12, 64), 3);
    EXPECT_EQ(LinesPerBlock(30, 10, 40), 1) << "a too short command still carries a line";
    // Blocks are {first row, count}: 13 rows in blocks of 6 give 6, 6 and a last block of 1; no
    // rows give no blocks.
    EXPECT_EQ(SplitRows(13, 6), (QVector<TRowBlock>{{0, 6}, {6, 6}, {12, 1}}));
    EXPECT_EQ(SplitRows(12, 6), (QVector<TRowBlock>{{0, 6}, {6, 6}}));
    EXPECT_TRUE(SplitRows(0, 6).isEmpty());
    // Three untrimmed rows of buffer type 0 at 40 bytes each make 120 bytes.
    EXPECT_EQ(GetLinesData(White(8, 3), 0, 3, 0, false).size(), 120);
}
