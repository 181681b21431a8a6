// Document commands outside receipts: the print buffer, attributes, cliche, trailer and the end
// of a document, the user font, and the test run.
#include "emulator/commands/CommandTable.h"

#include "common/BinUtils.h"
#include "common/FileUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"

#include <QFile>

namespace emulator {

namespace {

// The most a font file may hold: well above every font the device takes, which it checks itself.
constexpr qint64 MaxFontFileBytes = 64 * 1024;

int DoReadPrintBufferLineNumber(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // Two counts: the lines waiting in the print buffer and the lines already printed.
        c.Values.PrintBufferLineNumber = d.PrintBufferLineCount();
        c.Values.LineNumber = d.PrintedLineCount();
        return Err::Ok;
    });
}

int DoReadPrintBufferLine(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        QString line;
        // On a device error StringForPrinting keeps its previous text.
        if (int code = d.PrintBufferLine(c.Values.LineNumber, c.Values.PrintBufferFormat, line))
            return code;
        c.Values.StringForPrinting = line;
        return Err::Ok;
    });
}

int DoClearPrintBuffer(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) {
        d.ClearPrintBuffer();
        return Err::Ok;
    });
}

int DoPrintAttribute(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator,
        [&c](TVirtualDevice& d) { return d.PrintAttribute(c.Values.AttributeNumber, c.Values.AttributeValue); });
}

int DoPrintCliche(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.PrintCliche(); });
}

int DoPrintTrailer(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.PrintTrailer(); });
}

int DoFinishDocument(TCommandContext& c)
{
    // Only mode 1 is true; any other value of FinishDocumentMode is false.
    return c.OnDevice(
        TAccess::Operator, [&c](TVirtualDevice& d) { return d.FinishDocument(c.Values.FinishDocumentMode == 1); });
}

// The font file is the user's, on the driver's side; the device gets its bytes, one per
// character of BlockData.
int DoLoadFont(TCommandContext& c)
{
    // Runs on the driver's side: it reads the user's file, then hands its bytes to the device part
    // through RunDeviceCommand, which the table maps to DoLoadFontBytes.
    QFile file(c.Values.FileName);
    if (!file.open(QIODevice::ReadOnly))
        return c.FileError(file);
    const auto font = ReadAtMost(file, MaxFontFileBytes);
    // An empty result means the file holds more than the limit, which is reported without sending
    // anything to the device.
    if (!font)
        return c.FileTooLarge(file, MaxFontFileBytes);
    const QString asked = c.Values.BlockData;
    // Latin-1 maps each byte 0 to 255 to one character, and toLatin1 in DoLoadFontBytes gives back
    // the same bytes. The caller's BlockData is put back afterwards, so the file's bytes never
    // stay in the property.
    c.Values.BlockData = QString::fromLatin1(*font);
    const int code = c.RunDeviceCommand(M_LoadFont);
    c.Values.BlockData = asked;
    return code;
}

int DoLoadFontBytes(TCommandContext& c)
{
    return c.OnDevice(
        TAccess::Operator, [&c](TVirtualDevice& d) { return d.LoadUserFont(c.Values.BlockData.toLatin1()); });
}

int DoResetFont(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice& d) { return d.ResetUserFont(); });
}

int DoReadFontHash(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // The hash bytes become hex text for the property.
        c.Values.FontHashHex = StrToHex(d.FontHash());
        return Err::Ok;
    });
}

// The test run prints its heading and ends at once; the model keeps no journal ribbon.
int DoTest(TCommandContext& c)
{
    // Checked before the device is reached, so a period of 100 fails with BadParameters even when
    // no device is connected.
    if (c.Values.RunningPeriod < 0 || c.Values.RunningPeriod > 99)
        return Err::BadParameters;
    return c.OnDevice(
        TAccess::Operator, [](TVirtualDevice& d) { return d.PrintLine(QStringLiteral("ТЕСТОВЫЙ ПРОГОН"), 1); });
}

int DoInterruptTest(TCommandContext& c)
{
    // Nothing to stop, but the device must still be reached and take the operator password.
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice&) { return Err::Ok; });
}

int DoJournalOperation(TCommandContext& c)
{
    // The refusal comes only after the device admits the command, so a missing connection or a
    // wrong password is reported first.
    return c.OnDevice(TAccess::Operator, [](TVirtualDevice&) { return Err::NotSupportedByModel; });
}

} // namespace

std::span<const TCommandEntry> DocumentCommands()
{
    // LoadFont is the only entry on the driver's road here; its DevicePart is the handler that the
    // device's side runs for code FD08.
    static const TCommandEntry entries[] = {
        {M_ReadPrintBufferLineNumber, DoReadPrintBufferLineNumber, "FD05"},
        {M_ReadPrintBufferLine, DoReadPrintBufferLine, "FD06"},
        {M_ClearPrintBuffer, DoClearPrintBuffer, "FD07"},
        {M_PrintAttribute, DoPrintAttribute, "E1"},
        {M_PrintCliche, DoPrintCliche, "52"},
        {M_PrintTrailer, DoPrintTrailer, "53"},
        {M_FinishDocument, DoFinishDocument, "FD0C"},
        {M_LoadFont, DoLoadFont, "FD08", TRoad::Driver, DoLoadFontBytes},
        {M_ResetFont, DoResetFont, "FD09"},
        {M_ReadFontHash, DoReadFontHash, "FD0A"},
        {M_Test, DoTest, "19"},
        {M_InterruptTest, DoInterruptTest, "2B"},
        {M_JournalOperation, DoJournalOperation, "FD0B"},
    };
    return entries;
}

} // namespace emulator
