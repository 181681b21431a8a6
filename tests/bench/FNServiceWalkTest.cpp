/*
 * Checks the FN data page's document list in the main window. Documents are made through the
 * driver, the range dialog opened by the update button is answered from a queued timer, and the
 * test waits until the update ends before measuring each column but the last against the width of
 * every text in it. Run without a chosen language, the test reruns itself once per language.
 */
#include "bench/fmuMain.h"
#include "bench/pages/fiscal/fmuFNData.h"
#include "bench/pages/fiscal/fmuSelectFNDocumentRange.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace bench;
using namespace benchtest;
namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers, driver::TFNMembers>(); }

// A calculation-state report, whose type name is the longest, and a shift with a receipt; the
// last document number.
int MakeDocuments()
{
    // EXPECT rather than ASSERT, so a failed step is reported and a document number is still
    // returned.
    EXPECT_EQ(Driver().FNBeginCalculationStateReport(), 0);
    EXPECT_EQ(Driver().FNBuildCalculationStateReport(), 0);
    EXPECT_EQ(Driver().OpenSession(), 0);
    Driver().CheckType = 1;
    Driver().Price = 10 * 10000;
    Driver().Quantity = 1;
    Driver().Tax1 = 1;
    Driver().StringForPrinting = QStringLiteral("Товар");
    EXPECT_EQ(Driver().FNOperation(), 0);
    Driver().Summ1 = 10 * 10000;
    Driver().TaxType = 1;
    EXPECT_EQ(Driver().FNCloseCheckEx(), 0);
    EXPECT_EQ(Driver().FNGetStatus(), 0);
    return Driver().DocumentNumber;
}

void CheckDocumentListColumns()
{
    // Set before the window is created, so its texts come out in this run's language.
    SetLanguage(LanguageOfThisRun());
    TfmMain window;
    window.show();
    auto* page = ShowPageOf<TfmFNData>(window);
    ASSERT_NE(page, nullptr);

    const int last = MakeDocuments();
    // Queued before the click, since the click opens the range dialog modally; the dialog's event
    // loop runs this timer, which asks for documents 1 to last and accepts. The ASSERT inside
    // returns only from the lambda.
    QTimer::singleShot(0, [last] {
        auto* dialog = qobject_cast<TfmSelectFNDocumentRange*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->udLastDocumentNumber->setValue(last);
        dialog->udFirstDocumentNumber->setValue(1);
        dialog->accept();
    });
    auto* update = page->findChild<QPushButton*>(QStringLiteral("btnUpdateDocuments"));
    update->click();
    QElapsedTimer timer;
    timer.start();
    // Polls every 2 ms, for at most 10 seconds, until the button shows its translated caption
    // again.
    while (update->text() != GetRes("Обновить список") && timer.elapsed() < 10000)
        QTest::qWait(2);

    auto* list = page->findChild<QTreeWidget*>(QStringLiteral("lvDocuments"));
    // One row for each document from 1 to last.
    ASSERT_EQ(list->topLevelItemCount(), last);
    // Room a column needs beyond its text: the focus frame margin plus one, on both sides; a
    // margin of 2 gives 6 pixels.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // The last column is skipped since it takes the rest of the width.
    for (int column = 0; column < list->columnCount() - 1; ++column)
        for (int row = 0; row < last; ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            EXPECT_GE(list->columnWidth(column), list->fontMetrics().horizontalAdvance(text) + margins)
                << "column " << column << ": " << text.toStdString();
        }
}

} // namespace

class FNServiceWalk : public BenchTest {};

// The columns of the FN document list before the last, which takes the rest, show their texts
// whole: the date, and the longest type names.
TEST_F(FNServiceWalk, DocumentListShowsItsColumnsWholeInEitherLanguage)
{
    // With a language chosen for this run the check runs once; otherwise the test is rerun for
    // Russian and for English through RunTestInLanguage.
    if (!LanguageOfThisRun().isEmpty()) {
        CheckDocumentListColumns();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}
