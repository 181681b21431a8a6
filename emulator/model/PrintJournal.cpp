/*
 * Records what the virtual printer prints as a list of lines: text, feeds, cuts, raster rows and
 * barcodes. It keeps track, as lines are added, of the "latest" lines: those since the last cut,
 * cut down from the front to a byte budget. The latest lines are encoded to JSON text
 * incrementally, and KeepStored and Unchanged tell how much of that text matches what was last
 * stored. Lines not yet flushed are handed out by TakeTape as comma-joined JSON arrays. TapeText
 * turns such text into a plain tape, and TLatestLines rebuilds the latest lines from stored rows
 * read newest first. Any change to the lines other than Append must be followed by FindLatest,
 * since the indexes it keeps would no longer fit.
 */
#include "emulator/model/PrintJournal.h"

#include "emulator/model/DeviceFormat.h"
#include "emulator/model/JsonText.h"

#include <QJsonDocument>

namespace emulator {

// The journal of a long-running process is kept to a window; the stored tape holds everything.
constexpr qsizetype MaxJournalLines = 100000;

namespace {

// What a line takes of the stored lines' room.
qsizetype PrintBytes(const TJournalLine& line)
{
    // A line costs 16 bytes plus two per text character plus its raster and barcode data; a text
    // line "Total" costs 16 + 10 = 26.
    constexpr qsizetype Record = 16;
    return Record + line.Text.size() * 2 + line.Raster.size() + line.Barcode.Data.size();
}

} // namespace

void TPrintJournal::Append(const TJournalLine& line)
{
    FLines.append(line);
    TakeIntoLatest(FLines.size() - 1);
    FStored = true;
}

void TPrintJournal::TakeIntoLatest(qsizetype index)
{
    // A line after a cut begins the next document: the latest lines begin with it.
    if (index == 0 || FLines[index - 1].Kind == TJournalLine::TKind::Cut) {
        FLatestStart = index;
        FLatestBytes = 0;
    }
    FLatestBytes += PrintBytes(FLines[index]);
    // Lines are dropped from the front while the budget is exceeded, but never the newest one, so
    // a single line larger than LatestBytes stays latest on its own.
    while (FLatestBytes > LatestBytes && FLatestStart < index)
        FLatestBytes -= PrintBytes(FLines[FLatestStart++]);
}

void TPrintJournal::FindLatest()
{
    // Rebuilds the window from the first line. It also restarts the encoding and bumps
    // FEncodedBegun, and FKeptBytes of -1 makes Unchanged answer 0 until the next KeepStored.
    FLatestStart = FLatestBytes = 0;
    for (qsizetype i = 0; i < FLines.size(); ++i)
        TakeIntoLatest(i);
    FEncoded.clear();
    FEncodedStart = FLatestStart;
    FEncodedCount = 0;
    ++FEncodedBegun;
    FKeptBytes = -1;
}

void TPrintJournal::PrintText(const QString& text, int font)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Text;
    line.Font = font;
    line.Text = text;
    Append(line);
}

void TPrintJournal::Feed(int lines)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Feed;
    line.Count = lines;
    Append(line);
}

void TPrintJournal::Cut(bool partial)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Cut;
    // A Count of 1 marks a full cut, which the text tape draws as the longer dashed line.
    line.Count = partial ? 0 : 1;
    Append(line);
}

void TPrintJournal::PrintRaster(const QByteArray& row, int count)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Raster;
    line.Raster = row;
    line.Count = count;
    Append(line);
}

void TPrintJournal::PrintBarcode(const TBarcodePrint& barcode)
{
    TJournalLine line;
    line.Kind = TJournalLine::TKind::Barcode;
    line.Barcode = barcode;
    Append(line);
}

QString SymbologyName(TSymbology symbology)
{
    static const char* const names[]
        = {"EAN-13", "EAN-8", "UPC-A", "UPC-E", "Code 128A", "Code 128B", "Code 128C", "Code 128", "Code 39", "Code 93",
            "ITF-14", "ITF", "Codabar", "Code 32", "GS1 DataBar Omnidirectional", "GS1 DataBar Truncated",
            "GS1 DataBar Limited", "GS1 DataBar Expanded", "GS1 DataBar Stacked", "GS1 DataBar Stacked Omnidirectional",
            "GS1 DataBar Expanded Stacked", "PDF417", "DataMatrix", "Aztec", "QR Code"};
    // The array is indexed by the enumeration's value, so its order must follow TSymbology.
    // LineFromJson keeps a read symbology within 0 to QR.
    return QString::fromLatin1(names[int(symbology)]);
}

namespace {

// The most lines a feed takes and the most times a raster row is printed, as the device takes them.
constexpr int MaxFeed = 255;
constexpr int MaxRepeats = 65535;

int InRange(const QJsonValue& value, int lowest, int highest, int fallback)
{
    // A value that is not a number, or that lies outside the range, gives the fallback: a stored
    // feed of 300 reads as 1.
    const int read = value.toInt(fallback);
    return read >= lowest && read <= highest ? read : fallback;
}

QByteArray FromBase64(const QJsonValue& value) { return QByteArray::fromBase64(value.toString().toLatin1()); }

// One line as a short array: its kind's letter, then its values.
void AppendLine(TJsonText& text, const TJournalLine& line)
{
    // The arrays are ["t", font, text], ["f", count], ["c", count], ["r", count, base64 row] and
    // ["b", symbology, base64 data, module width, height, alignment, text position, parameters…].
    text.BeginArray();
    switch (line.Kind) {
    case TJournalLine::TKind::Text:
        text.String(QLatin1StringView("t")).Int(line.Font).String(line.Text);
        break;
    case TJournalLine::TKind::Feed:
        text.String(QLatin1StringView("f")).Int(line.Count);
        break;
    case TJournalLine::TKind::Cut:
        text.String(QLatin1StringView("c")).Int(line.Count);
        break;
    case TJournalLine::TKind::Raster:
        text.String(QLatin1StringView("r")).Int(line.Count).String(QLatin1StringView(line.Raster.toBase64()));
        break;
    case TJournalLine::TKind::Barcode: {
        const TBarcodePrint& b = line.Barcode;
        text.String(QLatin1StringView("b")).Int(int(b.Symbology)).String(QLatin1StringView(b.Data.toBase64()));
        text.Int(b.ModuleWidth).Int(b.Height).Int(b.Alignment).Int(b.TextPosition);
        for (int parameter : b.Parameters)
            text.Int(parameter);
        break;
    }
    }
    text.EndArray();
}

TJournalLine LineFromJson(const QJsonArray& json)
{
    TJournalLine line;
    // QJsonArray::at returns an undefined value past the end, so missing fields take their
    // fallbacks. Any kind letter other than f, c, r or b, or none at all, is read as a text line.
    const QString kind = json.at(0).toString();
    if (kind == QLatin1String("f")) {
        line.Kind = TJournalLine::TKind::Feed;
        line.Count = InRange(json.at(1), 1, MaxFeed, 1);
    } else if (kind == QLatin1String("c")) {
        line.Kind = TJournalLine::TKind::Cut;
        line.Count = InRange(json.at(1), 0, 1, 1);
    } else if (kind == QLatin1String("r")) {
        line.Kind = TJournalLine::TKind::Raster;
        line.Count = InRange(json.at(1), 1, MaxRepeats, 1);
        // A row longer than the paper's width in bytes (eight dots each) is cut to it.
        line.Raster = FromBase64(json.at(2)).left(PrintWidthDots / 8);
    } else if (kind == QLatin1String("b")) {
        line.Kind = TJournalLine::TKind::Barcode;
        TBarcodePrint& b = line.Barcode;
        b.Symbology = TSymbology(InRange(json.at(1), 0, int(TSymbology::QR), 0));
        b.Data = FromBase64(json.at(2));
        b.ModuleWidth = InRange(json.at(3), 0, PrintWidthDots, 2);
        b.Height = InRange(json.at(4), 0, GraphicsLineCount, 100);
        b.Alignment = InRange(json.at(5), 0, 2, 0);
        b.TextPosition = InRange(json.at(6), 0, 3, 0);
        // The five parameters are read from positions 7 to 11, and missing ones become 0.
        for (int i = 0; i < 5; ++i)
            b.Parameters[i] = json.at(7 + i).toInt();
    } else {
        line.Font = InRange(json.at(1), 1, UserFont, 1);
        line.Text = json.at(2).toString();
    }
    return line;
}

// A raster row in the text tape: one character per eight dots, '#' where any of them is black.
QByteArray RasterText(const QByteArray& row)
{
    QByteArray text;
    // Each byte becomes one character, and trailing blanks are dropped: the row bytes 0xFF, 0,
    // 0x01, 0 become "# #".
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
    // FFlushed of 0 and FindLatest restart both the tape hand-out and the latest window on the
    // empty list.
    FLines.clear();
    FFlushed = 0;
    FStored = true;
    FCleared = true;
    FindLatest();
}

QVector<TJournalLine> TPrintJournal::Latest() const { return FLines.mid(FLatestStart); }

void TPrintJournal::Encode() const
{
    // Once the latest lines begin elsewhere (a document begun, a long one's first lines left out),
    // the encoded lines are not theirs.
    if (FEncodedStart != FLatestStart) {
        FEncoded.clear();
        FEncodedStart = FLatestStart;
        FEncodedCount = 0;
        ++FEncodedBegun;
    }
    // Only lines not yet encoded are appended: FEncodedCount counts the lines already in FEncoded
    // from FEncodedStart on. Commas go between lines, and no brackets are added.
    for (; FEncodedStart + FEncodedCount < FLines.size(); ++FEncodedCount) {
        TJsonText line;
        AppendLine(line, FLines[FEncodedStart + FEncodedCount]);
        if (FEncodedCount > 0)
            FEncoded += ',';
        FEncoded += line.Text();
    }
}

QByteArray TPrintJournal::ToJsonText() const
{
    TJsonText text;
    WriteJson(text);
    return text.Text();
}

void TPrintJournal::WriteJson(TJsonText& text) const
{
    Encode();
    // The brackets are added here around the comma-joined lines, so ToJsonText is a JSON array of
    // line arrays.
    text.BeginArray().Raw(FEncoded).EndArray();
}

qsizetype TPrintJournal::Unchanged() const
{
    Encode();
    // The lines kept then, after the opening bracket: the closing one gave way to the next line.
    return FKeptBytes >= 0 && FKeptBegun == FEncodedBegun ? 1 + FKeptBytes : 0;
}

void TPrintJournal::KeepStored()
{
    Encode();
    // Records the encoding run and its length at the time the text was stored, for Unchanged to
    // compare against.
    FKeptBegun = FEncodedBegun;
    FKeptBytes = FEncoded.size();
}

QJsonArray TPrintJournal::ToJson() const { return QJsonDocument::fromJson(ToJsonText()).array(); }

void TPrintJournal::FromJson(const QJsonValue& json)
{
    // All stored lines are read, then only the latest are kept. FFlushed is set to their count so
    // TakeTape does not hand them out again, and the second FindLatest re-indexes them from 0.
    FLines.clear();
    for (const QJsonValue& line : json.toArray())
        FLines.append(LineFromJson(line.toArray()));
    FStored = json.isArray();
    FCleared = false;
    FindLatest();
    FLines.remove(0, FLatestStart);
    FFlushed = FLines.size();
    FindLatest();
}

QByteArray TPrintJournal::TakeTape()
{
    QByteArray out;
    // The result holds the lines from FFlushed on, comma-joined without brackets, and is empty
    // when nothing new was printed.
    for (qsizetype i = FFlushed; i < FLines.size(); ++i) {
        TJsonText line;
        AppendLine(line, FLines[i]);
        if (!out.isEmpty())
            out += ',';
        out += line.Text();
    }
    FFlushed = FLines.size();
    // Past 100000 lines only the newest 50000 are kept: with 100001 lines, 50001 are removed.
    // Indexes then shift, hence FindLatest.
    if (FLines.size() > MaxJournalLines) {
        FLines.remove(0, FLines.size() - MaxJournalLines / 2);
        FFlushed = FLines.size();
        FindLatest();
    }
    return out;
}

QByteArray TPrintJournal::TapeText(const QByteArray& stored)
{
    QByteArray out;
    // The stored text is comma-joined lines as TakeTape hands them out, so brackets make it an
    // array. Text that does not parse yields an empty array and an empty tape.
    for (const QJsonValue& json : QJsonDocument::fromJson('[' + stored + ']').array()) {
        const TJournalLine line = LineFromJson(json.toArray());
        switch (line.Kind) {
        case TJournalLine::TKind::Text:
            out += line.Text.toUtf8() + '\n';
            break;
        case TJournalLine::TKind::Feed:
            out += QByteArray(line.Count, '\n');
            break;
        case TJournalLine::TKind::Raster:
            // A raster row repeated many times is drawn as at most eight text lines.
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
    return out;
}

bool TLatestLines::AddEarlier(const QByteArray& stored)
{
    QJsonParseError error;
    // Returns false if the row does not parse or any element of it is not an array.
    const QJsonDocument document = QJsonDocument::fromJson('[' + stored + ']', &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    const QJsonArray row = document.array();
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (!row[i].isArray())
            return false;
        const TJournalLine line = LineFromJson(row[i].toArray());
        FBytes += PrintBytes(line);
        // The line after a cut, here or in a later row, begins the last document.
        if (line.Kind == TJournalLine::TKind::Cut && (i + 1 < row.size() || FCount > 0))
            FStartFound = true;
    }
    FCount += row.size();
    // Rows come newest first, so each earlier row goes in front. FCount then counts the lines of
    // every row added so far.
    FRows.prepend(row);
    return true;
}

QJsonArray TLatestLines::Lines() const
{
    QJsonArray lines;
    // Joins the rows in printing order into one array of line arrays.
    for (const QJsonArray& row : FRows)
        for (const QJsonValue& line : row)
            lines.append(line);
    return lines;
}

} // namespace emulator
