#pragma once
// The picture page's raster code: brightness, the two monochrome conversions, a picture row
// packed into device line bytes, and the split of the rows into load blocks. Pure functions.
#include <QByteArray>
#include <QImage>
#include <QVector>

namespace bench {

// Graphics buffers: 0 the extended graphics (40-byte lines), 1 the 512-dot graphics (64-byte lines).
int LineLength(int bufferType);

int ColorToInt(QRgb color); // R + G + B
int GetPixelColor(QRgb color); // R² + G² + B²
double GetAvColor(const QImage& image);

// Black where a pixel is darker than the picture's mean, white elsewhere. A picture without
// contrast (every pixel at the mean) keeps its dark pixels black by the half of full brightness.
QImage MonochromeImage(const QImage& image);
// Black where a pixel is darker than the mean of its eight neighbours; the border is white.
QImage MonochromeImage2(const QImage& image);

// Row y as line bytes: bit i of byte j set when pixel 8j + i is black (colour value 0). Untrimmed
// the line has LineLength(bufferType) bytes; trimmed, no more than the picture's width needs.
QByteArray GetLineData(const QImage& image, int y, int bufferType, bool trim);
// The untrimmed lines of rows first .. first + count - 1, one after another.
QByteArray GetLinesData(const QImage& image, int first, int count, int bufferType, bool trim);

// Lines in one block of a command of at most maxCmdLength bytes with the given overhead; a
// command too short for one line still carries one, and the device answers for it.
int LinesPerBlock(int maxCmdLength, int overhead, int lineLength);

struct TRowBlock {
    int FirstRow = 0; // from 0
    int Count = 0;
    bool operator==(const TRowBlock&) const = default;
};
// The rows 0 .. height - 1 cut into blocks of linesPerBlock rows, the last one possibly shorter.
QVector<TRowBlock> SplitRows(int height, int linesPerBlock);

} // namespace bench
