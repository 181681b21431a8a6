/*
 * Turns a barcode print request into a grey bitmap of the device's dots. QR codes go through
 * platform::QrModules and are scaled by hand inside a quiet margin with a dot range of their own,
 * 3 to 8 with 4 by default. Every other symbology goes to libzint, loaded on first use, whose
 * colour bitmap is thresholded to black and white. Empty or unencodable data gives the empty
 * result.
 */
#include "emulator/model/BarcodeDots.h"

#include "platform/LibraryAtFirstUse.h"
#include "platform/QrModules.h"

#include <algorithm>
#include <memory>
#include <zint.h>

namespace emulator {

namespace {

// EAN-13 and EAN-8 share zint's EANX symbology, every Code 128 variant maps to one symbology, and
// GS1 Truncated shares the omnidirectional one, made low further on.
int ZintSymbology(TSymbology symbology)
{
    switch (symbology) {
    case TSymbology::EAN13:
    case TSymbology::EAN8:
        return BARCODE_EANX;
    case TSymbology::UPCA:
        return BARCODE_UPCA;
    case TSymbology::UPCE:
        return BARCODE_UPCE;
    case TSymbology::Code128A:
    case TSymbology::Code128B:
    case TSymbology::Code128C:
    case TSymbology::Code128:
        return BARCODE_CODE128;
    case TSymbology::Code39:
        return BARCODE_CODE39;
    case TSymbology::Code93:
        return BARCODE_CODE93;
    case TSymbology::ITF14:
        return BARCODE_ITF14;
    case TSymbology::ITF:
        return BARCODE_C25INTER;
    case TSymbology::Codabar:
        return BARCODE_CODABAR;
    case TSymbology::Code32:
        return BARCODE_CODE32;
    case TSymbology::GS1Omni:
    case TSymbology::GS1Truncated:
        return BARCODE_DBAR_OMN;
    case TSymbology::GS1Limited:
        return BARCODE_DBAR_LTD;
    case TSymbology::GS1Expanded:
        return BARCODE_DBAR_EXP;
    case TSymbology::GS1Stacked:
        return BARCODE_DBAR_STK;
    case TSymbology::GS1StackedOmni:
        return BARCODE_DBAR_OMNSTK;
    case TSymbology::GS1ExpandedStacked:
        return BARCODE_DBAR_EXPSTK;
    case TSymbology::PDF417:
        return BARCODE_PDF417;
    case TSymbology::DataMatrix:
        return BARCODE_DATAMATRIX;
    case TSymbology::Aztec:
        return BARCODE_AZTEC;
    case TSymbology::QR:
        return BARCODE_QRCODE;
    }
    // A value outside the enumeration falls back to Code 128.
    return BARCODE_CODE128;
}

bool TwoDimensional(TSymbology symbology)
{
    return symbology == TSymbology::PDF417 || symbology == TSymbology::DataMatrix || symbology == TSymbology::Aztec
        || symbology == TSymbology::QR;
}

// Rows of a GS1 DataBar Truncated code, in modules.
constexpr int TruncatedModules = 13;
// Light modules around a QR code.
constexpr int QrQuietModules = 4;

// Dots per module: the code's own parameter within what the device prints, else its default.
int ModuleDots(const TBarcodePrint& barcode)
{
    // An unset width gives 4 dots for 2D codes and 2 for linear ones; the result is then held to
    // 2..8 or 1..8, so a width of 12 on a linear code prints at 8.
    const int fallback = TwoDimensional(barcode.Symbology) ? 4 : 2;
    const int dots = barcode.ModuleWidth > 0 ? barcode.ModuleWidth : fallback;
    return std::clamp(dots, TwoDimensional(barcode.Symbology) ? 2 : 1, 8);
}

TBarcodeDots EncodeQR(const TBarcodePrint& barcode)
{
    const platform::TQrModules code = platform::QrModules(barcode.Data, barcode.Parameters[0], barcode.Parameters[4]);
    // A side of 0 means the data could not be encoded, which gives the empty result.
    if (code.Side == 0)
        return {};
    const int dots = std::clamp(barcode.ModuleWidth > 0 ? barcode.ModuleWidth : 4, 3, 8);
    // A 21-module code at 4 dots gives (21 + 2 * 4) * 4 = 116 dots a side.
    const int modules = code.Side + 2 * QrQuietModules;
    TBarcodeDots out;
    out.Width = out.Height = modules * dots;
    out.Grey.fill(char(255), qsizetype(out.Width) * out.Height);
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x) {
            // Each dot maps back to its module; coordinates below 0, or at Side and above, fall in
            // the quiet margin and stay white.
            const int mx = x / dots - QrQuietModules;
            const int my = y / dots - QrQuietModules;
            if (mx >= 0 && my >= 0 && mx < code.Side && my < code.Side && code.Dark[my * code.Side + mx])
                out.Grey[qsizetype(y) * out.Width + x] = 0;
        }
    return out;
}

// libzint is loaded when the first barcode is drawn, not at every start of a program.
struct TZint {
    KKT_LIBRARY_FUNCTION(KKT_ZINT_SONAME, ZBarcode_Create)
    KKT_LIBRARY_FUNCTION(KKT_ZINT_SONAME, ZBarcode_Delete)
    KKT_LIBRARY_FUNCTION(KKT_ZINT_SONAME, ZBarcode_Encode)
    KKT_LIBRARY_FUNCTION(KKT_ZINT_SONAME, ZBarcode_Buffer)
};

TBarcodeDots EncodeZint(const TBarcodePrint& barcode)
{
    const TZint& zint = platform::LibraryFunctions<TZint>();
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(zint.ZBarcode_Create(), zint.ZBarcode_Delete);
    if (!symbol)
        return {};
    const int dots = ModuleDots(barcode);
    symbol->symbology = ZintSymbology(barcode.Symbology);
    symbol->scale = float(dots) / 2.0f; // zint draws a module two pixels wide at scale 1
    symbol->show_hrt = TextBelow(barcode) ? 1 : 0;
    symbol->whitespace_width = TwoDimensional(barcode.Symbology) ? 2 : 10;
    // zint takes the height in modules: a linear code's requested height, at least 8 dots, is
    // divided by dots per module, so 80 dots at 2 dots give 40; 2D codes keep zint's own height.
    if (barcode.Symbology == TSymbology::GS1Truncated)
        symbol->height = TruncatedModules; // the low form of the omnidirectional code
    else if (!TwoDimensional(barcode.Symbology))
        symbol->height = float(std::max(barcode.Height, 8)) / float(dots);
    // Only PDF417 passes parameters: a positive Parameters[0] becomes option_2, and Parameters[4]
    // becomes option_1 when it lies in 1..8, else -1.
    if (barcode.Symbology == TSymbology::PDF417) {
        if (barcode.Parameters[0] > 0)
            symbol->option_2 = barcode.Parameters[0];
        symbol->option_1 = barcode.Parameters[4] > 0 && barcode.Parameters[4] <= 8 ? barcode.Parameters[4] : -1;
    }
    // A result at or above ZINT_ERROR from encoding or rendering, or no bitmap, gives the empty
    // result; lower warnings still draw.
    if (zint.ZBarcode_Encode(
            symbol.get(), reinterpret_cast<const unsigned char*>(barcode.Data.constData()), int(barcode.Data.size()))
            >= ZINT_ERROR
        || zint.ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR || !symbol->bitmap)
        return {};
    TBarcodeDots out;
    out.Width = symbol->bitmap_width;
    out.Height = symbol->bitmap_height;
    out.Grey.resize(qsizetype(out.Width) * out.Height);
    // The bitmap holds three bytes per dot; the first of each is thresholded at 128.
    for (qsizetype i = 0; i < out.Grey.size(); ++i)
        out.Grey[i] = symbol->bitmap[3 * i] < 128 ? char(0) : char(255);
    return out;
}

} // namespace

TBarcodeDots EncodeBarcode(const TBarcodePrint& barcode)
{
    if (barcode.Data.isEmpty())
        return {};
    return barcode.Symbology == TSymbology::QR ? EncodeQR(barcode) : EncodeZint(barcode);
}

} // namespace emulator
