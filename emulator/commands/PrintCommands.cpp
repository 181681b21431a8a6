// Printing commands: lines in a font, titles, feeding and cutting, non-fiscal documents.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"

namespace emulator {

namespace {

int DoWaitForPrinting(TCommandContext& c)
{
    // A query with nothing to do: it succeeds once the device can be reached, and it asks for no
    // access level.
    return c.QueryDevice(TAccess::None, [](const TVirtualDevice&) { return Err::Ok; });
}

int DoGetFontMetrics(TCommandContext& c)
{
    return c.QueryDevice(TAccess::Operator, [&c](const TVirtualDevice& d) {
        // An unknown font type is refused before CellFont maps it.
        if (!d.HasFont(c.Values.FontType))
            return Err::BadParameters;
        // Character width and height come from the cell font the device maps the type to. The
        // print width is one fixed value for every font.
        const int font = d.CellFont(c.Values.FontType);
        c.Values.PrintWidth = PrintWidthDots;
        c.Values.CharWidth = TVirtualDevice::CharWidth(font);
        c.Values.CharHeight = TVirtualDevice::CharHeight(font);
        c.Values.FontCount = TVirtualDevice::FontCount();
        return Err::Ok;
    });
}

// A line in a font on the chosen paper; with CarryStrings a long line goes on over the next lines
// instead of being cut at the paper's edge.
int PrintText(TCommandContext& c, int font)
{
    // A non-zero code from PrintTarget, for the chosen paper, stops the line before the device is
    // reached.
    if (int code = PrintTarget(c.Values))
        return code;
    return c.OnDevice(TAccess::Operator, [&c, font](TVirtualDevice& d) {
        return c.Values.CarryStrings ? d.PrintWrapped(c.Values.StringForPrinting, font)
                                     : d.PrintLine(c.Values.StringForPrinting, font);
    });
}

// Font 1 for a plain line, font 2 for a wide one, and the FontType property for the font variant.
int DoPrintString(TCommandContext& c) { return PrintText(c, 1); }
int DoPrintWideString(TCommandContext& c) { return PrintText(c, 2); }
int DoPrintStringWithFont(TCommandContext& c) { return PrintText(c, c.Values.FontType); }

int DoPrintStringWithWrap(TCommandContext& c)
{
    // This variant always wraps, in font 1, whatever CarryStrings says.
    if (int code = PrintTarget(c.Values))
        return code;
    return c.OnDevice(
        TAccess::Operator, [&c](TVirtualDevice& d) { return d.PrintWrapped(c.Values.StringForPrinting, 1); });
}

// The title opens a numbered document: its through number is answered.
int DoPrintDocumentTitle(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // The title is the name, the number sign and the number. For example, DocumentName "Sale"
        // with DocumentNumber 12 gives "Sale №12". The device writes the through number into
        // OpenDocumentNumber.
        return d.PrintDocumentTitle(QStringLiteral("%1 №%2").arg(c.Values.DocumentName).arg(c.Values.DocumentNumber),
            c.Values.OpenDocumentNumber);
    });
}

int DoFeedDocument(TCommandContext& c)
{
    if (int code = PrintTarget(c.Values))
        return code;
    // Feeds StringQuantity lines, which is 1 for a fresh value set.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.Feed(c.Values.StringQuantity); });
}

int DoCutCheck(TCommandContext& c)
{
    // CutType is passed to the device as it is.
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) { return d.Cut(c.Values.CutType); });
}

int DoOpenNonfiscalDocument(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.OpenNonFiscal(); });
}

int DoCloseNonFiscalDocument(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.CloseNonFiscal(); });
}

} // namespace

std::span<const TCommandEntry> PrintCommands()
{
    // Static, so the returned span stays valid. Each entry pairs a method index and its handler
    // with a code string.
    static const TCommandEntry entries[] = {
        {M_WaitForPrinting, DoWaitForPrinting, "FE13"},
        {M_GetFontMetrics, DoGetFontMetrics, "26"},
        {M_PrintString, DoPrintString, "17"},
        {M_PrintWideString, DoPrintWideString, "12"},
        {M_PrintStringWithFont, DoPrintStringWithFont, "2F"},
        {M_PrintStringWithWrap, DoPrintStringWithWrap, "FE2F"},
        {M_PrintDocumentTitle, DoPrintDocumentTitle, "18"},
        {M_FeedDocument, DoFeedDocument, "29"},
        {M_CutCheck, DoCutCheck, "25"},
        {M_OpenNonfiscalDocument, DoOpenNonfiscalDocument, "E2"},
        {M_CloseNonFiscalDocument, DoCloseNonFiscalDocument, "E3"},
    };
    return entries;
}

} // namespace emulator
