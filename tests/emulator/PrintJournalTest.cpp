// The journal keeps its latest lines and their stored form as lines are added: at every step they
// are what a journal given the same lines at once makes of them, and the start of the form the
// store last took stays as it was until the latest lines begin elsewhere.
#include "emulator/model/PrintJournal.h"

#include <gtest/gtest.h>

#include <functional>

using emulator::TPrintJournal;

TEST(PrintJournalTest, TheLatestLinesFollowEachLineAsIfTheyWereTakenAtOnce)
{
    const QByteArray halfTheRoom(TPrintJournal::LatestBytes / 2, '\xff');
    const struct {
        const char* What;
        std::function<void(TPrintJournal&)> Print;
        bool StartKept;
    } steps[] = {
        {"a first line", [](TPrintJournal& j) { j.PrintText(QStringLiteral("первая строка")); }, true},
        {"a feed", [](TPrintJournal& j) { j.Feed(2); }, true},
        {"the cut that ends the document", [](TPrintJournal& j) { j.Cut(false); }, true},
        {"the next document's line", [](TPrintJournal& j) { j.PrintText(QStringLiteral("следующий")); }, false},
        {"a row of half the room", [&](TPrintJournal& j) { j.PrintRaster(halfTheRoom); }, true},
        {"another, the first lines left out", [&](TPrintJournal& j) { j.PrintRaster(halfTheRoom); }, false},
        {"a line after it", [](TPrintJournal& j) { j.PrintText(QStringLiteral("после")); }, true},
        {"the journal cleared", [](TPrintJournal& j) { j.Clear(); }, false},
        {"a line of a cleared one", [](TPrintJournal& j) { j.PrintText(QStringLiteral("снова")); }, true},
    };
    TPrintJournal journal;
    QVector<std::function<void(TPrintJournal&)>> printed;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        journal.KeepStored();
        const QByteArray kept = journal.ToJsonText();
        step.Print(journal);
        printed.append(step.Print);
        TPrintJournal atOnce;
        for (const auto& print : printed)
            print(atOnce);
        const QByteArray now = journal.ToJsonText();
        EXPECT_EQ(now, atOnce.ToJsonText());
        EXPECT_EQ(journal.Latest().size(), atOnce.Latest().size());
        const qsizetype unchanged = journal.Unchanged();
        EXPECT_EQ(unchanged > 0, step.StartKept);
        EXPECT_LE(unchanged, kept.size());
        EXPECT_EQ(now.left(unchanged), kept.left(unchanged));
    }
}
