/*
 * Turns journal lines into a grey tape image. Each line becomes a part with a height and a drawing
 * function. RenderTape collects parts from the last line back until MaxTapeDots would be passed,
 * then paints them top to bottom between two margins. Barcodes are rasterised from EncodeBarcode's
 * grey dots, with their data written above when TextAbove says so. SaveTapePicture syncs a device
 * under its lock, copies its latest lines, renders them and writes a PNG beside the store.
 */
#include "emulator/dialogs/TapePicture.h"

#include "emulator/model/BarcodeDots.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/UserFiles.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace emulator {

namespace {

const int PaperWidth = PrintWidthDots;
const int Margin = 8; // dots of paper above and below every part

QFont TapeFont(int font)
{
    QFont tapeFont(QStringLiteral("Monospace"));
    tapeFont.setStyleHint(QFont::TypeWriter);
    // Pixel size is three quarters of the device's character height, never below 8; a height of 24
    // gives 18.
    tapeFont.setPixelSize(std::max(8, TVirtualDevice::CharHeight(font) * 3 / 4));
    return tapeFont;
}

// The code with its data written above it, as a printer puts the text over the bars.
QImage WithTextAbove(const QImage& code, const QByteArray& data)
{
    // The text band is font 1's character height, but at least 12 pixels.
    const int band = std::max(12, TVirtualDevice::CharHeight(1));
    QImage image(code.width(), code.height() + band, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(TapeFont(1));
    painter.drawText(QRect(0, 0, image.width(), band), Qt::AlignCenter, QString::fromLatin1(data));
    painter.drawImage(0, band, code);
    return image;
}

// The parts of the tape, each drawn at its own height.
struct TPart {
    int Height = 0;
    std::function<void(QPainter&, int top)> Draw;
};

TPart PartOf(const TJournalLine& line)
{
    switch (line.Kind) {
    case TJournalLine::TKind::Text: {
        const int height = std::max(12, TVirtualDevice::CharHeight(line.Font));
        return {height, [line, height](QPainter& p, int top) {
                    // Characters past the font's per-line count are dropped; if CharsPerLine gives
                    // 48, each cell is 576 / 48 = 12 dots wide and character i is centred in it.
                    const int chars = std::max(1, TVirtualDevice::CharsPerLine(line.Font));
                    QFont font = TapeFont(line.Font);
                    font.setStretch(QFont::Unstretched);
                    p.setFont(font);
                    // Every character takes the font's cell, as on the device.
                    const double cell = double(PaperWidth) / chars;
                    for (int i = 0; i < line.Text.size() && i < chars; ++i)
                        p.drawText(QRectF(i * cell, top, cell, height), Qt::AlignCenter, QString(line.Text[i]));
                }};
    }
    case TJournalLine::TKind::Feed:
        // A feed is blank paper: Count lines of font 1's height, with nothing drawn.
        return {line.Count * TVirtualDevice::CharHeight(1), [](QPainter&, int) {}};
    case TJournalLine::TKind::Cut:
        return {12, [line](QPainter& p, int top) {
                    // A nonzero Count draws a dashed cut line across the paper, zero a dotted one.
                    p.setPen(QPen(Qt::black, 1, line.Count ? Qt::DashLine : Qt::DotLine));
                    p.drawLine(0, top + 6, PaperWidth, top + 6);
                }};
    case TJournalLine::TKind::Raster:
        return {line.Count, [line](QPainter& p, int top) {
                    // Dots are read least significant bit first: dot 10 is bit 2 of byte 1. Each
                    // set dot becomes a column Count pixels tall, and dots past the paper width
                    // are skipped.
                    for (int x = 0; x < line.Raster.size() * 8 && x < PaperWidth; ++x)
                        if (line.Raster[x >> 3] & (1 << (x & 7)))
                            p.fillRect(x, top, 1, line.Count, Qt::black);
                }};
    case TJournalLine::TKind::Barcode: {
        // The device printed only what renders within the paper.
        const QImage image = RenderBarcode(line.Barcode);
        // Alignment 1 puts the barcode on the left and 2 on the right; any other value centres it.
        // A barcode wider than the paper gets a negative left, which the drawing clamps to 0.
        const int left = line.Barcode.Alignment == 1 ? 0
            : line.Barcode.Alignment == 2            ? PaperWidth - image.width()
                                                     : (PaperWidth - image.width()) / 2;
        return {image.height() + 2 * Margin,
            [image, left](QPainter& p, int top) { p.drawImage(std::max(0, left), top + Margin, image); }};
    }
    }
    return {};
}

} // namespace

QImage RenderBarcode(const TBarcodePrint& barcode)
{
    const TBarcodeDots dots = EncodeBarcode(barcode);
    // Zero width means the data could not be encoded, and that gives the null image.
    if (dots.Width == 0)
        return {};
    QImage image(dots.Width, dots.Height, QImage::Format_Grayscale8);
    // Grey holds the rows packed Width bytes apart; they are copied one by one because a QImage
    // scan line may be padded beyond the width.
    for (int y = 0; y < dots.Height; ++y)
        memcpy(image.scanLine(y), dots.Grey.constData() + qsizetype(y) * dots.Width, size_t(dots.Width));
    return TextAbove(barcode) ? WithTextAbove(image, barcode.Data) : image;
}

QImage RenderTape(const QVector<TJournalLine>& lines, QVector<QRect>* partRects)
{
    // From the last line back, as far as the picture's height allows.
    std::vector<TPart> parts;
    int height = 2 * Margin;
    qsizetype first = lines.size();
    for (; first > 0; --first) {
        TPart part = PartOf(lines[first - 1]);
        // The first part taken is always kept, even if it alone is taller than the limit, so the
        // picture never lacks the latest line.
        if (!parts.empty() && height + part.Height > MaxTapeDots)
            break;
        height += part.Height;
        parts.push_back(std::move(part));
    }
    // Parts were gathered newest first; reversing them puts the oldest fitting line at the top.
    std::reverse(parts.begin(), parts.end());
    QImage tape(PaperWidth, height, QImage::Format_Grayscale8);
    tape.fill(255);
    QPainter painter(&tape);
    painter.setPen(Qt::black);
    int top = Margin;
    if (partRects) {
        partRects->clear();
        // One empty rectangle for each line left off, so partRects' indices match the indices of
        // lines.
        partRects->fill(QRect(), first);
    }
    for (const TPart& part : parts) {
        if (partRects)
            partRects->append(QRect(0, top, PaperWidth, part.Height));
        // Save and restore stop a part's pen or font from carrying over into the next part.
        painter.save();
        part.Draw(painter, top);
        painter.restore();
        top += part.Height;
    }
    return tape;
}

QImage SaveTapePicture(int deviceId)
{
    const auto device = TDeviceSet::Instance().Device(deviceId);
    if (!device)
        return {};
    QVector<TJournalLine> lines;
    {
        std::lock_guard guard(device->Lock());
        // As stored: another process may have printed since this copy was last brought up to it.
        TDeviceSet::Instance().Synced(*device);
        lines = device->Journal().Latest();
    }
    const QImage picture = RenderTape(lines);
    const QString path = TDeviceSet::TapePicturePath(deviceId);
    // The PNG is written only if its folder can be made; the picture is returned either way.
    if (platform::MakePrivateDirs(QFileInfo(path).absolutePath()))
        picture.save(path, "PNG");
    return picture;
}

} // namespace emulator
