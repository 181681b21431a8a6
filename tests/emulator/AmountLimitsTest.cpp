// Amounts on the device: nothing past the limit gets in, and no total or register passes it.
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"

#include "common/BinUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/frontends/DeviceFrontEnd.h"

#include <cmath>
#include <functional>
#include <limits>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers, driver::TResultMembers, driver::TSettingsMembers>;
using TKKT = VirtualKKTTest::TKKT;

using namespace emulator;

namespace {

// The extremes of qint64, so rounding and the amount checks are tried where arithmetic could
// overflow.
constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 Int64Min = std::numeric_limits<qint64>::min();

} // namespace

// RoundToKopecks goes to a multiple of 100, half away from zero, and stays inside qint64. Int64Max
// ends in 807, so it rounds down to Int64Max - 7. Int64Max - 8 ends in 799 and rounds up to that
// same value. Int64Min ends in 808 and goes to Int64Min + 8. Int64Min + 58 ends in 750, the half,
// and goes away from zero to that same value. Int64Min + 108 is already a multiple of 100.
TEST(RoundToKopecks, RoundsHalfAwayFromZeroOverTheWholeRange)
{
    const struct {
        qint64 Value, Rounded;
    } cases[] = {
        {49, 0},
        {50, 100},
        {-50, -100},
        {-49, 0},
        {Int64Max, Int64Max - 7},
        {Int64Max - 8, Int64Max - 7},
        {Int64Min, Int64Min + 8},
        {Int64Min + 58, Int64Min + 8},
        {Int64Min + 108, Int64Min + 108},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToKopecks(c.Value), c.Rounded) << c.Value;
}

class AmountLimitsTest : public VirtualKKTTest {
protected:
    // Every test starts with password 30, department 1, quantity 1 and no text to print.
    void SetUp() override
    {
        VirtualKKTTest::SetUp();
        kkt->Password = 30;
        kkt->Department = 1;
        kkt->Quantity = 1;
        kkt->StringForPrinting = QString();
    }

    // Returns the device's result code for the item; the quantity is a double, so fractional
    // quantities can be sold.
    int Sale(qint64 price, double quantity = 1)
    {
        kkt->Price = price;
        kkt->Quantity = quantity;
        return kkt->Sale();
    }

    // Pays cash through Summ1 and returns CloseCheck's result code.
    int Close(qint64 cash)
    {
        kkt->Summ1 = cash;
        return kkt->CloseCheck();
    }
};

TEST_F(AmountLimitsTest, AmountsPastTheLimitAreRefusedAndLeaveTheRegistersAsTheyWere)
{
    const struct {
        const char* What;
        std::function<int(TKKT&)> Before; // leaves the device ready for the step
        std::function<int(TKKT&)> Step;
    } cases[] = {
        {"cash in of INT64_MIN", nullptr,
            [](auto& k) {
                // INT64_MIN must be refused outright; the check below that the drawer never goes
                // negative would catch it being taken in.
                k.Summ1 = Int64Min;
                return k.CashIncome();
            }},
        {"cash in of INT64_MAX", nullptr,
            [](auto& k) {
                k.Summ1 = Int64Max;
                return k.CashIncome();
            }},
        {"cash in past the limit", nullptr,
            [](auto& k) {
                k.Summ1 = MaxAmount + 100;
                return k.CashIncome();
            }},
        {"price past the limit", nullptr,
            [](auto& k) {
                k.Price = MaxAmount + 100;
                k.Quantity = 1;
                return k.Sale();
            }},
        {"price of 2^62", nullptr,
            [](auto& k) {
                k.Price = qint64(1) << 62;
                k.Quantity = 1;
                return k.Sale();
            }},
        {"price by quantity past the limit", nullptr,
            [](auto& k) {
                k.Price = MaxAmount;
                // MaxAmount times 2 is past the limit, though each factor alone is within it.
                k.Quantity = 2;
                return k.Sale();
            }},
        {"tax sum past the limit", nullptr,
            [](auto& k) {
                // The tax sum alone passes the limit, while price and quantity are small.
                k.CheckType = 1;
                k.Price = 100;
                k.Quantity = 1;
                k.TaxValueEnabled = true;
                k.TaxValue = MaxAmount + 100;
                return k.FNOperation();
            }},
        {"quantity beyond any integer", nullptr,
            [](auto& k) {
                k.Price = 100;
                // 100 by 1e30 lies far beyond qint64, so the product cannot be formed as an
                // integer.
                k.Quantity = 1e30;
                return k.Sale();
            }},
        {"subtotal would pass the limit",
            [](auto& k) {
                k.Price = MaxAmount;
                k.Quantity = 1;
                return k.Sale();
            },
            [](auto& k) {
                // After a sale of MaxAmount, one more 100 would take the subtotal to MaxAmount +
                // 100.
                k.Price = 100;
                k.Quantity = 1;
                return k.Sale();
            }},
        {"charge would pass the limit",
            [](auto& k) {
                k.Price = MaxAmount;
                k.Quantity = 1;
                return k.Sale();
            },
            [](auto& k) {
                // A charge of 100 on top of a MaxAmount subtotal.
                k.Summ1 = 100;
                return k.Charge();
            }},
        {"payment past the limit",
            [](auto& k) {
                k.Price = 100;
                k.Quantity = 1;
                return k.Sale();
            },
            [](auto& k) {
                // The payment alone passes the limit, while the receipt holds only 100.
                k.Summ1 = MaxAmount + 100;
                return k.CloseCheck();
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets fresh devices and a fresh TKKT, so no register or open receipt carries
        // over. The new TKKT has none of SetUp's values, hence password and department again.
        TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<TKKT>();
        kkt->Password = 30;
        kkt->Department = 1;
        if (c.Before) {
            ASSERT_EQ(c.Before(*kkt), 0) << kkt->ResultCodeDescription.operator QString().toStdString();
        }
        // Registers are read after Before, so only the refused step is judged.
        const qint64 drawer = CashRegister(CashReg::CashInDrawer);
        const qint64 grand = CashRegister(CashReg::GrandTotal(TReceiptKind::Sale));
        EXPECT_EQ(c.Step(*kkt), Err::BadParameters);
        EXPECT_EQ(CashRegister(CashReg::CashInDrawer), drawer);
        EXPECT_EQ(CashRegister(CashReg::GrandTotal(TReceiptKind::Sale)), grand);
        // A refused INT64_MIN cash in must never have driven the drawer negative.
        EXPECT_GE(CashRegister(CashReg::CashInDrawer), 0);
    }
}

TEST_F(AmountLimitsTest, AnAmountAtTheLimitIsTaken)
{
    // An amount exactly at MaxAmount is accepted for price, payment and cash out.
    ASSERT_EQ(Sale(MaxAmount), 0);
    EXPECT_EQ(Close(MaxAmount), 0);
    EXPECT_EQ(CashRegister(CashReg::GrandTotal(TReceiptKind::Sale)), MaxAmount);
    kkt->Summ1 = MaxAmount;
    EXPECT_EQ(kkt->CashOutcome(), 0);
    // The drawer ends at 0 after MaxAmount is taken out, so it held exactly the MaxAmount paid and
    // started empty.
    EXPECT_EQ(CashRegister(CashReg::CashInDrawer), 0);
}

// A register is wider than one amount: a receipt at the limit leaves the device selling, across
// the closing report too.
TEST_F(AmountLimitsTest, AReceiptAtTheLimitLeavesTheDeviceSelling)
{
    ASSERT_EQ(Sale(MaxAmount), 0);
    ASSERT_EQ(Close(MaxAmount), 0);
    // The second pass runs after the first pass's closing report, showing the report leaves the
    // device able to sell.
    for (int shift = 0; shift < 2; ++shift) {
        SCOPED_TRACE(shift == 0 ? "in the shift" : "after the closing report");
        ASSERT_EQ(Sale(100 * Rub), 0);
        EXPECT_EQ(Close(100 * Rub), 0);
        kkt->Summ1 = 1 * Rub;
        EXPECT_EQ(kkt->CashIncome(), 0);
        ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
    }
    // One receipt of MaxAmount plus two of 100 Rub: the grand total keeps counting across the
    // closing reports.
    EXPECT_EQ(CashRegister(CashReg::GrandTotal(TReceiptKind::Sale)), MaxAmount + 200 * Rub);
}

// Where a register truly fills, the item that would take it past its width is refused, naming
// the overflow, and nothing of the receipt is begun; what still fits goes on being sold.
TEST_F(AmountLimitsTest, ARegisterThatFillsRefusesTheItemNotTheClose)
{
    kkt->Summ1 = MaxAmount;
    // Stops once the drawer exceeds MaxRegisterAmount - MaxAmount, so one more MaxAmount would not
    // fit; the room left is then below MaxAmount.
    while (CashRegister(CashReg::CashInDrawer) <= MaxRegisterAmount - MaxAmount)
        ASSERT_EQ(kkt->CashIncome(), 0);
    const qint64 room = MaxRegisterAmount - CashRegister(CashReg::CashInDrawer);
    // The overflow only shows if the room left is smaller than the 1000 Rub sale below.
    ASSERT_LT(room, 1000 * Rub);
    const QString full = QStringLiteral("Переполнение денежного регистра: Накопление наличности в кассе");
    // Refused at the item: 1000 Rub more in cash would take the drawer register past
    // MaxRegisterAmount.
    EXPECT_EQ(Sale(1000 * Rub), Err::RegisterOverflow);
    EXPECT_EQ(QString(kkt->ResultCodeDescription), full);
    // Summ1 still holds MaxAmount, so this cash in would overflow too.
    EXPECT_EQ(kkt->CashIncome(), Err::RegisterOverflow);
    EXPECT_EQ(QString(kkt->ResultCodeDescription), full);
    kkt->Summ1 = 1 * Rub;
    ASSERT_EQ(Sale(1 * Rub), 0) << "a receipt that fits";
    EXPECT_EQ(Close(1 * Rub), 0);
    kkt->Summ1 = MaxAmount;
    // Cashing out MaxAmount frees room, after which the same 1000 Rub receipt goes through.
    ASSERT_EQ(kkt->CashOutcome(), 0);
    ASSERT_EQ(Sale(1000 * Rub), 0);
    EXPECT_EQ(Close(1000 * Rub), 0);
}

TEST_F(AmountLimitsTest, ARawAmountFromTheLineIsRefusedByTheFrontEnd)
{
    // The front end takes raw command bytes, so the driver's own checks play no part here.
    TDeviceFrontEnd device(1);
    const qint64 drawer = CashRegister(CashReg::CashInDrawer);
    // Cash in, password 30, Summ1 as a Currency record of INT64_MIN.
    const QByteArray command = QByteArray::fromHex("50") + IntToBin(30, 4) + QByteArray::fromHex("f200000004")
        + QByteArray::fromHex("0000000000000080");
    const QByteArray answer = device.Answer(command);
    ASSERT_GE(answer.size(), 2);
    // The second byte of the answer carries the error code.
    EXPECT_EQ(quint8(answer.at(1)), Err::BadParameters);
    EXPECT_EQ(CashRegister(CashReg::CashInDrawer), drawer);
}
