// Graphics memory, raster lines, barcodes and the data blocks of 2D barcodes.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/BarcodeDots.h"
#include "emulator/model/DeviceErrors.h"

#include <algorithm>

namespace emulator {

namespace {

// A row with every dot repeated scale times, as far as the paper reaches: what a scale pushes
// beyond it is not printed, and never built.
QByteArray Widen(const QByteArray& row, int scale)
{
    // The result is capped at 576 / 8 = 72 bytes. For example, a 10-byte row at scale 3 becomes 30
    // bytes, and a 40-byte row at scale 2 becomes 72 bytes, not 80. Because the result never
    // exceeds row.size() * scale bytes, x = dot / scale always stays inside the row. Dots are
    // taken low bit first within each byte.
    const qsizetype bytes = std::min(row.size() * scale, qsizetype(PrintWidthDots / 8));
    if (scale <= 1)
        return row.left(bytes);
    QByteArray wide(bytes, '\0');
    for (qsizetype dot = 0; dot < bytes * 8; ++dot) {
        const qsizetype x = dot / scale;
        if (row[x >> 3] & (1 << (x & 7)))
            wide[dot >> 3] = char(wide[dot >> 3] | (1 << (dot & 7)));
    }
    return wide;
}

} // namespace

int TVirtualDevice::LoadGraphics(int memory, int first, const QByteArray& data, int lineBytes)
{
    if (memory < 0 || memory > 1 || lineBytes < 1 || lineBytes > GraphicsLineBytes(memory) || data.isEmpty())
        return Err::BadParameters;
    // Rounded up: 100 bytes at 40 per line make 3 lines, and the last holds 20 bytes followed by
    // zeros.
    const int lines = int((data.size() + lineBytes - 1) / lineBytes);
    // The last line, first + lines - 1, must not pass GraphicsLineCount.
    if (first < 1 || first > GraphicsLineCount - lines + 1)
        return Err::BadParameters;
    auto& store = FGraphics[memory];
    // The store grows only as far as needed. Lines never loaded stay empty, and GraphicsLine reads
    // them as zeros.
    if (store.size() < first + lines - 1)
        store.resize(first + lines - 1);
    for (int i = 0; i < lines; ++i) {
        QByteArray line = data.mid(qsizetype(i) * lineBytes, lineBytes);
        // Every stored line is padded to the memory's full line width, whatever lineBytes was.
        line.resize(GraphicsLineBytes(memory), '\0');
        store[first - 1 + i] = line;
    }
    return Err::Ok;
}

QByteArray TVirtualDevice::GraphicsLine(int memory, int line) const
{
    // A line out of range or never loaded reads as a blank line of the memory's width, so drawing
    // past what was loaded prints blank lines.
    if (memory < 0 || memory > 1 || line < 1 || line > FGraphics[memory].size())
        return QByteArray(GraphicsLineBytes(memory), '\0');
    const QByteArray stored = FGraphics[memory][line - 1];
    return stored.isEmpty() ? QByteArray(GraphicsLineBytes(memory), '\0') : stored;
}

int TVirtualDevice::DrawGraphics(int memory, int first, int last, int vertScale, int horizScale)
{
    if (memory < 0 || memory > 1 || first < 1 || last < first || last > GraphicsLineCount || vertScale < 1
        || vertScale > MaxGraphicsScale || horizScale < 1 || horizScale > MaxGraphicsScale)
        return Err::BadParameters;
    // Each line is widened horizontally by Widen and repeated vertScale times by the journal.
    for (int line = first; line <= last; ++line)
        FJournal.PrintRaster(Widen(GraphicsLine(memory, line), horizScale), vertScale);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::PrintRaster(const QByteArray& row, int count)
{
    // The row is limited to the paper width: at most 72 bytes.
    if (count < 1 || count > 65535 || row.size() * 8 > PrintWidthDots)
        return Err::BadParameters;
    FJournal.PrintRaster(row, count);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::PrintBarcode(const TBarcodePrint& barcode)
{
    // Like a printer, the device refuses what it cannot print whole rather than print it wrong.
    if (barcode.Height > GraphicsLineCount)
        return Err::BadParameters;
    const TBarcodeDots dots = EncodeBarcode(barcode);
    // A width of 0 means the code could not be encoded.
    if (dots.Width == 0 || dots.Width > PrintWidthDots)
        return Err::BadParameters;
    FJournal.PrintBarcode(barcode);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::LoadDataBlock(int number, const QByteArray& data)
{
    // Numbers run from 0 to 255, and each block holds up to 64 bytes; loading a number again
    // replaces the block.
    if (number < 0 || number > 255 || data.size() > 64)
        return Err::BadParameters;
    FDataBlocks[number] = data;
    return Err::Ok;
}

// Joins consecutive blocks from firstBlock until length is reached, then cuts to length. For
// example, 64-byte blocks with length 100 take blocks 3 and 4 and cut 128 bytes to 100. A missing
// or empty block before that point refuses. A length of 0 or below returns BadParameters with
// empty data.
int TVirtualDevice::BlockData(int firstBlock, int length, QByteArray& data) const
{
    data.clear();
    for (int block = firstBlock; data.size() < length; ++block) {
        const auto it = FDataBlocks.find(block);
        if (it == FDataBlocks.end() || it->isEmpty())
            return Err::BadParameters;
        data += *it;
    }
    data.truncate(length);
    return length > 0 ? Err::Ok : Err::BadParameters;
}

} // namespace emulator
