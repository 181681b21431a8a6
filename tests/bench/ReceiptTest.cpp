/*
 * Drives the receipt page through its buttons and edits, then checks the emulator's logged calls,
 * the driver registers and the fields the page fills in. Amounts are compared in the driver's
 * scaled units, with Rub as one currency unit. Invalid input cases check that the page stops
 * before calling its method, shows one message that names the field, and leaves its button
 * enabled. The extended close reads its extra sums from the payments dialog the page reaches
 * through the global fmExPayments2.
 */
#include "bench/pages/device/fmuExpayments2.h"
#include "bench/pages/device/fmuReceipt.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Receipts.h"

#include <QLineEdit>
#include <QPushButton>

using namespace bench;
namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers>(); }

// One currency unit in the driver's scaled amounts, so 100 * Rub is a price of 100.
constexpr qint64 Rub = 10000;
}

using ReceiptPage = PageFixture<TfmReceipt>;

TEST_F(ReceiptPage, SaleWithTheDefaultsSendsTheItemAfterConnect)
{
    Press("btnSale");
    const QStringList methods = Emulator().CalledMethods();
    ASSERT_GE(methods.size(), 2);
    // Connect comes right before Sale, so the page connects before each action.
    EXPECT_EQ(methods.mid(methods.size() - 2), (QStringList{"Connect", "Sale"}));
    const auto sale = LastCall("Sale");
    EXPECT_EQ(sale.ResultCode, 0);
    EXPECT_EQ(sale.Property("Price").toLongLong(), 100 * Rub);
    EXPECT_EQ(sale.Property("Quantity").toDouble(), 1.0);
    EXPECT_EQ(sale.Property("Department").toInt(), 1);
    for (const char* tax : {"Tax1", "Tax2", "Tax3", "Tax4"})
        EXPECT_EQ(sale.Property(tax).toInt(), 0) << tax;
    EXPECT_EQ(sale.Property("StringForPrinting").toString(), QStringLiteral("Булка"));

    Press("btnCheckSubTotal");
    EXPECT_EQ(Find("edtCheckSubTotal")->text(), Driver().AmountToStr(100 * Rub));
    // Paying 150 against a total of 100 leaves 50 as change.
    Find("edtSumm1")->setText(QStringLiteral("150"));
    Press("btnCloseCheck");
    EXPECT_EQ(LastCall("CloseCheck").ResultCode, 0);
    EXPECT_EQ(Find("edtChange")->text(), Driver().AmountToStr(50 * Rub));

    // With no receipt open the sub-total fails and its field is cleared.
    Press("btnCheckSubTotal");
    EXPECT_NE(LastCall("CheckSubTotal").ResultCode, 0);
    EXPECT_TRUE(Find("edtCheckSubTotal")->text().isEmpty());
}

TEST_F(ReceiptPage, AnInvalidInputStopsBeforeTheDriverMethodAndNamesItsField)
{
    const struct {
        const char* edit;
        const char* text;
        const char* button;
        const char* method;
        QString message;
    } cases[] = {
        {"edtSumm3", "1.2.3", "btnCloseCheckKPK", "CloseCheckWithKPK", "\"Summ3\""},
        {"edtPrice", "abc", "btnSale", "Sale", "\"Price\""},
        {"edtQuantity", "x", "btnBuy", "Buy", "'x' is not a valid floating point value"},
        {"edtDiscountValue", "-", "btnCloseCheckBel", "CloseCheckBel", "\"DiscountValue\""},
        {"edtPrice", "10995116277,01", "btnSale", "Sale", "\"Price\""},
        {"edtSumm1", "1e30", "btnCashInCome", "CashIncome", "\"Summ1\""},
        {"edtQuantity", "0", "btnSale", "Sale", "\"Количество\""},
        {"edtQuantity", "-1", "btnBuy", "Buy", "\"Количество\""},
        {"edtQuantity", "inf", "btnSale", "Sale", "\"Количество\""},
    };
    for (const auto& c : cases) {
        const QString saved = Find(c.edit)->text();
        Find(c.edit)->setText(QString::fromUtf8(c.text));
        Emulator().ClearCallLog();
        dialogs.Clear();
        Press(c.button);
        EXPECT_FALSE(Emulator().CalledMethods().contains(c.method)) << c.button;
        ASSERT_EQ(dialogs.MessageTexts().size(), 1) << c.button;
        EXPECT_TRUE(dialogs.MessageTexts().first().contains(c.message)) << dialogs.MessageTexts().first().toStdString();
        // A refused input must leave the button usable.
        EXPECT_TRUE(page->findChild<QPushButton*>(c.button)->isEnabled());
        Find(c.edit)->setText(saved);
    }
}

TEST_F(ReceiptPage, ExtendedCloseSendsTheDialogAmountsOfItsLastOk)
{
    TfmExPayments2 payments;
    // The page reads the dialog through this global, so it is reset before the local dialog goes
    // away.
    fmExPayments2 = &payments;
    for (int type = 5; type <= 16; ++type)
        payments.Edit(type)->setText(QString::number(type));
    payments.findChild<QPushButton*>("btnOk")->click();
    // Changed after OK, so the close must still send 7, the value taken at OK.
    payments.Edit(7)->setText(QStringLiteral("700"));

    Press("btnCloseCheckEx");
    fmExPayments2 = nullptr;
    const auto close = LastCall("CloseCheckEx");
    for (int type = 5; type <= 16; ++type)
        EXPECT_EQ(close.Property(QStringLiteral("Summ%1").arg(type)).toLongLong(), type * Rub) << type;
    EXPECT_EQ(close.Property("StringForPrinting").toString(), QStringLiteral("Строка для печати"));
}

TEST_F(ReceiptPage, CashInAndOutMoveTheDrawer)
{
    Find("edtSumm1")->setText(QStringLiteral("500"));
    Press("btnCashInCome");
    Find("edtSumm1")->setText(QStringLiteral("200"));
    Press("btnCashOutCome");
    EXPECT_EQ(LastCall("CashIncome").Property("Summ1").toLongLong(), 500 * Rub);
    EXPECT_EQ(LastCall("CashOutcome").ResultCode, 0);
    // Cash in of 500 less cash out of 200 leaves 300 in this register.
    Driver().RegisterNumber = 241;
    ASSERT_EQ(Driver().GetCashReg(), 0);
    EXPECT_EQ(static_cast<qint64>(Driver().ContentsOfCashRegister), 300 * Rub);
}
