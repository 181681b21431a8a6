#pragma once
// What the virtual device printed: text lines with their font, paper feeds and cuts, raster
// lines and barcodes, in order. Tests read it back; the store keeps each command's lines as the
// device's tape, its printed form drawn from them, and reads the latest lines back from it, from
// which the properties dialog draws its picture in whichever process printed them.
#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QVector>
#include <utility>

namespace emulator {

class TJsonText;

// The barcodes the device prints, whoever builds them.
enum class TSymbology {
    EAN13,
    EAN8,
    UPCA,
    UPCE,
    Code128A,
    Code128B,
    Code128C,
    Code128,
    Code39,
    Code93,
    ITF14,
    ITF,
    Codabar,
    Code32,
    GS1Omni,
    GS1Truncated,
    GS1Limited,
    GS1Expanded,
    GS1Stacked,
    GS1StackedOmni,
    GS1ExpandedStacked,
    PDF417,
    DataMatrix,
    Aztec,
    QR
};
QString SymbologyName(TSymbology symbology);

// A barcode as printed: its data and the parameters it was printed with.
struct TBarcodePrint {
    TSymbology Symbology = TSymbology::EAN13;
    QByteArray Data;
    int ModuleWidth = 2; // dots per module (bar width, or the 2D code's dot size)
    int Height = 100; // dots, 1D codes
    int Alignment = 0; // 0 centre, 1 left, 2 right
    int TextPosition = 0; // 1D: 0 none, 1 below, 2 above, 3 both
    int Parameters[5] = {0, 0, 0, 0, 0}; // 2D codes: as sent
};

struct TJournalLine {
    enum class TKind { Text, Feed, Cut, Raster, Barcode };
    TKind Kind = TKind::Text;
    int Font = 1; // text lines
    QString Text; // text lines
    int Count = 1; // feeds: lines fed; cuts: 1 full, 0 partial; raster: times the row is printed
    QByteArray Raster; // raster: one row of dots, the leftmost dot in bit 0 of the first byte
    TBarcodePrint Barcode;
};

class TPrintJournal {
public:
    void PrintText(const QString& text, int font = 1);
    void Feed(int lines);
    void Cut(bool partial);
    void PrintRaster(const QByteArray& row, int count = 1);
    void PrintBarcode(const TBarcodePrint& barcode);

    const QVector<TJournalLine>& Lines() const { return FLines; }
    // The text lines only, in order.
    QStringList Texts() const;
    void Clear();

    // The latest lines, as the tape's picture shows them: from the start of the last document,
    // within LatestBytes of print (a tall picture is many raster lines). Stored with every command
    // that prints, so no more than that.
    static constexpr qsizetype LatestBytes = 256 * 1024;
    QVector<TJournalLine> Latest() const;
    // The latest lines for the device's stored state, and back: the lines read are on the stored
    // tape already. A value out of its range reads as a default, so the state read back differs
    // from the stored one there.
    QJsonArray ToJson() const;
    // The text of ToJson, written straight from the lines.
    QByteArray ToJsonText() const;
    // The same text as the next value of a text being written.
    void WriteJson(TJsonText& text) const;
    // The lines read are the latest of those given.
    void FromJson(const QJsonValue& json);
    // Whether the stored state holds the lines: a state of an earlier build has none (FromJson of
    // an undefined value) until the device prints or is reset.
    bool Stored() const { return FStored; }

    // The bytes at the start of ToJsonText that are as they were at the last KeepStored, when the
    // store last wrote or read it: a line added to the document changes only the end. None once
    // the latest lines begin elsewhere, or were read, cleared or trimmed since.
    qsizetype Unchanged() const;
    void KeepStored();

    // The lines since the last take, for the tape: in their stored form, the items of ToJsonText's
    // array, empty for none.
    QByteArray TakeTape();
    bool HasUntaken() const { return FFlushed < FLines.size(); }
    // Whether the journal was cleared since the last take: the lines the tape holds are then none
    // of the latest.
    bool TakeCleared() { return std::exchange(FCleared, false); }
    // The printed form of lines in their stored form, as the text tape shows them; empty for lines
    // that do not read.
    static QByteArray TapeText(const QByteArray& stored);

private:
    void Append(const TJournalLine& line);
    // Takes the line at the index, the last one taken, into the latest lines.
    void TakeIntoLatest(qsizetype index);
    // The latest lines found again from the first line, and their stored form made anew: after
    // the lines were read, cleared or trimmed.
    void FindLatest();
    // The stored form of the latest lines brought up to them.
    void Encode() const;

    QVector<TJournalLine> FLines;
    qsizetype FFlushed = 0;
    bool FStored = true;
    bool FCleared = false;
    // The latest lines' first index and their print, kept as lines are added: a line added to a
    // long document does not walk the document again.
    qsizetype FLatestStart = 0;
    qsizetype FLatestBytes = 0;
    // The stored form of FEncodedCount lines from FEncodedStart, each line encoded once: a line
    // added to a long document costs its own encoding, not the document's.
    mutable QByteArray FEncoded;
    mutable qsizetype FEncodedStart = 0;
    mutable qsizetype FEncodedCount = 0;
    // How often the stored form was begun anew, and its count then and its size at KeepStored
    // (-1: nothing kept).
    mutable quint64 FEncodedBegun = 0;
    quint64 FKeptBegun = 0;
    qsizetype FKeptBytes = -1;
};

// The latest lines gathered back from the tape's rows of lines in their stored form (the takes of
// TPrintJournal::TakeTape), the newest row first.
class TLatestLines {
public:
    // The row before those added; false when it is no list of lines.
    bool AddEarlier(const QByteArray& stored);
    // Whether the rows added hold the latest lines whole: they hold the start of the last document
    // (a cut that a line follows), or more print than the latest lines keep.
    bool Whole() const { return FStartFound || FBytes > TPrintJournal::LatestBytes; }
    // The lines of the rows added, in order: TPrintJournal::FromJson takes the latest of them.
    QJsonArray Lines() const;

private:
    QVector<QJsonArray> FRows;
    qsizetype FBytes = 0;
    qsizetype FCount = 0;
    bool FStartFound = false;
};

} // namespace emulator
