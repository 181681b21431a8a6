// The service pages as an engineer uses them in the main window, in Russian and in English.
#include "bench/fmuMain.h"
#include "bench/pages/device/fmuReadDump.h"
#include "common/LangUtils.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace bench;
using namespace benchtest;

namespace {

void CheckDumpBlockLines()
{
    SetLanguage(LanguageOfThisRun());
    TfmMain window;
    window.show();
    ShowPageOf<TfmReadDump>(window);
    auto* page = window.Pages().PageByClass<TfmReadDump>();
    page->findChild<QComboBox*>(QStringLiteral("cbDeviceCode"))->setCurrentIndex(4);
    page->findChild<QAbstractButton*>(QStringLiteral("btnDampRequest"))->click();
    page->findChild<QAbstractButton*>(QStringLiteral("btnGetData"))->click();
    QCoreApplication::processEvents();

    auto* memo = page->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(memo->document()->lineCount(), 2) << "a line of 16 bytes is not wrapped";
    for (const QString& line : lines)
        EXPECT_LE(memo->fontMetrics().horizontalAdvance(line), memo->viewport()->width()) << line.toStdString();
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(page->findChild<QAbstractButton*>(QStringLiteral("btnStop"))->isEnabled())
        << "there is no download to stop";
}

} // namespace

class WalkService : public BenchTest {};

// A block read by hand shows its lines of 16 bytes whole, one line each, and leaves no download
// to stop.
TEST_F(WalkService, DumpBlockLinesAreShownWholeInEitherLanguage)
{
    if (!LanguageOfThisRun().isEmpty()) {
        CheckDumpBlockLines();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}
