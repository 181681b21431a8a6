// Printing: lines on the tape, document headers and endings, fonts, feeding, cutting and
// non-fiscal documents.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"

#include "common/StringUtils.h"

namespace emulator {

int TVirtualDevice::NextDocumentNumber()
{
    // The device's own number, its count register and its 32-bit counter are kept equal.
    ++FDocumentNumber;
    FRegisters.Count(OpReg::DocumentNumber);
    FRegisters.SetCounter32(OpReg::DocumentNumber32, quint32(FDocumentNumber));
    return FDocumentNumber;
}

void TVirtualDevice::Print(const QString& left, const QString& right, int font)
{
    // The right part is aligned to the right edge, and the left part is cut to leave at least one
    // space. For example, font 1 gives 48 characters; "ИТОГ" with "=100.00" gets 37 spaces. A
    // right part wider than the line still gets one space, so the line comes out longer than the
    // width.
    const int width = CharsPerLine(font);
    QString line;
    if (right.isEmpty())
        line = left.left(width);
    else {
        const QString l = left.left(qMax(0, width - int(right.size()) - 1));
        line = l + QString(qMax(1, width - int(l.size()) - int(right.size())), QLatin1Char(' ')) + right;
    }
    // The device prints what its character table holds; the rest comes out as '?'.
    line = DecodeCP1251(EncodeCP1251(line));
    // Buffered lines go only to the Z buffer: they reach neither the journal nor the copy kept for
    // RepeatDocument.
    if (FToBuffer) {
        FZBuffer.append(line);
        Touch();
        return;
    }
    FDocumentLines.append(line);
    FJournal.PrintText(line, font);
    // Keeps only the last 1000 printed lines.
    constexpr qsizetype MaxPrintBuffer = 1000;
    FPrintBuffer.append(line);
    if (FPrintBuffer.size() > MaxPrintBuffer)
        FPrintBuffer.removeFirst();
    ++FPrintedLines;
}

void TVirtualDevice::PrintClicheLines()
{
    // Cliche rows 1 to 4 and trailer rows 12 to 14 of table 4 are printed; empty rows are skipped.
    for (int row = 1; row <= 4; ++row) {
        const QString cliche = FTables.Str(4, row, 1);
        if (!cliche.isEmpty())
            Print(cliche);
    }
}

void TVirtualDevice::PrintTrailerLines()
{
    for (int row = 12; row <= 14; ++row) {
        const QString trailer = FTables.Str(4, row, 1);
        if (!trailer.isEmpty())
            Print(trailer);
    }
}

void TVirtualDevice::PrintHeader(const QString& title)
{
    PrintClicheLines();
    const QString user = FTables.Str(18, 1, 7);
    if (!user.isEmpty())
        Print(user);
    Print(title);
    // Shows FDocumentNumber + 1 because the number is taken only when the document ends, as
    // IssueFNDocument, CashInOut and CloseNonFiscal do after their header.
    Print(Now().toString(QStringLiteral("dd.MM.yy hh:mm")), QStringLiteral("ДОК. %1").arg(FDocumentNumber + 1));
}

void TVirtualDevice::PrintFNTrailer(const TFNDocument& document)
{
    Print(QStringLiteral("РН ККТ:"), FTables.Str(18, 1, 3));
    Print(QStringLiteral("ЗН ККТ:"), FSerial);
    Print(QStringLiteral("ФН:"), FFN.Serial);
    Print(QStringLiteral("ФД:"), QString::number(document.Number));
    Print(QStringLiteral("ФП:"), QString::number(document.FiscalSign));
}

void TVirtualDevice::EndDocument(bool withTrailer)
{
    // A copy repeats the document; the trailer comes again with the copy's own ending.
    FLastDocument = FDocumentLines;
    if (withTrailer)
        PrintTrailerLines();
    // The feed length comes from table 1 field 12. Field 4 chooses the cut: 1 gives Cut(false), 2
    // gives Cut(true), and any other value gives no cut.
    FJournal.Feed(int(FTables.Int(1, 1, 12)));
    switch (FTables.Int(1, 1, 4)) {
    case 1:
        FJournal.Cut(false);
        break;
    case 2:
        FJournal.Cut(true);
        break;
    default:
        break;
    }
    FDocumentLines.clear();
    Touch();
}

int TVirtualDevice::CharWidth(int font)
{
    static const int widths[] = {12, 18, 24, 16, 8, 9, 6};
    // Fonts 1 to 7 only; any other font has width 0, and CharHeight likewise returns 0.
    return font >= 1 && font <= 7 ? widths[font - 1] : 0;
}

int TVirtualDevice::CharHeight(int font)
{
    static const int heights[] = {24, 24, 48, 24, 16, 18, 12};
    return font >= 1 && font <= 7 ? heights[font - 1] : 0;
}

// For example, font 1 gives 576 / 12 = 48 characters, font 3 gives 24 and font 7 gives 96. An
// unknown font gives 0.
int TVirtualDevice::CharsPerLine(int font)
{
    const int width = CharWidth(font);
    return width ? PrintWidthDots / width : 0;
}

int TVirtualDevice::PrintLine(const QString& text, int font)
{
    if (!HasFont(font))
        return Err::BadParameters;
    // The text is printed in the font whose cell the requested font uses. Print cuts it to one
    // line, with no wrapping.
    Print(text, {}, CellFont(font));
    Touch();
    return Err::Ok;
}

// CRLF and lone CR both become line breaks, and each line is cut into width-sized pieces. For
// example, 100 characters at width 48 print as 48, 48 and 4. The do-while makes an empty line
// still print one empty line.
int TVirtualDevice::PrintWrapped(const QString& text, int requestedFont)
{
    if (!HasFont(requestedFont))
        return Err::BadParameters;
    const int font = CellFont(requestedFont);
    const int width = CharsPerLine(font);
    if (width == 0)
        return Err::BadParameters;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : normalized.split(QLatin1Char('\n'))) {
        QString rest = line;
        do {
            Print(rest.left(width), {}, font);
            rest.remove(0, width);
        } while (!rest.isEmpty());
    }
    Touch();
    return Err::Ok;
}

// Takes a document number as soon as the title is printed, with no ending printed.
int TVirtualDevice::PrintDocumentTitle(const QString& title, int& documentNumber)
{
    Print(title);
    documentNumber = NextDocumentNumber();
    Touch();
    return Err::Ok;
}

int TVirtualDevice::Feed(int lines)
{
    if (lines < 1 || lines > 255)
        return Err::BadParameters;
    FJournal.Feed(lines);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::Cut(bool partial)
{
    FJournal.Cut(partial);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::OpenNonFiscal()
{
    if (ReceiptOpen() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    FNonFiscalOpen = true;
    // The header shows the number that CloseNonFiscal takes.
    PrintHeader(QStringLiteral("НЕФИСКАЛЬНЫЙ ДОКУМЕНТ"));
    return Err::Ok;
}

int TVirtualDevice::CloseNonFiscal()
{
    if (!FNonFiscalOpen)
        return Err::WrongMode;
    FNonFiscalOpen = false;
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

} // namespace emulator
