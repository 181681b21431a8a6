/*
 * Keeps what the device printed as a list of journal lines and appends the part not yet written to
 * a tape file. PrintText, Feed and Cut each append one line; FlushToTape writes the lines from
 * FFlushed onward as text, runs of newlines or dashed cut markers, then moves FFlushed to the end.
 * Past MaxJournalLines the list is cut to its newest half. Clear empties the list and rewinds
 * FFlushed.
 */
#include "emulator/PrintJournal.h"

#include "platform/UserFiles.h"

#include <QFile>
#include <QFileInfo>

namespace emulator {

// The journal of a long-running process is kept to a window; the tape file holds everything.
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
    // Full cuts store 1 and partial cuts 0, the values FlushToTape reads back to choose the marker
    // length.
    line.Count = partial ? 0 : 1;
    FLines.append(line);
}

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

void TPrintJournal::FlushToTape(const QString& tapePath)
{
    // Nothing is written when no line is new, the path is empty or its directory can't be made.
    if (FFlushed < FLines.size() && !tapePath.isEmpty()
        && platform::MakePrivateDirs(QFileInfo(tapePath).absolutePath())) {
        QFile tape(tapePath);
        if (tape.open(QIODevice::Append | QIODevice::Text)) {
            QByteArray out;
            for (qsizetype i = FFlushed; i < FLines.size(); ++i) {
                const auto& line = FLines[i];
                switch (line.Kind) {
                case TJournalLine::TKind::Text:
                    out += line.Text.toUtf8() + '\n';
                    break;
                case TJournalLine::TKind::Feed:
                    // A feed of Count lines becomes that many empty lines on the tape.
                    out += QByteArray(line.Count, '\n');
                    break;
                case TJournalLine::TKind::Cut:
                    // A full cut prints the long dashed line, a partial cut the short one.
                    out += line.Count ? "- - - - - - - - - - - - - - - - - - - - - - - -\n"
                                      : "- - - - - - - - - - - -\n";
                    break;
                }
            }
            tape.write(out);
        }
    }
    // The mark moves to the end even when the file couldn't be opened, so those lines are not
    // offered to a later flush.
    FFlushed = FLines.size();
    if (FLines.size() > MaxJournalLines) {
        // Keeps the newest half: at 100001 lines, 50001 are removed and 50000 stay, all already
        // flushed.
        FLines.remove(0, FLines.size() - MaxJournalLines / 2);
        FFlushed = FLines.size();
    }
}

} // namespace emulator
