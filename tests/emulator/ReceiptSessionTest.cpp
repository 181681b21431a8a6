/*
 * Tests the emulated device through the driver's receipt, report and fiscal-storage members: sales
 * with change, copies, refused closes, subtotal arithmetic, payouts, cancels, storage receipts and
 * document lookup, shift reports, corrections and the 24-hour shift limit. Most tests use the
 * fixture's kkt binding and read registers with CashRegister. The first drops that binding and
 * drives the programs' one shared driver object, which it connects itself and frees at the end.
 * Sell fills an item's fields and asserts the sale, so something stays open to close or cancel
 * after it.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"

#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "emulator/model/DeviceErrors.h"

#include <QRegularExpression>
#include <functional>

using ReceiptSessionTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers, driver::TResultMembers, driver::TStatusMembers>;
using TKKT = ReceiptSessionTest::TKKT;

namespace {

// On the fixture's driver object or the one driver object of the programs.
template <class TBinding> void Sell(TBinding& kkt, qint64 price, double quantity, int department, const QString& name)
{
    // ASSERT_EQ inside this void helper returns from Sell only, so a refused sale fails the test
    // while the caller goes on. The message carries the driver's description of the result code.
    kkt.Price = price;
    kkt.Quantity = quantity;
    kkt.Department = department;
    kkt.StringForPrinting = name;
    ASSERT_EQ(kkt.Sale(), 0) << kkt.ResultCodeDescription.operator QString().toStdString();
}

} // namespace

TEST_F(ReceiptSessionTest, SaleSessionThroughDriverGivesChangeAndGrowsRegistersAndDocuments)
{
    // The fixture's binding is dropped first so that this test works through the shared driver
    // object. The test connects that object on port 1 and frees it before reading what device 1
    // printed.
    kkt.reset();
    auto& d = driver::DriverWith<driver::TConnectionMembers, driver::TFNMembers, driver::TPrintingMembers,
        driver::TReceiptsMembers, driver::TResultMembers>();
    // Selects a register by number, reads it and returns its contents; EXPECT rather than ASSERT
    // lets the lambda still return a value.
    const auto cashRegister = [&d](int number) {
        d.RegisterNumber = number;
        EXPECT_EQ(d.GetCashReg(), 0);
        return qint64(d.ContentsOfCashRegister);
    };
    d.ComNumber = 1;
    d.BaudRate = 6;
    ASSERT_EQ(d.Connect(), 0);
    ASSERT_EQ(d.OpenSession(), 0);

    ASSERT_EQ(d.FNGetStatus(), 0);
    // Document number, sales and drawer are read before the sale so the checks below work on
    // differences. For example, 2 × 100 Rub is 200 Rub, and 500 Rub in cash leaves 300 Rub change.
    const int documentBefore = d.DocumentNumber;
    const qint64 salesBefore = cashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale));
    const qint64 cashBefore = cashRegister(emulator::CashReg::CashInDrawer);

    Sell(d, 100 * Rub, 2, 1, QStringLiteral("Булка"));
    d.Summ1 = 500 * Rub;
    d.StringForPrinting = QString();
    ASSERT_EQ(d.CloseCheck(), 0);
    EXPECT_EQ(qint64(d.Change), 300 * Rub);

    EXPECT_EQ(cashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale)) - salesBefore, 200 * Rub);
    EXPECT_EQ(cashRegister(emulator::CashReg::Department(emulator::TReceiptKind::Sale, 1)), 200 * Rub);
    EXPECT_EQ(cashRegister(emulator::CashReg::CashInDrawer) - cashBefore, 200 * Rub);
    ASSERT_EQ(d.FNGetStatus(), 0);
    EXPECT_EQ(int(d.DocumentNumber), documentBefore + 1);
    driver::FreeDriver();

    const QStringList printed = emulator::TEmulatorTestInterface::Device(1)->Journal().Texts();
    EXPECT_TRUE(printed.contains(QStringLiteral("Булка")));
    // Exactly one quantity-by-price line, and whole-line matches for the total and the change,
    // catch lines printed twice.
    EXPECT_EQ(printed.filter(QStringLiteral("2.000 X 100.00")).size(), 1);
    EXPECT_EQ(printed.filter(QRegularExpression(QStringLiteral("^ИТОГ +=200.00$"))).size(), 1);
    EXPECT_EQ(printed.filter(QRegularExpression(QStringLiteral("^СДАЧА +=300.00$"))).size(), 1);
}

TEST_F(ReceiptSessionTest, RepeatDocumentPrintsACopyOfTheLastDocumentOnly)
{
    ASSERT_EQ(kkt->OpenSession(), 0);
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    // Lines printed before the cash-in are left out, so original holds the cash-in document alone
    // and the copy is taken from just after it.
    const qsizetype start = device->Journal().Texts().size();
    kkt->Summ1 = 70 * Rub;
    ASSERT_EQ(kkt->CashIncome(), 0);
    const QStringList original = device->Journal().Texts().mid(start);
    const qint64 cash = CashRegister(emulator::CashReg::CashInDrawer);

    ASSERT_EQ(kkt->RepeatDocument(), 0);
    const QStringList copy = device->Journal().Texts().mid(start + original.size());
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(copy.first(), QStringLiteral("КОПИЯ"));
    EXPECT_EQ(copy.mid(1), original) << "the copy, with its trailer once";
    EXPECT_EQ(CashRegister(emulator::CashReg::CashInDrawer), cash) << "a copy moves no money";

    kkt->CheckType = 0;
    ASSERT_EQ(kkt->OpenCheck(), 0);
    EXPECT_EQ(kkt->RepeatDocument(), emulator::Err::ReceiptOpen);
}

TEST_F(ReceiptSessionTest, ClosingRefusesWhatADeviceRefuses)
{
    struct Case {
        const char* what;
        qint64 cash;
        qint64 card;
        int code;
    };
    // Each case is against one 100 Rub item: 50 in cash is too little, 150 by card is more than
    // card may pay, and 60 in cash with 40 by card closes it.
    const Case cases[] = {
        {"cash below the total", 50 * Rub, 0, emulator::Err::PaymentsBelowTotal},
        {"card above the total", 0, 150 * Rub, emulator::Err::NonCashAboveTotal},
        {"card and cash make the total", 60 * Rub, 40 * Rub, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sell(*kkt, 100 * Rub, 1, 2, QStringLiteral("Товар"));
        kkt->Summ1 = c.cash;
        kkt->Summ2 = c.card;
        EXPECT_EQ(kkt->CloseCheck(), c.code);
        // After a refusal the receipt is cancelled so that the next case's Sell starts a new
        // receipt instead of adding to this one.
        if (c.code != 0) {
            ASSERT_EQ(kkt->GetECRStatus(), 0);
            EXPECT_EQ(int(kkt->ECRMode), 8) << "a refused close leaves the receipt open";
            EXPECT_EQ(kkt->CancelCheck(), 0);
        }
    }
}

TEST_F(ReceiptSessionTest, SubtotalFollowsStornoDiscountAndCharge)
{
    // Worked through: 3 × 100 = 300, a storno of 1 × 100 leaves 200, a 15 discount leaves 185, and
    // a 5 charge makes 190, which the subtotal reports in Summ1.
    Sell(*kkt, 100 * Rub, 3, 1, QStringLiteral("Товар"));
    kkt->Price = 100 * Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->Storno(), 0);
    kkt->Summ1 = 15 * Rub;
    ASSERT_EQ(kkt->Discount(), 0);
    kkt->Summ1 = 5 * Rub;
    ASSERT_EQ(kkt->Charge(), 0);
    ASSERT_EQ(kkt->CheckSubTotal(), 0);
    EXPECT_EQ(qint64(kkt->Summ1), 190 * Rub);

    // The refused discount leaves 190. Closing with a 10% discount on the receipt takes 19 off, so
    // the shift's sales grow by 171 though 200 is paid.
    kkt->Summ1 = 1000 * Rub;
    EXPECT_EQ(kkt->Discount(), emulator::Err::NegativeTotal) << "a discount may not take the total below zero";
    kkt->Summ1 = 200 * Rub;
    kkt->DiscountOnCheck = 10.0;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    EXPECT_EQ(CashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale)), 171 * Rub);
}

TEST_F(ReceiptSessionTest, PayingOutNeedsCashInTheDrawer)
{
    // The drawer starts empty, so paying out 100 is refused. The same Summ1 of 100 is then taken
    // in, an 80 return pays out of it and leaves 20, and 30 is more than that.
    kkt->Summ1 = 100 * Rub;
    EXPECT_EQ(kkt->CashOutcome(), emulator::Err::NotEnoughCash);
    ASSERT_EQ(kkt->CashIncome(), 0);
    kkt->Price = 80 * Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->ReturnSale(), 0);
    kkt->Summ1 = 80 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    EXPECT_EQ(CashRegister(emulator::CashReg::CashInDrawer), 20 * Rub);
    kkt->Summ1 = 30 * Rub;
    EXPECT_EQ(kkt->CashOutcome(), emulator::Err::NotEnoughCash);
}

TEST_F(ReceiptSessionTest, CancelledReceiptLeavesNoSums)
{
    Sell(*kkt, 100 * Rub, 1, 1, QStringLiteral("Товар"));
    ASSERT_EQ(kkt->CancelCheck(), 0);
    // The shift's sales stay at zero, and with nothing left open a second cancel is in the wrong
    // mode.
    EXPECT_EQ(CashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale)), 0);
    EXPECT_EQ(kkt->CancelCheck(), emulator::Err::WrongMode) << "nothing left to cancel";
}

TEST_F(ReceiptSessionTest, FNReceiptChecksTaxSystemAndDocumentIsFound)
{
    // A 2 × 50 = 100 storage item. The close with another tax system is refused, and the same
    // receipt then closes with 1.
    kkt->CheckType = 1;
    kkt->Price = 50 * Rub;
    kkt->Quantity = 2;
    kkt->Tax1 = 1;
    kkt->Department = 0;
    kkt->StringForPrinting = QStringLiteral("Товар");
    ASSERT_EQ(kkt->FNOperation(), 0);
    kkt->Summ1 = 100 * Rub;
    kkt->TaxType = 2; // not the registered ОСН
    EXPECT_EQ(kkt->FNCloseCheckEx(), emulator::Err::FNNotAsRegistered);
    kkt->TaxType = 1;
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    const int number = kkt->DocumentNumber;
    const QString sign = kkt->FiscalSignAsString;
    // The sign is compared as an unsigned 32-bit number: the field goes through qint32 to quint32,
    // so a sign above the signed range reads the same as its string.
    EXPECT_EQ(QString::number(quint32(qint32(kkt->FiscalSign))), sign);

    // Looking up the document just made gives back its type, operation, sum and sign; the number
    // after it has no document.
    kkt->DocumentNumber = number;
    ASSERT_EQ(kkt->FNFindDocument(), 0);
    EXPECT_EQ(int(kkt->DocumentType), emulator::FNDoc::Receipt);
    EXPECT_EQ(int(kkt->OperationType), 1);
    EXPECT_EQ(qint64(kkt->Summ1), 100 * Rub);
    EXPECT_EQ(QString(kkt->FiscalSignAsString), sign);
    kkt->DocumentNumber = number + 1;
    EXPECT_EQ(kkt->FNFindDocument(), emulator::Err::FNNoData);
}

TEST_F(ReceiptSessionTest, ShiftCloseClearsShiftRegistersButNotTheGrandTotal)
{
    // After a 10 Rub sale the closing report zeroes the shift's sales, but the grand total and the
    // storage's non-clearable sum keep 10. The shift cannot be closed twice, and the session
    // number stays 1.
    Sell(*kkt, 10 * Rub, 1, 1, QStringLiteral("Товар"));
    kkt->Summ1 = 10 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
    EXPECT_EQ(kkt->PrintReportWithCleaning(), emulator::Err::WrongMode) << "the shift is closed already";
    EXPECT_EQ(CashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale)), 0);
    EXPECT_EQ(CashRegister(emulator::CashReg::GrandTotal(emulator::TReceiptKind::Sale)), 10 * Rub);
    ASSERT_EQ(kkt->FNGetNonClearableSumm(), 0);
    EXPECT_EQ(qint64(kkt->Summ1), 10 * Rub);
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 4);
    EXPECT_EQ(int(kkt->SessionNumber), 1);
}

// A begun shift report is the storage's current document until it is made.
TEST_F(ReceiptSessionTest, ABegunShiftReportIsTheCurrentDocument)
{
    // For both the opening and the closing report, beginning twice is accepted. The storage's
    // current document is that report until it is made, after which none is open.
    const struct {
        const char* name;
        std::function<int(TKKT&)> begin;
        std::function<int(TKKT&)> make;
        int document;
    } cases[] = {
        {"opening", [](TKKT& k) { return k.FNBeginOpenSession(); }, [](TKKT& k) { return k.FNOpenSession(); },
            emulator::FNOpen::OpenSession},
        {"closing", [](TKKT& k) { return k.FNBeginCloseSession(); },
            [](TKKT& k) { return k.PrintReportWithCleaning(); }, emulator::FNOpen::CloseSession},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.begin(*kkt), 0);
        ASSERT_EQ(c.begin(*kkt), 0) << "a second begin keeps it";
        ASSERT_EQ(kkt->FNGetStatus(), 0);
        EXPECT_EQ(int(kkt->FNCurrentDocument), c.document);
        ASSERT_EQ(c.make(*kkt), 0);
        ASSERT_EQ(kkt->FNGetStatus(), 0);
        EXPECT_EQ(int(kkt->FNCurrentDocument), emulator::FNOpen::None);
    }
}

TEST_F(ReceiptSessionTest, CorrectionReceiptsBecomeCorrectionDocuments)
{
    // A correction opened this way and closed like a receipt is stored as a correction document,
    // not a receipt.
    kkt->CheckType = 0;
    ASSERT_EQ(kkt->FNOpenCheckCorrection(), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNCurrentDocument), emulator::FNOpen::Correction);
    kkt->CheckType = 1;
    kkt->Price = 40 * Rub;
    kkt->Quantity = 1;
    kkt->Tax1 = 4;
    ASSERT_EQ(kkt->FNOperation(), 0);
    kkt->Summ1 = 40 * Rub;
    kkt->TaxType = 0;
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    ASSERT_EQ(kkt->FNFindDocument(), 0);
    EXPECT_EQ(int(kkt->DocumentType), emulator::FNDoc::Correction);

    // The begin-and-build form stores CheckType as the operation and Summ1 as the sum; 9 passes
    // the begin, but the build refuses it.
    kkt->CheckType = 3;
    kkt->Summ1 = 15 * Rub;
    ASSERT_EQ(kkt->FNBeginCorrectionReceipt(), 0);
    ASSERT_EQ(kkt->FNBuildCorrectionReceipt(), 0);
    ASSERT_EQ(kkt->FNFindDocument(), 0);
    EXPECT_EQ(int(kkt->DocumentType), emulator::FNDoc::Correction);
    EXPECT_EQ(int(kkt->OperationType), 3);
    EXPECT_EQ(qint64(kkt->Summ1), 15 * Rub);
    kkt->CheckType = 9;
    ASSERT_EQ(kkt->FNBeginCorrectionReceipt(), 0);
    EXPECT_EQ(kkt->FNBuildCorrectionReceipt(), emulator::Err::FNBadParameters);
}

TEST_F(ReceiptSessionTest, AShiftOverADayIsModeThreeAndTakesNoReceipt)
{
    ASSERT_EQ(kkt->OpenSession(), 0);
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 2);
    // Device 1's clock is moved a day and a minute on, past the shift's 24 hours, so the mode
    // changes and a sale is refused.
    emulator::TEmulatorTestInterface::AdvanceClock(1, 24 * 3600 + 60);
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 3);
    kkt->Price = 10 * Rub;
    kkt->Quantity = 1;
    EXPECT_EQ(kkt->Sale(), emulator::Err::ShiftOver24Hours);

    // A shift whose opening time the state lacks has no age.
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    ASSERT_NE(device, nullptr);
    // The lock is held to the test's end while the state is read, the shift's opening time is
    // blanked and the state is loaded back. The shift stays open and the mode returns to 2.
    std::lock_guard lock(device->Lock());
    QJsonObject state = device->ToJson();
    QJsonObject fn = state.value("fn").toObject();
    fn.insert("sessionOpened", QString());
    state.insert("fn", fn);
    device->FromJson(state);
    EXPECT_TRUE(device->FN().SessionOpen);
    EXPECT_EQ(device->Mode(), 2);
}
