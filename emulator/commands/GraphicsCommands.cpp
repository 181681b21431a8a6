// Graphics commands: lines into the two graphics memories, their printing with and without
// scaling, single raster lines, and a bitmap file the driver loads itself.
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/commands/CommandValues.h"
#include "emulator/commands/WindowHooks.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Graphics.h"

#include <QFile>
#include <algorithm>

namespace emulator {

namespace {

// The most a picture file may hold.
constexpr qint64 MaxPictureFileBytes = 32 * 1024 * 1024;

QByteArray LineBytes(const TPropertyValues& v) { return EncodeCP1251(v.LineData); }

// The order of the dots of every byte reversed, for "swap bytes".
QByteArray SwapDots(QByteArray row)
{
    for (char& byte : row) {
        quint8 in = quint8(byte);
        quint8 out = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (in & (1 << bit))
                out |= quint8(0x80 >> bit);
        byte = char(out);
    }
    return row;
}

int LoadExtended(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        return d.LoadGraphics(0, c.Values.LineNumber, LineBytes(c.Values), TVirtualDevice::GraphicsLineBytes(0));
    });
}

int Draw(TCommandContext& c, int memory, bool scaled)
{
    return c.OnDevice(TAccess::Operator, [&c, memory, scaled](TVirtualDevice& d) {
        return d.DrawGraphics(memory, c.Values.FirstLineNumber, c.Values.LastLineNumber,
            scaled ? c.Values.VertScale : 1, scaled ? c.Values.HorizScale : 1);
    });
}

// The commands that carry the print targets print only on the paper the device has.
int DrawOnTarget(TCommandContext& c, int memory, bool scaled)
{
    if (int code = PrintTarget(c.Values))
        return code;
    return Draw(c, memory, scaled);
}

int DoLoadLineData(TCommandContext& c)
{
    if (LineBytes(c.Values).size() > TVirtualDevice::GraphicsLineBytes(0))
        return Err::BadParameters;
    return LoadExtended(c);
}

int DoLoadLineDataEx(TCommandContext& c) { return LoadExtended(c); }

int DoDraw(TCommandContext& c) { return Draw(c, 0, false); }

int DoDrawEx(TCommandContext& c) { return DrawOnTarget(c, 0, false); }

int DoDrawScale(TCommandContext& c) { return DrawOnTarget(c, 0, true); }

int DoLoadGraphics512(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const QByteArray data = LineBytes(c.Values);
        if (c.Values.LineLength < 1 || data.size() != qsizetype(c.Values.LineNumber) * c.Values.LineLength)
            return Err::BadParameters;
        return d.LoadGraphics(
            c.Values.GraphBufferType == 1 ? 1 : 0, c.Values.FirstLineNumber, data, c.Values.LineLength);
    });
}

int DoPrintGraphics512(TCommandContext& c) { return DrawOnTarget(c, 1, true); }

// The row comes from LineDataHex, which holds LineData too when that was written last: hex text
// the device cannot read is refused, never printed as the bytes before the fault.
int DoPrintLine(TCommandContext& c)
{
    if (int code = PrintTarget(c.Values))
        return code;
    QByteArray row;
    QString badPair;
    if (!TryHexToStr(c.Values.LineDataHex, row, badPair))
        return Err::BadParameters;
    if (c.Values.LineSwapBytes)
        row = SwapDots(row);
    return c.OnDevice(
        TAccess::Operator, [&c, &row](TVirtualDevice& d) { return d.PrintRaster(row, c.Values.LineNumber); });
}

// A bitmap read as the device's dots: dark pixels black, at most the paper's width, centred on it
// on request. The window program reads the file (WindowHooks.h) on the driver's side; a file it
// cannot read whole is refused, as the driver refuses it. The lines go to the device's first
// graphics memory by its command for many lines at once.
int DoLoadImage(TCommandContext& c)
{
    const auto readImage = GreyImageReader();
    if (!readImage)
        return Err::NotSupported;
    if (QFile file(c.Values.FileName); !file.open(QIODevice::ReadOnly))
        return c.FileError(file);
    else if (file.size() > MaxPictureFileBytes)
        return c.FileTooLarge(file, MaxPictureFileBytes);
    const QList<QByteArray> rows = readImage(c.Values.FileName);
    const int width = PrintWidthDots;
    const int imageWidth = rows.isEmpty() ? 0 : int(rows.first().size());
    if (rows.isEmpty() || imageWidth > width)
        return Err::BadParameters;
    const int offset = c.Values.CenterImage ? (width - imageWidth) / 2 : 0;
    const int lineBytes = TVirtualDevice::GraphicsLineBytes(0);
    QByteArray data;
    for (const QByteArray& row : rows) {
        QByteArray line(lineBytes, '\0');
        for (int x = 0; x < imageWidth; ++x)
            if (uchar(row[x]) < 128)
                line[(x + offset) >> 3] = char(line[(x + offset) >> 3] | (1 << ((x + offset) & 7)));
        data += line;
    }
    const TPropertyValues asked = c.Values;
    const int first = asked.LineNumber;
    constexpr int LinesPerCommand = 256;
    int code = Err::Ok;
    for (int done = 0; done < rows.size() && code == Err::Ok; done += LinesPerCommand) {
        const int count = std::min<int>(LinesPerCommand, int(rows.size()) - done);
        c.Values.GraphBufferType = 0;
        c.Values.LineLength = lineBytes;
        c.Values.FirstLineNumber = first + done;
        c.Values.LineNumber = count;
        c.Values.LineData = DecodeCP1251(data.mid(qsizetype(done) * lineBytes, qsizetype(count) * lineBytes));
        code = c.RunDeviceCommand(M_LoadGraphics512);
    }
    c.Values.GraphBufferType = asked.GraphBufferType;
    c.Values.LineLength = asked.LineLength;
    c.Values.LineNumber = asked.LineNumber;
    c.Values.LineData = asked.LineData;
    c.Values.FirstLineNumber = code == Err::Ok ? first : asked.FirstLineNumber;
    c.Values.LastLineNumber = code == Err::Ok ? first + int(rows.size()) - 1 : asked.LastLineNumber;
    return code;
}

} // namespace

std::span<const TCommandEntry> GraphicsCommands()
{
    static const TCommandEntry entries[] = {
        {M_LoadLineData, DoLoadLineData, "C0"},
        {M_LoadLineDataEx, DoLoadLineDataEx, "C4"},
        {M_WideLoadLineData, DoLoadLineDataEx, "FD03"},
        {M_Draw, DoDraw, "C1"},
        {M_DrawEx, DoDrawEx, "C3"},
        {M_DrawScale, DoDrawScale, "4F"},
        {M_LoadGraphics512, DoLoadGraphics512, "4E"},
        {M_PrintGraphics512, DoPrintGraphics512, "4D"},
        {M_PrintLine, DoPrintLine, "C5"},
        {M_LoadImage, DoLoadImage, "", TRoad::Driver},
    };
    return entries;
}

} // namespace emulator
