#pragma once
// What the virtual device printed: text lines with their font, paper feeds and cuts, in order.
// Tests read it back; a person reads the tape file the device appends it to.
#include <QString>
#include <QVector>

namespace emulator {

struct TJournalLine {
    enum class TKind { Text, Feed, Cut };
    TKind Kind = TKind::Text;
    int Font = 1;   // text lines
    QString Text;   // text lines
    int Count = 1;  // feeds: lines fed; cuts: 1 full, 0 partial
};

class TPrintJournal {
public:
    void PrintText(const QString& text, int font = 1);
    void Feed(int lines);
    void Cut(bool partial);

    const QVector<TJournalLine>& Lines() const { return FLines; }
    // The text lines only, in order.
    QStringList Texts() const;
    void Clear();

    // Appends the lines printed since the last flush to the tape file (the printed form).
    void FlushToTape(const QString& tapePath);

private:
    QVector<TJournalLine> FLines;
    qsizetype FFlushed = 0;
};

} // namespace emulator
