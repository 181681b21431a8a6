// A shift as an engineer runs it in the main window: what one page sends, the next reads back.
#include "bench/fmuMain.h"
#include "bench/pages/device/fmuCashTotalizer.h"
#include "bench/pages/device/fmuNonClearableSumm.h"
#include "bench/pages/device/fmuReceipt.h"
#include "bench/pages/device/fmuReports.h"
#include "tests/bench/BenchFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace bench;

// Each test gets its own main window, created after the base fixture's set-up and deleted before
// the base fixture's tear-down, so the window never outlives the state BenchTest prepares.
class WalkReceipts : public BenchTest {
protected:
    void SetUp() override
    {
        BenchTest::SetUp();
        window = new TfmMain;
        window->show();
        // Events are processed once so the shown window and its pages are built before the first
        // press.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        delete window;
        BenchTest::TearDown();
    }

    // Pages are looked up by their class in the main window, not by the tab that happens to be
    // showing.
    template <class TPageClass> TPageClass* Page() const { return window->Pages().PageByClass<TPageClass>(); }
    // Presses the button and returns what the result panel shows.
    QString Press(QWidget* page, const char* button) const
    {
        // The result field is not cleared before the click, so a button that leaves it untouched
        // returns the previous press's text.
        page->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        QCoreApplication::processEvents();
        return window->findChild<QWidget*>("pnlInfo")->findChild<QLineEdit*>("edtResult")->text();
    }
    // Returns the first line of the page's first plain-text field that starts with the prefix once
    // trimmed, or an empty string if no line does.
    static QString MemoLine(QWidget* page, const QString& start)
    {
        for (const QString& line : page->findChild<QPlainTextEdit*>()->toPlainText().split('\n')) {
            if (line.trimmed().startsWith(start))
                return line.trimmed();
        }
        return {};
    }

    TfmMain* window = nullptr;
};

TEST_F(WalkReceipts, ASaleClosedWithCashIsReadBackOnTheRegisterPages)
{
    const QString ok = QStringLiteral("(0) Ошибок нет");
    ASSERT_EQ(Press(Page<TfmReports>(), "btnOpenSession"), ok);
    auto* receipt = Page<TfmReceipt>();
    ASSERT_EQ(Press(receipt, "btnSale"), ok);
    receipt->findChild<QLineEdit*>("edtSumm1")->setText(QStringLiteral("150"));
    ASSERT_EQ(Press(receipt, "btnCloseCheck"), ok);
    // The sale's sum, read back as 100.00 below, leaves 150 − 100 = 50.00 change.
    EXPECT_EQ(receipt->findChild<QLineEdit*>("edtChange")->text(), QStringLiteral("50.00"));

    auto* sums = Page<TfmNonClearableSumm>();
    ASSERT_EQ(Press(sums, "btnFNGetNonClearableSumm"), ok);
    EXPECT_EQ(MemoLine(sums, QStringLiteral("Приход:")), QStringLiteral("Приход: 100.00"));

    auto* cash = Page<TfmCashTotalizer>();
    ASSERT_EQ(Press(cash, "btnReadAll"), ok);
    // Each of the cash registers 0, 241 and 249 must hold the 100.00 of the one sale.
    for (const char* reg : {"0.", "241.", "249."})
        EXPECT_TRUE(MemoLine(cash, QString::fromLatin1(reg)).endsWith(QStringLiteral(": 100.00"))) << reg;

    // The shift opened at the start is closed with a cleaning report, so it does not stay open
    // after the test.
    EXPECT_EQ(Press(Page<TfmReports>(), "btnPrintReportWithCleaning"), ok);
}
