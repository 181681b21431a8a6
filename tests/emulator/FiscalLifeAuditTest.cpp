/*
 * Tests a virtual cash register's fiscal storage and the audit that checks the documents it
 * stores. One device runs through the Roads table in order. Each road is a lambda of driver calls
 * that must end in an expected code and may require a tag value on the last document, and every
 * stored document is audited after each road. The helpers only set driver properties before the
 * call that uses them, and those properties persist on the shared Kkt object from road to road.
 * Other tests cover a refused cash-out, how a discount or charge spreads over item sums, and the
 * audit itself on hand-built TLV receipts.
 */
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNDocumentData.h"
#include "emulator/model/FNTagValues.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Status.h"
#include "tests/fixtures/FNDocumentAudit.h"

#include <functional>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers, driver::TStatusMembers>;
using TKKT = VirtualKKTTest::TKKT;

namespace {

using Kkt = TKKT;
// Sums are in hundredths of a kopeck. For example, 25 * Rub = 250000 units, which the older
// correction form stores as 2500 kopecks in tag 1031.
constexpr qint64 Rub = 10000; // Currency units in a rouble

// An FN item of the receipt: a sale of the price at the tax rate (the tax table's row), with
// the VAT and the sum the host gives for it when not negative.
int FNItem(Kkt& k, qint64 price, int taxRate, double quantity = 1, qint64 tax = -1, qint64 givenSum = -1)
{
    k.CheckType = 1;
    k.Price = price;
    k.Quantity = quantity;
    k.Tax1 = taxRate;
    k.Department = 0;
    // A negative tax or givenSum marks the value as not given: the Enabled flag goes off and qMax
    // clamps the stored value to 0.
    k.Summ1Enabled = givenSum >= 0;
    k.Summ1 = qMax<qint64>(givenSum, 0);
    k.TaxValueEnabled = tax >= 0;
    k.TaxValue = qMax<qint64>(tax, 0);
    k.StringForPrinting = QStringLiteral("Товар");
    // Returns the driver's code, which is 0 on success, so a road can end on an item that is
    // refused.
    return k.FNOperation();
}

// The FN close paid in cash under the tax system, no VAT sums given but those the road sets after.
void FNClosePaid(Kkt& k, qint64 cash, int taxType = 1)
{
    k.Summ1 = cash;
    // Every other payment and all ten tax values are zeroed so that sums left by an earlier road
    // do not leak into this close. The caller then sets only what its road needs and calls
    // FNCloseCheckEx itself.
    k.Summ2 = k.Summ14 = k.Summ15 = k.Summ16 = 0;
    k.TaxValue1 = k.TaxValue2 = k.TaxValue3 = k.TaxValue4 = k.TaxValue5 = k.TaxValue6 = 0;
    k.TaxValue7 = k.TaxValue8 = k.TaxValue9 = k.TaxValue10 = 0;
    // Roads that send their own VAT set a TaxValue and switch this back on after the call, as at
    // 227-228.
    k.AddTaxesEnabled = false;
    // RoundingSumm is in kopecks. For example, 4 × 45.04 = 180.16 with RoundingSumm 16 gives a
    // total (1020) of 18000.
    k.RoundingSumm = 0;
    k.TaxType = taxType;
}

// A classic sale at the price in department 1.
int Sale(Kkt& k, qint64 price, double quantity = 1)
{
    k.Price = price;
    k.Quantity = quantity;
    k.Department = 1;
    // Tax1 = 0 gives no tax group; the road at 252 then expects the whole 10.00 in tag 1105.
    k.Tax1 = 0;
    // Clears the item name that FNItem leaves behind.
    k.StringForPrinting = QString();
    return k.Sale();
}

// DiscountOnCheck is a percentage of the receipt: 545.12 × 0.492 = 268.20, less 44 % = 150.19,
// which is the 15019 the road at 270 expects.
int ClassicClose(Kkt& k, qint64 cash, double discountOnCheck = 0)
{
    k.Summ1 = cash;
    k.Summ2 = k.Summ3 = k.Summ4 = 0;
    k.DiscountOnCheck = discountOnCheck;
    const int code = k.CloseCheck();
    // Resets the discount after the close so a later close does not inherit it.
    k.DiscountOnCheck = 0;
    return code;
}

// The current correction form of the sum, paid in cash and cashless, under the tax system.
void Correction(Kkt& k, qint64 sum, qint64 cash, qint64 cashless, int taxType = 1)
{
    k.CorrectionType = 0;
    k.CalculationSign = 1;
    k.TaxType = taxType;
    k.Summ1 = sum;
    k.Summ2 = cash;
    k.Summ3 = cashless;
    // Only sum, cash and cashless are nonzero. The road at 191 fills Summ17 afterwards for its 5 %
    // VAT.
    k.Summ4 = k.Summ5 = k.Summ6 = 0;
    k.Summ7 = k.Summ8 = k.Summ9 = k.Summ10 = k.Summ11 = k.Summ12 = 0;
    k.Summ17 = k.Summ18 = k.Summ19 = k.Summ20 = 0;
    k.AddTaxesEnabled = false;
}

// One step of the fiscal life: the expected code and, on success, an optional tag check on the
// last document.
struct TRoad {
    const char* Name;
    // The road's steps; the code of the step that decides it.
    std::function<int(Kkt&)> Steps;
    // 0 for success, otherwise the emulator error the deciding step must return.
    int Code;
    // A tag the road's last document must hold with this value (kopecks), when not 0.
    int Tag = 0;
    qint64 TagValue = 0;
};

// Roads share one device and run in table order, so a road sees the state the previous one left
// behind. The road at 301 re-registers the device, and that is why the classic close at 317 is
// refused.
const TRoad Roads[] = {
    {"a classic receipt with a storno, a discount and a charge",
        [](Kkt& k) {
            Sale(k, 100 * Rub);
            Sale(k, 50 * Rub);
            // Storno reuses the price and quantity left by the second Sale and removes that 50.00
            // sale. After the 5.00 discount and 2.00 charge the total is 97.00, paid with 200.00.
            k.Storno();
            k.Summ1 = 5 * Rub;
            k.Discount();
            k.Summ1 = 2 * Rub;
            k.Charge();
            return ClassicClose(k, 200 * Rub);
        },
        0},
    {"a storno of a sale the receipt does not hold",
        [](Kkt& k) {
            Sale(k, 100 * Rub);
            Sale(k, 50 * Rub);
            // No sale at 30.00 exists in this receipt.
            k.Price = 30 * Rub;
            return k.Storno();
        },
        emulator::Err::WrongOperation},
    {"a storno of a part of a sale",
        [](Kkt& k) {
            Sale(k, 10 * Rub, 3);
            // Removes one of the three units, leaving 20.00.
            k.Price = 10 * Rub;
            k.Quantity = 1;
            k.Storno();
            return ClassicClose(k, 20 * Rub);
        },
        0},
    {"a discount inside an FN receipt",
        [](Kkt& k) {
            FNItem(k, 60 * Rub, 1);
            FNItem(k, 40 * Rub, 2);
            k.Summ1 = 10 * Rub;
            k.Discount();
            FNClosePaid(k, 90 * Rub);
            return k.FNCloseCheckEx();
        },
        0},
    {"a discount on the whole receipt",
        [](Kkt& k) {
            Sale(k, 100 * Rub);
            return ClassicClose(k, 90 * Rub, 10);
        },
        0},
    {"a receipt rounded down to the rouble",
        [](Kkt& k) {
            // The price is 100.45; RoundingSumm 45 drops the 45 kopecks so the total becomes
            // 100.00, paid with 101.00.
            FNItem(k, 10045 * Rub / 100, 1);
            FNClosePaid(k, 101 * Rub);
            k.RoundingSumm = 45;
            return k.FNCloseCheckEx();
        },
        0},
    {"a correction paid above its sum",
        [](Kkt& k) {
            Correction(k, 100 * Rub, 500 * Rub, 0);
            return k.FNBuildCorrectionReceipt2();
        },
        emulator::Err::FNBadRequisite},
    {"a correction paid in cash and cashless above its sum",
        [](Kkt& k) {
            // 60 + 60 = 120.00 paid against a sum of 100.00.
            Correction(k, 100 * Rub, 60 * Rub, 60 * Rub);
            return k.FNBuildCorrectionReceipt2();
        },
        emulator::Err::FNBadRequisite},
    {"a correction under a tax system the registration does not name",
        [](Kkt& k) {
            Correction(k, 100 * Rub, 100 * Rub, 0, 32);
            return k.FNBuildCorrectionReceipt2();
        },
        emulator::Err::FNNotAsRegistered},
    {"a correction whose type the host sends beside the form that writes it",
        [](Kkt& k) {
            Correction(k, 100 * Rub, 100 * Rub, 0);
            k.FNBeginCorrectionReceipt();
            // CorrectionType was already set by Correction. Sending tag 1173 as well is what makes
            // the build return FNTagNotAllowed.
            k.TagNumber = 1173;
            k.TagType = emulator::FNTagType::Byte;
            k.TagValueInt = 0;
            k.FNSendTag();
            return k.FNBuildCorrectionReceipt2();
        },
        emulator::Err::FNTagNotAllowed},
    {"a correction of the older form",
        [](Kkt& k) {
            k.CheckType = 1;
            k.Summ1 = 25 * Rub;
            return k.FNBuildCorrectionReceipt();
        },
        0, 1031, 2500},
    {"a correction with the VAT of 5 %",
        [](Kkt& k) {
            // 5 % VAT included in 105.00 is 5.00, so tag 1120 holds 500.
            Correction(k, 105 * Rub, 105 * Rub, 0);
            k.Summ17 = 5 * Rub;
            k.AddTaxesEnabled = true;
            return k.FNBuildCorrectionReceipt2();
        },
        0, 1120, 500},
    {"a VAT sum the items do not give",
        [](Kkt& k) {
            FNItem(k, 100 * Rub, 1);
            FNClosePaid(k, 100 * Rub);
            // The single 100.00 item at rate 1 gives a VAT of 16.67, far from the 999.00 sent, so
            // the close is refused.
            k.TaxValue1 = 999 * Rub;
            return k.FNCloseCheckEx();
        },
        emulator::Err::FNBadRequisite},
    {"an item's VAT that its sum does not include",
        [](Kkt& k) { return FNItem(k, 100 * Rub, 1, 1, 50 * Rub); },
        emulator::Err::FNBadRequisite},
    {"items at 0 % and at 20/120",
        [](Kkt& k) {
            // Rate 3 is the 0 % item. The 20/120 item gives 60 × 20 / 120 = 10.00, so tag 1106
            // holds 1000.
            FNItem(k, 50 * Rub, 3);
            FNItem(k, 60 * Rub, 5);
            FNClosePaid(k, 110 * Rub);
            return k.FNCloseCheckEx();
        },
        0, 1106, 1000},
    {"a receipt whose VAT the host leaves to the device",
        [](Kkt& k) {
            // No tax value is sent, so the device computes 120 × 20 / 120 = 20.00 for tag 1102.
            FNItem(k, 120 * Rub, 1);
            FNClosePaid(k, 120 * Rub);
            return k.FNCloseCheckEx();
        },
        0, 1102, 2000},
    {"an item of 5 % with its VAT sent",
        [](Kkt& k) {
            FNItem(k, 105 * Rub, 7);
            FNClosePaid(k, 105 * Rub);
            k.TaxValue7 = 5 * Rub;
            k.AddTaxesEnabled = true;
            return k.FNCloseCheckEx();
        },
        0, 1120, 500},
    {"an item of 7 % with a VAT sum of another receipt",
        [](Kkt& k) {
            // 7 % VAT included in 107.00 is 7.00; the 17.00 sent does not match it.
            FNItem(k, 107 * Rub, 8);
            FNClosePaid(k, 107 * Rub);
            k.TaxValue8 = 17 * Rub;
            k.AddTaxesEnabled = true;
            return k.FNCloseCheckEx();
        },
        emulator::Err::FNBadRequisite},
    {"a receipt open when its shift passes a day",
        [](Kkt& k) {
            FNItem(k, 10 * Rub, 1);
            // Moves the clock one day and a minute forward while the receipt is still open, so the
            // next item is refused.
            emulator::TEmulatorTestInterface::AdvanceClock(1, 24 * 3600 + 60);
            const int code = FNItem(k, 10 * Rub, 1);
            // Cancels the receipt and closes the shift, so the roads that follow do not inherit
            // the expired shift.
            k.CancelCheck();
            k.PrintReportWithCleaning();
            return code;
        },
        emulator::Err::FNShiftOver24Hours},
    {"a classic sale of no tax group", [](Kkt& k) {
            Sale(k, 10 * Rub);
            return ClassicClose(k, 10 * Rub);
        },
        0, 1105, 1000},
    {"an FN item of no tax rate", [](Kkt& k) {
            FNItem(k, 10 * Rub, 0);
            FNClosePaid(k, 10 * Rub);
            return k.FNCloseCheckEx();
        },
        0, 1105, 1000},
    {"a price rounded off the items' sum", [](Kkt& k) {
            FNItem(k, 4504 * Rub / 100, 1, 4);
            FNClosePaid(k, 180 * Rub);
            k.RoundingSumm = 16;
            return k.FNCloseCheckEx();
        },
        0, 1020, 18000},
    {"a part of a unit under a discount on the receipt", [](Kkt& k) {
            Sale(k, 54512 * Rub / 100, 0.492);
            return ClassicClose(k, 200 * Rub, 44);
        },
        0, 1020, 15019},
    {"a sum the host gives above price by quantity", [](Kkt& k) {
            FNItem(k, 100 * Rub, 1, 1, -1, 150 * Rub);
            FNClosePaid(k, 150 * Rub);
            return k.FNCloseCheckEx();
        },
        0, 1020, 15000},
    {"a storno of a sale whose sum the host gave", [](Kkt& k) {
            // The item is 38.04 × 0.337 with a given sum of 4.40. The storno below names only
            // price, quantity and department, and the receipt keeps just the 10.00 item.
            FNItem(k, 3804 * Rub / 100, 1, 0.337, -1, 440 * Rub / 100);
            FNItem(k, 10 * Rub, 1);
            k.Price = 3804 * Rub / 100;
            k.Quantity = 0.337;
            k.Department = 1;
            if (int code = k.Storno())
                return code;
            FNClosePaid(k, 10 * Rub);
            return k.FNCloseCheckEx();
        },
        0, 1020, 1000},
    {"payments of parts of a kopeck", [](Kkt& k) {
            FNItem(k, 100 * Rub, 1);
            // One unit in cash plus 100.00 less one unit cashless; the cashless tag 1081 is
            // expected to read 10000 kopecks.
            FNClosePaid(k, 1);
            k.Summ2 = 100 * Rub - 1;
            return k.FNCloseCheckEx();
        },
        0, 1081, 10000},
    {"a close naming no tax system on a device registered for several",
        [](Kkt& k) {
            // Closes the shift first, then re-registers the device with TaxType 6. The device
            // stays re-registered for the rest of the table.
            k.PrintReportWithCleaning();
            k.INN = QStringLiteral("7801234567");
            k.KKTRegistrationNumber = QStringLiteral("0000000001000000");
            k.RegistrationReasonCode = 3;
            k.TaxType = 6;
            k.ReportTypeInt = 2;
            k.FNBeginRegistrationReport();
            if (int code = k.FNBuildReregistrationReport())
                return code;
            FNItem(k, 10 * Rub, 1);
            // taxType 0 names no tax system for the close.
            FNClosePaid(k, 10 * Rub, 0);
            return k.FNCloseCheckEx();
        },
        emulator::Err::FNNotAsRegistered},
    {"a classic close on a device registered for several tax systems",
        [](Kkt& k) {
            Sale(k, 10 * Rub);
            return ClassicClose(k, 10 * Rub);
        },
        emulator::Err::FNNotAsRegistered},
};

// A VLN value's bytes, least significant first.
qint64 VLNValue(const QByteArray& bytes)
{
    // Reads from the last byte back, shifting each byte in. For example, bytes D0 07 give 0x07D0 =
    // 2000. An empty array gives 0.
    qint64 value = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[i]);
    return value;
}

// The value of a tag of the last document, in kopecks; -1 when it does not hold it.
qint64 LastDocumentTag(int tag)
{
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    const QByteArray item = emulator::DocumentTagTLV(device->FN().Documents().last(), device->FN().Serial, tag);
    // mid(4) skips the tag's two-byte number and two-byte length and keeps only its value.
    return item.isEmpty() ? -1 : VLNValue(item.mid(4));
}

class FiscalLifeAuditTest : public VirtualKKTTest {};

// One device through every road of the table in turn: each road's step is taken or refused as a
// fiscal storage does, and afterwards every document it holds passes the audit.
TEST_F(FiscalLifeAuditTest, EveryDocumentOfAFiscalLifeAddsUp)
{
    // Opens the shift and puts cash in the drawer before any road runs.
    ASSERT_EQ(kkt->OpenSession(), 0);
    kkt->Summ1 = 1000 * Rub;
    ASSERT_EQ(kkt->CashIncome(), 0);
    for (const TRoad& road : Roads) {
        SCOPED_TRACE(road.Name);
        EXPECT_EQ(road.Steps(*kkt), road.Code);
        if (road.Code != 0) {
            // A refused road may leave a receipt or an FN document open. Both cancels run so the
            // next road starts clean; their codes are not checked.
            kkt->CancelCheck();
            kkt->FNCancelDocument();
        } else if (road.Tag != 0) {
            EXPECT_EQ(LastDocumentTag(road.Tag), road.TagValue) << "tag " << road.Tag;
        }
        // Audits after every road, so a faulty document shows up under the trace of the road that
        // wrote it.
        EXPECT_EQ(AuditFNDocuments(*emulator::TEmulatorTestInterface::Device(1)).join("\n").toStdString(), "");
    }
}

// A cash-out the drawer cannot pay is refused before the shift it would open: no document is made.
TEST_F(FiscalLifeAuditTest, ACashOutPastTheDrawerOpensNoShift)
{
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    // The lock is held only inside this lambda, so the driver call at 373 runs without it.
    const auto documents = [&device] {
        std::lock_guard guard(device->Lock());
        return device->FN().Documents().size();
    };
    const qsizetype before = documents();
    kkt->Summ1 = 1000 * Rub;
    // Nothing has been paid in, so the cash-out must be refused.
    EXPECT_EQ(kkt->CashOutcome(), emulator::Err::NotEnoughCash);
    EXPECT_EQ(documents(), before);
    std::lock_guard guard(device->Lock());
    EXPECT_FALSE(device->FN().SessionOpen);
}

// The sums (1043, kopecks) of the last document's items.
QVector<qint64> LastItemSums()
{
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    QVector<emulator::TTLVMember> items;
    // Strips the document's own TLV header, then splits its top-level tags. Only item (1059)
    // members are split further, and their 1043 sums are collected in item order.
    emulator::SplitTLV(emulator::DocumentTLV(device->FN().Documents().last(), device->FN().Serial).mid(4), items);
    QVector<qint64> sums;
    for (const emulator::TTLVMember& item : items) {
        QVector<emulator::TTLVMember> members;
        if (item.Tag == 1059 && emulator::SplitTLV(item.Value, members))
            for (const emulator::TTLVMember& member : members)
                if (member.Tag == 1043)
                    sums.append(VLNValue(member.Value));
    }
    return sums;
}

// A discount that does not split evenly: each item its share in whole kopecks, the rest on the last.
TEST_F(FiscalLifeAuditTest, ADiscountGoesOverTheItemsTheRestOnTheLast)
{
    // Three sales of 10.00 each, then a 1.00 discount, for a total of 29.00.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Sale(*kkt, 10 * Rub), 0);
    kkt->Summ1 = 1 * Rub;
    ASSERT_EQ(kkt->Discount(), 0);
    ASSERT_EQ(ClassicClose(*kkt, 29 * Rub), 0);
    // 100 kopecks over three equal items is 33 each in whole kopecks: 1000 − 34 = 966 for the
    // first two. The last item takes the remaining 34 kopecks, so it is 968, and the sums add to
    // 2900.
    EXPECT_EQ(LastItemSums(), (QVector<qint64>{966, 966, 968}));
}

// Items whose given sums come to less than a kopeck: no item has a whole kopeck's share of the
// charge, the last takes it all.
TEST_F(FiscalLifeAuditTest, AChargeOverItemsOfLessThanAKopeckGoesOnTheLast)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(FNItem(*kkt, 30, 1, 1, -1, 30), 0);
    kkt->Summ1 = 1 * Rub;
    ASSERT_EQ(kkt->Charge(), 0);
    FNClosePaid(*kkt, 2 * Rub);
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    // Neither item has a whole kopeck of its own, so the first stays at 0 and the last carries the
    // whole 1.00 charge.
    EXPECT_EQ(LastItemSums(), (QVector<qint64>{0, 100}));
}

// A receipt's TLV of the total, its tags and one item of its tags (kopecks as VLN).
QByteArray Receipt(qint64 total, const QVector<QByteArray>& tags, const QVector<QByteArray>& item)
{
    // The total (1020) goes first, then the given tags, then a single item (1059). Everything is
    // wrapped as a document of type 3.
    QByteArray body = emulator::TLVItem(1020, emulator::VLNBytes(total));
    for (const QByteArray& tag : tags)
        body += tag;
    QByteArray members;
    for (const QByteArray& tag : item)
        members += tag;
    body += emulator::TLVItem(1059, members);
    return emulator::TLVItem(3, body);
}

QByteArray Sum(int tag, qint64 kopecks) { return emulator::TLVItem(tag, emulator::VLNBytes(kopecks)); }
QByteArray Byte(int tag, int value) { return emulator::TLVItem(tag, QByteArray(1, char(value))); }

// The audit itself: what an operator of fiscal data refuses, it tells; a sound receipt passes.
TEST(FNDocumentAudit, TellsEachFaultOfADocument)
{
    // A 120.00 item at rate 1 gives a VAT of 20.00, which matches the 1102 of 2000 in the sound
    // case.
    const QVector<QByteArray> item20{Sum(1043, 12000), Byte(1199, 1)};
    const struct {
        const char* Name;
        QByteArray Document;
        // The registered tax system(s) passed to the audit. A document's 1055 must be among them.
        int Registered;
        const char* Finding; // empty: none
    } cases[] = {
        {"sound", Receipt(12000, {Sum(1031, 12000), Byte(1055, 1), Sum(1102, 2000)}, item20), 1, ""},
        {"a payment twice", Receipt(12000, {Sum(1031, 12000), Sum(1031, 12000), Byte(1055, 1), Sum(1102, 2000)}, item20),
            1, "tag 1031 appears 2 times"},
        {"payments short", Receipt(12000, {Sum(1031, 10000), Byte(1055, 1), Sum(1102, 2000)}, item20), 1,
            "payments add up to 100.00 against the total 120.00"},
        {"items short", Receipt(13000, {Sum(1031, 13000), Byte(1055, 1), Sum(1102, 2000)}, item20), 1,
            "items add up to 120.00 against the total 130.00"},
        {"a VAT sum of no item", Receipt(12000, {Sum(1031, 12000), Byte(1055, 1), Sum(1102, 99900)}, item20), 1,
            "tag 1102 holds the VAT 999.00, the items at its rate give 20.00"},
        {"no VAT sum", Receipt(12000, {Sum(1031, 12000), Byte(1055, 1)}, item20), 1, "no tag 1102"},
        {"a tax system not registered", Receipt(12000, {Sum(1031, 12000), Byte(1055, 32), Sum(1102, 2000)}, item20), 1,
            "tax system 32 (1055) is not among the registered 1"},
        {"no tax system", Receipt(12000, {Sum(1031, 12000), Sum(1102, 2000)}, item20), 1, "no tax system (1055)"},
        {"a VAT rate code of 0", Receipt(12000, {Sum(1031, 12000), Byte(1055, 1)}, {Sum(1043, 12000), Byte(1199, 0)}),
            1, "the VAT rate code 0 (1199)"},
        {"a price that is not the item's sum",
            Receipt(12000, {Sum(1031, 12000), Byte(1055, 1), Sum(1102, 2000)},
                {Sum(1079, 10000), emulator::TLVItem(1023, QByteArray::fromHex("0001")), Sum(1043, 12000), Byte(1199, 1)}),
            1, "the price 100.00 (1079) by the quantity 1 (1023) is not its sum 120.00"},
        {"a correction's tag in a receipt", Receipt(12000, {Sum(1031, 12000), Byte(1055, 1), Sum(1102, 2000), Byte(1173, 0)}, item20),
            1, "tag 1173 has no place in a document of type 3"},
        {"an item's tag at the top", Receipt(12000, {Sum(1031, 12000), Byte(1055, 1), Sum(1102, 2000), Byte(1199, 1)}, item20),
            1, "tag 1199 has no place in a document of type 3"},
        {"a tag twice in an item", Receipt(12000, {Sum(1031, 12000), Byte(1055, 1), Sum(1102, 2000)},
                                       {Sum(1043, 12000), Byte(1199, 1), Byte(1199, 1)}),
            1, "in 1059: tag 1199 appears 2 times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString findings = AuditFNDocument(c.Document, c.Registered).join("\n");
        // An empty Finding means the audit must report nothing. Otherwise the expected text only
        // has to appear among the findings, so other findings may accompany it.
        if (*c.Finding == 0)
            EXPECT_EQ(findings.toStdString(), "");
        else
            EXPECT_TRUE(findings.contains(QString::fromUtf8(c.Finding))) << findings.toStdString();
    }
}

} // namespace
