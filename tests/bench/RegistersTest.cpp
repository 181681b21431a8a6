/*
 * Checks the register pages: how operation register lines pair a low and a high half into one
 * counter, and how the operation, cash, extended cash and single-register pages fill their memo or
 * fields. Lists are read one register at a time. Scripted result codes end them early, where code
 * 51 ends the operation list quietly while the cash list ends with an error line. A stop queued on
 * the event loop interrupts the extended list. SellOnce puts a cash sale into the registers before
 * pages read them.
 */
#include "bench/pages/device/fmuCashTotalizer.h"
#include "bench/pages/device/fmuTotalizers.h"
#include "bench/pages/device/fmuWorkTotalizer.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

using namespace bench;
namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TReceiptsMembers, driver::TPrintingMembers,
        driver::TFNMembers>();
}
} // namespace

// The pairs depend on capFN: with it 185/186, 196/197 and 198/199, without it 185/186, 195/196 and
// 197/198.
TEST(OperationRegisterLines, TheHighHalfOfAPairShowsTheWholeCounter)
{
    const struct {
        bool capFN;
        int low;
        int high;
        int lowValue;
        int highValue;
        int total;
    } cases[] = {
        {true, 185, 186, 5, 1, 65541},
        {false, 185, 186, 5, 1, 65541},
        {true, 196, 197, -1, 0, 65535},
        {false, 195, 196, 7, 32768, static_cast<int>(0x80000007u)},
        {true, 198, 199, 0, 2, 131072},
        {false, 197, 198, 1, 1, 65537},
    };
    for (const auto& c : cases) {
        // A fresh writer for each case, since the total comes from the low half it saw before the
        // high half.
        TOperationRegisterLines lines;
        const QString low = lines.Line(c.low, QStringLiteral("Низ"), c.lowValue, c.capFN);
        // The name is padded to 50 on the right, after the register number.
        EXPECT_EQ(low, QStringLiteral(" %1.%2 : %3").arg(c.low).arg(QStringLiteral("Низ"), -50).arg(c.lowValue));
        const QString high = lines.Line(c.high, QStringLiteral("Верх"), c.highValue, c.capFN);
        EXPECT_TRUE(high.endsWith(QStringLiteral(" : %1 (Total: %2)").arg(c.highValue).arg(c.total)))
            << high.toStdString();
    }
    // Off its pairs a register is an ordinary line: 197 on a model with a fiscal storage is a high
    // half, without one it is a low half.
    TOperationRegisterLines lines;
    EXPECT_FALSE(lines.Line(199, "x", 1, false).contains("Total"));
    EXPECT_FALSE(lines.Line(197, "x", 1, false).contains("Total"));
    EXPECT_TRUE(lines.Line(198, "x", 1, false).contains("Total"));
}

class RegisterPages : public PageTest {
protected:
    // Presses a page button and returns its memo split into lines.
    static QStringList Run(const QWidget& page, const char* button)
    {
        Press(&page, button);
        return MemoLines(&page);
    }
    // A sale of 12.34 closed in cash, so the registers hold something.
    void SellOnce()
    {
        Driver().CheckType = 0;
        ASSERT_EQ(Driver().OpenCheck(), 0);
        Driver().Price = 123400;
        Driver().Quantity = 1;
        Driver().Department = 1;
        ASSERT_EQ(Driver().Sale(), 0);
        Driver().Summ1 = 123400;
        ASSERT_EQ(Driver().CloseCheck(), 0);
    }
};

TEST_F(RegisterPages, OperationListEndsQuietlyOnCode51AndWithTheErrorOtherwise)
{
    TfmWorkTotalizer page;
    QStringList lines = Run(page, "btnReadAll");
    // Three header lines, then one line for each register 0..255.
    ASSERT_EQ(lines.size(), 3 + 256);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"", " ОПЕРАЦИОННЫЕ РЕГИСТРЫ:", ' ' + QString(54, '-')}));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral(" 255.")));

    // Code 51 after 100 good reads ends the list at register 99 with no error line.
    Emulator().ScriptResults("GetOperationReg", QVector<int>(100, 0) << 51);
    lines = Run(page, "btnReadAll");
    ASSERT_EQ(lines.size(), 3 + 100);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("  99.")));

    // Any other code adds an error line with the code and its description after the last good
    // register.
    Emulator().ScriptResults("GetOperationReg", QVector<int>(5, 0) << 2);
    lines = Run(page, "btnReadAll");
    ASSERT_EQ(lines.size(), 3 + 5 + 1);
    EXPECT_EQ(lines.last(), QStringLiteral("<Прервано в результате ошибки: 2 %1>").arg(Driver().ResultCodeDescription));
    EXPECT_TRUE(Find<QPushButton>(&page, "btnReadAll")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(&page, "btnStop")->isEnabled());
}

TEST_F(RegisterPages, TheFiscalDocumentCounterFollowsTheStorage)
{
    SellOnce();
    SellOnce();
    TfmWorkTotalizer page;
    const QStringList lines = Run(page, "btnReadAll");
    ASSERT_EQ(Driver().FNGetStatus(), 0);
    EXPECT_TRUE(
        lines.at(3 + 197).endsWith(QStringLiteral(" (Total: %1)").arg(static_cast<int>(Driver().DocumentNumber))))
        << lines.at(3 + 197).toStdString();
    EXPECT_TRUE(lines.at(3 + 199).contains(QStringLiteral("(Total: 2)"))) << lines.at(3 + 199).toStdString();
}

TEST_F(RegisterPages, CashListShowsTheReceiptsAmountsAndEndsOnAnyError)
{
    SellOnce();
    TfmCashTotalizer page;
    QStringList lines = Run(page, "btnReadAll");
    ASSERT_EQ(lines.size(), 3 + 256);
    Driver().RegisterNumber = 0;
    ASSERT_EQ(Driver().GetCashReg(), 0);
    // Register 0 holds the 12.34 of the sale, with its name padded to 56.
    EXPECT_EQ(lines.at(3),
        QStringLiteral("   0.%1 : %2").arg(QString(Driver().NameCashReg), -56).arg(Driver().AmountToStr(123400)));

    // Unlike the operation list, code 51 here ends the list with an error line after register 199.
    Emulator().ScriptResults("GetCashReg", QVector<int>(200, 0) << 51);
    lines = Run(page, "btnReadAll");
    ASSERT_EQ(lines.size(), 3 + 200 + 1);
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral(" 199.")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("<Прервано в результате ошибки: 51 ")));
}

TEST_F(RegisterPages, ExtendedListWritesCountsAsWholeNumbersAndStops)
{
    SellOnce();
    TfmCashTotalizer page;
    QStringList lines = Run(page, "btnReadExCashReg");
    ASSERT_EQ(lines.size(), 3 + 395);
    EXPECT_EQ(lines.at(1), QStringLiteral(" ДЕНЕЖНЫЕ РЕГИСТРЫ (К):"));
    // This register is written as a whole number, while 4231 is written as an amount.
    EXPECT_TRUE(lines.at(3 + 4228 - 4096).endsWith(QStringLiteral(" : 1"))) << lines.at(3 + 4228 - 4096).toStdString();
    EXPECT_TRUE(lines.at(3 + 4231 - 4096).endsWith(QStringLiteral(" : ") + Driver().AmountToStr(0)));

    // Queued on the event loop, so Stop is clicked while the list is being read.
    QTimer::singleShot(0, Find<QPushButton>(&page, "btnStop"), &QPushButton::click);
    lines = Run(page, "btnReadExCashReg");
    EXPECT_EQ(lines.last(), QStringLiteral("<Прервано пользователем>"));
    EXPECT_LT(lines.size(), 3 + 395);
    EXPECT_FALSE(Find<QPushButton>(&page, "btnStop")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(&page, "btnReadExCashReg")->isEnabled());
}

TEST_F(RegisterPages, SingleRegisterShowsNameAndContentsOrClearsBoth)
{
    SellOnce();
    TfmTotalizers page;
    auto* number = Find<QSpinBox>(&page, "seRegisterNumber");
    auto* name = Find<QLineEdit>(&page, "edtRegName");
    auto* content = Find<QLineEdit>(&page, "edtRegContent");
    number->setValue(0);
    Press(&page, "btnGetCashReg");
    EXPECT_EQ(content->text(), Driver().AmountToStr(123400));
    EXPECT_FALSE(name->text().isEmpty());
    number->setValue(144); // sale receipts of the shift, a count shown as an amount
    Press(&page, "btnGetOperationReg");
    EXPECT_EQ(content->text(), Driver().AmountToStr(10000));
    // One past the 395 extended registers the list reads, so the read fails and both fields are
    // cleared.
    number->setValue(4096 + 395);
    Press(&page, "btnGetCashRegEx");
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(content->text().isEmpty());
}
