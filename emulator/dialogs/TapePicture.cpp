#include "emulator/dialogs/TapePicture.h"

#include "emulator/model/DeviceSet.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/UserFiles.h"
#include "platform/widgets/QrCode.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <memory>
#include <zint.h>

namespace emulator {

namespace {

const int PaperWidth = TVirtualDevice::PrintWidthDots();
const int Margin = 8; // dots of paper above and below every part

int ZintSymbology(TSymbology symbology)
{
    switch (symbology) {
    case TSymbology::EAN13:
    case TSymbology::EAN8: return BARCODE_EANX;
    case TSymbology::UPCA: return BARCODE_UPCA;
    case TSymbology::UPCE: return BARCODE_UPCE;
    case TSymbology::Code128A:
    case TSymbology::Code128B:
    case TSymbology::Code128C:
    case TSymbology::Code128: return BARCODE_CODE128;
    case TSymbology::Code39: return BARCODE_CODE39;
    case TSymbology::Code93: return BARCODE_CODE93;
    case TSymbology::ITF14: return BARCODE_ITF14;
    case TSymbology::ITF: return BARCODE_C25INTER;
    case TSymbology::Codabar: return BARCODE_CODABAR;
    case TSymbology::Code32: return BARCODE_CODE32;
    case TSymbology::GS1Omni:
    case TSymbology::GS1Truncated: return BARCODE_DBAR_OMN;
    case TSymbology::GS1Limited: return BARCODE_DBAR_LTD;
    case TSymbology::GS1Expanded: return BARCODE_DBAR_EXP;
    case TSymbology::GS1Stacked: return BARCODE_DBAR_STK;
    case TSymbology::GS1StackedOmni: return BARCODE_DBAR_OMNSTK;
    case TSymbology::GS1ExpandedStacked: return BARCODE_DBAR_EXPSTK;
    case TSymbology::PDF417: return BARCODE_PDF417;
    case TSymbology::DataMatrix: return BARCODE_DATAMATRIX;
    case TSymbology::Aztec: return BARCODE_AZTEC;
    case TSymbology::QR: return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

bool TwoDimensional(TSymbology symbology)
{
    return symbology == TSymbology::PDF417 || symbology == TSymbology::DataMatrix || symbology == TSymbology::Aztec
           || symbology == TSymbology::QR;
}

// Dots per module: the code's own parameter within what the device prints, else its default.
int ModuleDots(const TBarcodePrint& barcode)
{
    const int fallback = TwoDimensional(barcode.Symbology) ? 4 : 2;
    const int dots = barcode.ModuleWidth > 0 ? barcode.ModuleWidth : fallback;
    return std::clamp(dots, TwoDimensional(barcode.Symbology) ? 2 : 1, 8);
}

QImage RenderQR(const TBarcodePrint& barcode)
{
    const QImage modules = platform::QrCodeImage(barcode.Data, 4, barcode.Parameters[0], barcode.Parameters[4]);
    if (modules.isNull())
        return {};
    const int dots = std::clamp(barcode.ModuleWidth > 0 ? barcode.ModuleWidth : 4, 3, 8);
    return modules.scaled(modules.size() * dots, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

QImage RenderZint(const TBarcodePrint& barcode)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    const int dots = ModuleDots(barcode);
    symbol->symbology = ZintSymbology(barcode.Symbology);
    symbol->scale = float(dots) / 2.0f; // zint draws a module two pixels wide at scale 1
    symbol->show_hrt = barcode.TextPosition != 0 ? 1 : 0;
    symbol->whitespace_width = TwoDimensional(barcode.Symbology) ? 2 : 10;
    if (!TwoDimensional(barcode.Symbology))
        symbol->height = float(std::max(barcode.Height, 8)) / float(dots);
    if (barcode.Symbology == TSymbology::PDF417) {
        if (barcode.Parameters[0] > 0)
            symbol->option_2 = barcode.Parameters[0];
        symbol->option_1 = barcode.Parameters[4] > 0 && barcode.Parameters[4] <= 8 ? barcode.Parameters[4] : -1;
    }
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(barcode.Data.constData()),
                        int(barcode.Data.size()))
            >= ZINT_ERROR
        || ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR || !symbol->bitmap)
        return {};
    QImage image(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        const unsigned char* rgb = symbol->bitmap + qsizetype(y) * image.width() * 3;
        for (int x = 0; x < image.width(); ++x)
            row[x] = rgb[3 * x] < 128 ? 0 : 255;
    }
    return image;
}

QFont TapeFont(int font)
{
    QFont tapeFont(QStringLiteral("Monospace"));
    tapeFont.setStyleHint(QFont::TypeWriter);
    tapeFont.setPixelSize(std::max(8, TVirtualDevice::CharHeight(font) * 3 / 4));
    return tapeFont;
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
        return {line.Count * TVirtualDevice::CharHeight(1), [](QPainter&, int) {}};
    case TJournalLine::TKind::Cut:
        return {12, [line](QPainter& p, int top) {
                    p.setPen(QPen(Qt::black, 1, line.Count ? Qt::DashLine : Qt::DotLine));
                    p.drawLine(0, top + 6, PaperWidth, top + 6);
                }};
    case TJournalLine::TKind::Raster:
        return {line.Count, [line](QPainter& p, int top) {
                    for (int x = 0; x < line.Raster.size() * 8 && x < PaperWidth; ++x)
                        if (line.Raster[x >> 3] & (1 << (x & 7)))
                            p.fillRect(x, top, 1, line.Count, Qt::black);
                }};
    case TJournalLine::TKind::Barcode: {
        QImage image = RenderBarcode(line.Barcode);
        if (image.isNull()) {
            TJournalLine text;
            text.Text = QStringLiteral("[%1: %2]").arg(SymbologyName(line.Barcode.Symbology),
                                                       QString::fromLatin1(line.Barcode.Data));
            return PartOf(text);
        }
        const int left = line.Barcode.Alignment == 1   ? 0
                         : line.Barcode.Alignment == 2 ? PaperWidth - image.width()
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
    if (barcode.Data.isEmpty())
        return {};
    return barcode.Symbology == TSymbology::QR ? RenderQR(barcode) : RenderZint(barcode);
}

QImage RenderTape(const QVector<TJournalLine>& lines, QVector<QRect>* partRects)
{
    QVector<TPart> parts;
    int height = 2 * Margin;
    for (const TJournalLine& line : lines) {
        parts.append(PartOf(line));
        height += parts.last().Height;
    }
    QImage tape(PaperWidth, height, QImage::Format_Grayscale8);
    tape.fill(255);
    QPainter painter(&tape);
    painter.setPen(Qt::black);
    int top = Margin;
    if (partRects)
        partRects->clear();
    for (const TPart& part : parts) {
        if (partRects)
            partRects->append(QRect(0, top, PaperWidth, part.Height));
        painter.save();
        part.Draw(painter, top);
        painter.restore();
        top += part.Height;
    }
    return tape;
}

QImage SaveTapePicture(int deviceId, int maxLines)
{
    const auto device = TDeviceSet::Instance().Device(deviceId);
    if (!device)
        return {};
    QVector<TJournalLine> lines;
    {
        std::lock_guard guard(device->Lock());
        const auto& all = device->Journal().Lines();
        lines = all.mid(std::max<qsizetype>(0, all.size() - maxLines));
    }
    const QImage picture = RenderTape(lines);
    const QString path = TDeviceSet::TapePicturePath(deviceId);
    if (platform::MakePrivateDirs(QFileInfo(path).absolutePath()))
        picture.save(path, "PNG");
    return picture;
}

} // namespace emulator
