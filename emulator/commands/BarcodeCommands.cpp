// Barcode commands: one-dimensional codes the driver builds as lines or graphics, those the
// printer builds itself, and two-dimensional codes from typed data or from loaded data blocks.
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Graphics.h"

#include <optional>

namespace emulator {

namespace {

using S = TSymbology;

// BarcodeType of the driver-built codes, by list position.
const S DriverTypes[] = {S::Code128A, S::Code128B, S::Code128C, S::QR, S::Code128, S::Code39, S::Code93, S::ITF14,
    S::UPCA, S::UPCE, S::PDF417, S::Aztec, S::ITF};
// Positions 3, 10 and 11 of DriverTypes (QR, PDF417, Aztec) can be printed only as graphics.
bool GraphicsOnly(int type) { return type == 3 || type == 10 || type == 11; }
// Positions 0 to 2 (the three Code 128 subsets) can be printed only as lines.
bool LinesOnly(int type) { return type >= 0 && type <= 2; }

// Maps the printer's own barcode codes to symbologies by a linear scan. Codes not listed, such as
// 9, 18 or 19, give no value, and the caller refuses them.
std::optional<S> PrinterType(int code)
{
    struct TCode {
        int Code;
        S Symbology;
    };
    static const TCode codes[] = {
        {0, S::UPCA},
        {1, S::UPCE},
        {2, S::EAN13},
        {3, S::EAN8},
        {4, S::Code39},
        {5, S::ITF},
        {6, S::Codabar},
        {7, S::Code93},
        {8, S::Code128},
        {10, S::PDF417},
        {11, S::GS1Omni},
        {12, S::GS1Truncated},
        {13, S::GS1Limited},
        {14, S::GS1Expanded},
        {15, S::GS1Stacked},
        {16, S::GS1StackedOmni},
        {17, S::GS1ExpandedStacked},
        {20, S::Code32},
    };
    for (const TCode& c : codes)
        if (c.Code == code)
            return c.Symbology;
    return std::nullopt;
}

// Maps two-dimensional type codes. Anything outside 0–3 and 131 gives no value, which callers turn
// into BadParameters.
std::optional<S> TwoDType(int code)
{
    switch (code) {
    case 0:
        return S::PDF417;
    case 1:
        return S::DataMatrix;
    case 2:
        return S::Aztec;
    case 3:
    case 131:
        return S::QR;
    default:
        return std::nullopt;
    }
}

// Fills the fields shared by one-dimensional codes. The text is converted to CP1251 bytes,
// LineNumber serves as the height and PrintBarcodeText as the text position.
TBarcodePrint OneD(const TPropertyValues& v, S symbology)
{
    TBarcodePrint barcode;
    barcode.Symbology = symbology;
    barcode.Data = EncodeCP1251(v.BarCode);
    barcode.ModuleWidth = v.BarWidth;
    barcode.Height = v.LineNumber;
    barcode.Alignment = v.BarcodeAlignment;
    barcode.TextPosition = v.PrintBarcodeText;
    return barcode;
}

int PrintOn(TCommandContext& c, const TBarcodePrint& barcode)
{
    // Runs under operator access, so the operator password is checked before the device prints.
    return c.OnDevice(TAccess::Operator, [&barcode](TVirtualDevice& d) { return d.PrintBarcode(barcode); });
}

int DriverBarcode(TCommandContext& c, bool graphics)
{
    const int type = c.Values.BarcodeType;
    // Line printing refuses the graphics-only positions, and graphics printing refuses the
    // lines-only ones. For example, type 4 (Code128) passes either way, type 1 passes only as
    // lines, and type 13 is past the list and refused.
    if (type < 0 || type >= int(std::size(DriverTypes)) || (graphics ? LinesOnly(type) : GraphicsOnly(type)))
        return Err::BadParameters;
    return PrintOn(c, OneD(c.Values, DriverTypes[type]));
}

// Always prints EAN-13, whatever BarcodeType holds.
int DoPrintBarCode(TCommandContext& c) { return PrintOn(c, OneD(c.Values, S::EAN13)); }
int DoPrintBarcodeLine(TCommandContext& c) { return DriverBarcode(c, false); }
int DoPrintBarcodeGraph(TCommandContext& c) { return DriverBarcode(c, true); }

int DoPrintBarcodeUsingPrinter(TCommandContext& c)
{
    const auto symbology = PrinterType(c.Values.BarcodeType);
    if (!symbology)
        return Err::BadParameters;
    TBarcodePrint barcode = OneD(c.Values, *symbology);
    // Printer-built codes take the text position from HRIPosition rather than PrintBarcodeText.
    barcode.TextPosition = c.Values.HRIPosition;
    return PrintOn(c, barcode);
}

// All five parameters are copied, and parameter 3 doubles as the module width. No height is set
// here.
TBarcodePrint TwoD(const TPropertyValues& v, S symbology, const QByteArray& data)
{
    TBarcodePrint barcode;
    barcode.Symbology = symbology;
    barcode.Data = data;
    barcode.Alignment = v.BarcodeAlignment;
    const int parameters[5]
        = {v.BarcodeParameter1, v.BarcodeParameter2, v.BarcodeParameter3, v.BarcodeParameter4, v.BarcodeParameter5};
    for (int i = 0; i < 5; ++i)
        barcode.Parameters[i] = parameters[i];
    barcode.ModuleWidth = v.BarcodeParameter3;
    return barcode;
}

// Block data as hex text; text that is not hex is refused whole.
std::optional<QByteArray> BlockData(const TPropertyValues& v)
{
    QByteArray data;
    QString badPair;
    if (!TryHexToStr(v.BlockDataHex, data, badPair))
        return std::nullopt;
    return data;
}

int DoLoadBlockData(TCommandContext& c)
{
    const auto data = BlockData(c.Values);
    // Only block type 0 is accepted, and bad hex in BlockDataHex is refused the same way.
    if (c.Values.BlockType != 0 || !data)
        return Err::BadParameters;
    return c.OnDevice(
        TAccess::Operator, [&c, &data](TVirtualDevice& d) { return d.LoadDataBlock(c.Values.BlockNumber, *data); });
}

int DoPrint2DBarcode(TCommandContext& c)
{
    const auto symbology = TwoDType(c.Values.BarcodeType);
    if (!symbology)
        return Err::BadParameters;
    return c.OnDevice(TAccess::Operator, [&c, symbology](TVirtualDevice& d) {
        QByteArray data;
        // The stored blocks are read inside the device call. A failure to read them is returned as
        // the command's result, and nothing is printed.
        if (int code = d.BlockData(c.Values.BarcodeStartBlockNumber, c.Values.BarcodeDataLength, data))
            return code;
        return d.PrintBarcode(TwoD(c.Values, *symbology, data));
    });
}

int DoLoadAndPrint2DBarcode(TCommandContext& c)
{
    const auto symbology = TwoDType(c.Values.BarcodeType);
    if (!symbology)
        return Err::BadParameters;
    // The data comes from BlockDataHex when the block data was the property written last, and
    // otherwise from the BarCode text in CP1251. Only the hex path can fail.
    const auto data = c.BlockDataWrittenLast() ? BlockData(c.Values) : EncodeCP1251(c.Values.BarCode);
    if (!data)
        return Err::BadParameters;
    return PrintOn(c, TwoD(c.Values, *symbology, *data));
}

} // namespace

std::span<const TCommandEntry> BarcodeCommands()
{
    // Each entry binds a driver method to its handler and its command code string.
    static const TCommandEntry entries[] = {
        {M_PrintBarCode, DoPrintBarCode, "C2"},
        {M_PrintBarcodeLine, DoPrintBarcodeLine, "FD01"},
        {M_PrintBarcodeGraph, DoPrintBarcodeGraph, "FD02"},
        {M_PrintBarcodeUsingPrinter, DoPrintBarcodeUsingPrinter, "CB"},
        {M_LoadBlockData, DoLoadBlockData, "DD"},
        {M_Print2DBarcode, DoPrint2DBarcode, "DE"},
        {M_LoadAndPrint2DBarcode, DoLoadAndPrint2DBarcode, "FD04"},
    };
    return entries;
}

} // namespace emulator
