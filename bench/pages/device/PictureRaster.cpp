/*
 * Turns pictures into the device's one-bit raster. It measures brightness as the sum of squared
 * channels, makes a monochrome copy by a global or a local threshold, packs each row into line
 * bytes of the chosen buffer, and splits the rows into blocks that fit a command. The conversions
 * work on RGB32 data, converting other formats first. GetLineData reads RGB32 and ARGB32 rows
 * directly and falls back to pixel() for the rest.
 */
#include "bench/pages/device/PictureRaster.h"

#include <algorithm>

namespace bench {

namespace {

const QRgb Black = 0xFF000000;
const QRgb White = 0xFFFFFFFF;

// Colour value 0: no red, green or blue, whatever the alpha.
bool IsBlack(QRgb color) { return (color & 0x00FFFFFF) == 0; }

QImage Rgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Any buffer type other than 1 gets the 40-byte line.
int LineLength(int bufferType) { return bufferType == 1 ? 64 : 40; }

int ColorToInt(QRgb color) { return qRed(color) + qGreen(color) + qBlue(color); }

int GetPixelColor(QRgb color)
{
    return qRed(color) * qRed(color) + qGreen(color) * qGreen(color) + qBlue(color) * qBlue(color);
}

double GetAvColor(const QImage& image)
{
    if (image.isNull())
        return 0;
    const QImage source = Rgb32(image);
    // Each pixel adds up to 3 × 255² = 195075, so the sum of a large picture is kept in a long
    // double rather than an int.
    long double sum = 0;
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            sum += GetPixelColor(row[x]);
    }
    return static_cast<double>(sum / (static_cast<long double>(source.width()) * source.height()));
}

QImage MonochromeImage(const QImage& image)
{
    QImage result = Rgb32(image).copy();
    const double mean = GetAvColor(result);
    bool contrast = false;
    for (int y = 0; y < result.height() && !contrast; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(result.constScanLine(y));
        for (int x = 0; x < result.width() && !contrast; ++x)
            contrast = GetPixelColor(row[x]) != mean;
    }
    // Without contrast the mean says nothing; an all-black picture must not come out white.
    const double threshold = contrast ? mean : 3.0 * 255 * 255 / 2;
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            row[x] = GetPixelColor(row[x]) < threshold ? Black : White;
    }
    return result;
}

QImage MonochromeImage2(const QImage& image)
{
    const QImage source = Rgb32(image);
    QImage result(source.size(), QImage::Format_RGB32);
    result.fill(White);
    const int w = source.width();
    const int h = source.height();
    for (int y = 1; y < h - 1; ++y) {
        const auto* above = reinterpret_cast<const QRgb*>(source.constScanLine(y - 1));
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const auto* below = reinterpret_cast<const QRgb*>(source.constScanLine(y + 1));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 1; x < w - 1; ++x) {
            const int neighbours = ColorToInt(above[x - 1]) + ColorToInt(above[x]) + ColorToInt(above[x + 1])
                + ColorToInt(row[x - 1]) + ColorToInt(row[x + 1]) + ColorToInt(below[x - 1]) + ColorToInt(below[x])
                + ColorToInt(below[x + 1]);
            // Comparing eight times the centre with the neighbours' sum avoids a division: black
            // when the pixel's R + G + B is below their mean.
            if (8 * ColorToInt(row[x]) < neighbours)
                out[x] = Black;
        }
    }
    return result;
}

QByteArray GetLineData(const QImage& image, int y, int bufferType, bool trim)
{
    const int length = LineLength(bufferType);
    const int width = image.width();
    // Trimmed example: a 100-pixel row in buffer 0 takes min(40, 13) = 13 bytes, of which pixels =
    // min(100, 104) = 100 are read.
    const int used = trim ? std::min(length, (width + 7) / 8) : length;
    QByteArray line(used, '\0');
    if (y < 0 || y >= image.height())
        return line;
    const int pixels = std::min(width, used * 8);
    auto* bytes = reinterpret_cast<uchar*>(line.data());
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < pixels; ++x) {
            if (IsBlack(row[x]))
                bytes[x >> 3] |= uchar(1u << (x & 7));
        }
    } else {
        for (int x = 0; x < pixels; ++x) {
            if (IsBlack(image.pixel(x, y)))
                bytes[x >> 3] |= uchar(1u << (x & 7));
        }
    }
    return line;
}

QByteArray GetLinesData(const QImage& image, int first, int count, int bufferType, bool trim)
{
    QByteArray data;
    for (int y = first; y < first + count; ++y)
        data += GetLineData(image, y, bufferType, trim);
    return data;
}

int LinesPerBlock(int maxCmdLength, int overhead, int lineLength)
{
    if (lineLength <= 0)
        return 1;
    // Example: a 250-byte command with 10 bytes of overhead and 40-byte lines takes (250 - 10) /
    // 40 = 6 lines.
    return std::max(1, (maxCmdLength - overhead) / lineLength);
}

QVector<TRowBlock> SplitRows(int height, int linesPerBlock)
{
    QVector<TRowBlock> blocks;
    const int step = std::max(1, linesPerBlock);
    for (int first = 0; first < height; first += step)
        blocks.append({first, std::min(step, height - first)});
    return blocks;
}

} // namespace bench
