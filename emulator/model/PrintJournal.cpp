#include "emulator/model/PrintJournal.h"

namespace emulator {

// The journal of a long-running process is kept to a window; the stored tape holds everything.
constexpr qsizetype MaxJournalLines = 100000;

void TPrintJournal::PrintText(const QString& text, int font)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Text;
    line.Font = font;
    line.Text = text;
    FLines.append(line);
}

void TPrintJournal::Feed(int lines)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Feed;
    line.Count = lines;
    FLines.append(line);
}

void TPrintJournal::Cut(bool partial)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Cut;
    line.Count = partial ? 0 : 1;
    FLines.append(line);
}

void TPrintJournal::PrintRaster(const QByteArray& row, int count)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Raster;
    line.Raster = row;
    line.Count = count;
    FLines.append(line);
}

void TPrintJournal::PrintBarcode(const TBarcodePrint& barcode)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Barcode;
    line.Barcode = barcode;
    FLines.append(line);
}

QString SymbologyName(TSymbology symbology)
{
    static const char* const names[]
        = {"EAN-13", "EAN-8", "UPC-A", "UPC-E", "Code 128A", "Code 128B", "Code 128C", "Code 128", "Code 39", "Code 93",
            "ITF-14", "ITF", "Codabar", "Code 32", "GS1 DataBar Omnidirectional", "GS1 DataBar Truncated",
            "GS1 DataBar Limited", "GS1 DataBar Expanded", "GS1 DataBar Stacked", "GS1 DataBar Stacked Omnidirectional",
            "GS1 DataBar Expanded Stacked", "PDF417", "DataMatrix", "Aztec", "QR Code"};
    return QString::fromLatin1(names[int(symbology)]);
}

namespace {

// A raster row in the text tape: one character per eight dots, '#' where any of them is black.
QByteArray RasterText(const QByteArray& row)
{
    QByteArray text;
    for (char byte : row)
        text += byte ? '#' : ' ';
    while (text.endsWith(' '))
        text.chop(1);
    return text + '\n';
}

} // namespace

QStringList TPrintJournal::Texts() const
{
    QStringList texts;
    for (const auto& line : FLines)
        if (line.Kind == TJournalLine::TKind::Text)
            texts.append(line.Text);
    return texts;
}

void TPrintJournal::Clear()
{
    FLines.clear();
    FFlushed = 0;
}

QByteArray TPrintJournal::TakeTape()
{
    QByteArray out;
    for (qsizetype i = FFlushed; i < FLines.size(); ++i) {
        const auto& line = FLines[i];
        switch (line.Kind) {
        case TJournalLine::TKind::Text:
            out += line.Text.toUtf8() + '\n';
            break;
        case TJournalLine::TKind::Feed:
            out += QByteArray(line.Count, '\n');
            break;
        case TJournalLine::TKind::Raster:
            out += RasterText(line.Raster).repeated(qMin(line.Count, 8));
            break;
        case TJournalLine::TKind::Barcode:
            out += '[' + SymbologyName(line.Barcode.Symbology).toUtf8() + ": " + line.Barcode.Data + "]\n";
            break;
        case TJournalLine::TKind::Cut:
            out += line.Count ? "- - - - - - - - - - - - - - - - - - - - - - - -\n" : "- - - - - - - - - - - -\n";
            break;
        }
    }
    FFlushed = FLines.size();
    if (FLines.size() > MaxJournalLines) {
        FLines.remove(0, FLines.size() - MaxJournalLines / 2);
        FFlushed = FLines.size();
    }
    return out;
}

} // namespace emulator
