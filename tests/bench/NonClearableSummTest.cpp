/*
 * Tests the non-clearable sums page in two ways. The first test calls the line formatter directly
 * with sixteen made-up sums. The page tests run real receipts through the virtual KKT, press the
 * page's buttons and read back the memo. Emulator().ScriptResults makes chosen calls fail, to show
 * what the page prints when a read goes wrong.
 */
#include "bench/pages/device/fmuNonClearableSumm.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace bench;
namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TFNMembers>(); }
} // namespace

TEST(NonClearableSummLines, SixteenTypesWithTheirTotalOrFourCorrections)
{
    std::array<qint64, 16> summs{};
    for (int i = 0; i < 16; ++i)
        summs[i] = (i + 1) * 10000 + 50; // 1.005 … 16.005 roubles
    // Sums carry four decimal places and print rounded to two. For example, 10050 prints as 1.01,
    // and the total of 1360800 prints as 136.08.
    QStringList lines = NonClearableSummExLines(2, summs);
    ASSERT_EQ(lines.size(), 1 + 16 + 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("Необн. суммы возврата прихода:"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Summ1 : 1.01"));
    EXPECT_EQ(lines.at(16), QStringLiteral("Summ16: 16.01"));
    EXPECT_EQ(lines.at(17), QString(25, '-'));
    EXPECT_EQ(lines.at(18), QStringLiteral("Total : 136.08"));

    // For this type only the first four sums are printed, each as a named correction, with no
    // separator or total.
    lines = NonClearableSummExLines(5, summs);
    EXPECT_EQ(lines,
        (QStringList{"Необн. суммы коррекции:", "Коррекция прихода         : 1.01", "Коррекция возврата прихода: 2.01",
            "Коррекция расхода         : 3.01", "Коррекция возврата расхода: 4.01"}));
    // A type number with no known name still yields a header, just with an empty name.
    EXPECT_EQ(NonClearableSummExLines(9, summs).first(), QStringLiteral("Необн. суммы :"));
}

using NonClearableSummPage = PageFixture<TfmNonClearableSumm>;

TEST_F(NonClearableSummPage, BasicSumsFollowTheReceipts)
{
    Driver().CheckType = 0;
    ASSERT_EQ(Driver().OpenCheck(), 0);
    // The price is in the same four-decimal units: 123400 × 2 = 246800, which the memo shows as
    // 24.68.
    Driver().Price = 123400;
    Driver().Quantity = 2;
    ASSERT_EQ(Driver().Sale(), 0);
    Driver().Summ1 = 246800;
    ASSERT_EQ(Driver().CloseCheck(), 0);

    Press("btnFNGetNonClearableSumm");
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("Приход: 24.68"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Возврат прихода: 0.00"));

    // Scripting result 2 makes the read fail. The page then leaves the memo empty instead of
    // showing stale sums.
    Emulator().ScriptResults("FNGetNonClearableSumm", QVector<int>{2});
    Press("btnFNGetNonClearableSumm");
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo")->toPlainText().isEmpty());
}

TEST_F(NonClearableSummPage, ExtendedSumsByPaymentTypeAndTheRunOverAllSigns)
{
    // A sale paid 10 in cash and 5 by card, and a purchase return of 7 in cash.
    Driver().CheckType = 0;
    ASSERT_EQ(Driver().OpenCheck(), 0);
    Driver().Price = 150000;
    Driver().Quantity = 1;
    ASSERT_EQ(Driver().Sale(), 0);
    Driver().Summ1 = 100000;
    Driver().Summ2 = 50000;
    ASSERT_EQ(Driver().CloseCheck(), 0);
    Driver().CheckType = 3;
    ASSERT_EQ(Driver().OpenCheck(), 0);
    Driver().Price = 70000;
    ASSERT_EQ(Driver().ReturnBuy(), 0);
    Driver().Summ1 = 70000;
    Driver().Summ2 = 0;
    ASSERT_EQ(Driver().CloseCheck(), 0);

    Press("btnFNGetNonClearableSummEx");
    QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines.at(0), QStringLiteral("Необн. суммы прихода:"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Summ1 : 10.00"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Summ2 : 5.00"));
    EXPECT_EQ(lines.at(18), QStringLiteral("Total : 15.00"));

    Press("btnReadAllNonClearableSumm");
    lines = MemoLines();
    // Each of the four receipt types gives a 20-line block. The fourth block holds the 7.00 return
    // of expense.
    ASSERT_EQ(lines.size(), 4 * 20);
    EXPECT_EQ(lines.at(3 * 20), QStringLiteral("Необн. суммы возврата расхода:"));
    EXPECT_EQ(lines.at(3 * 20 + 18), QStringLiteral("Total : 7.00"));

    // The third read fails, so the run keeps only the first two blocks and stops after the second
    // block's closing separator.
    Emulator().ScriptResults("FNGetNonClearableSummEx", QVector<int>{0, 0, 2});
    Press("btnReadAllNonClearableSumm");
    lines = MemoLines();
    ASSERT_EQ(lines.size(), 2 * 20);
    EXPECT_EQ(lines.last(), QString(25, '-'));

    // A correction of expense (sign 3) of 2.50 is counted apart from the receipts.
    ASSERT_EQ(Driver().FNBeginCorrectionReceipt(), 0);
    Driver().CheckType = 3;
    Driver().Summ1 = 25000;
    ASSERT_EQ(Driver().FNBuildCorrectionReceipt(), 0);
    // Index 4 picks the correction sums, which a correction receipt fills apart from ordinary
    // receipts.
    Find<QComboBox>("cbCheckType")->setCurrentIndex(4);
    Press("btnFNGetNonClearableSummEx");
    EXPECT_EQ(MemoLines(),
        (QStringList{"Необн. суммы коррекции:", "Коррекция прихода         : 0.00", "Коррекция возврата прихода: 0.00",
            "Коррекция расхода         : 2.50", "Коррекция возврата расхода: 0.00"}));
}
