// Receipts of every kind made at random through the driver, each document read back and checked
// against a model of its arithmetic and of the registers kept here, and every document against
// the format's own rules. Each walk starts from a fresh device and its seed alone makes it again:
// KKT_RECEIPT_WALK_SEED names the first seed, KKT_RECEIPT_WALKS how many walks follow it.
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNDocumentData.h"
#include "tests/emulator/VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "tests/fixtures/FNDocumentAudit.h"

#include <QStringList>
#include <numeric>
#include <random>

using VirtualKKTTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers>;
using TKKT = VirtualKKTTest::TKKT;

namespace {

namespace Err = emulator::Err;

// A count from the environment, or the default.
qint64 Setting(const char* name, qint64 fallback)
{
    // An unset, non-numeric, zero or negative variable gives the fallback, so KKT_RECEIPT_WALKS=0
    // still runs the default 200 walks.
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// The receipt kinds as the driver's CheckType names them (1 to 4), with the registers' number of
// each and whether money comes into the drawer with it.
constexpr int RegisterKind[] = {0, 0, 2, 1, 3};
// Index 0 of both tables is filler. CheckType 1 and 4 bring money in, 2 and 3 take it out, and,
// for example, CheckType 2 adds to register kind 2.
constexpr bool Incoming[] = {false, true, false, false, true};

// Half up to a whole, of a non-negative fraction.
qint64 Rounded(__int128 numerator, __int128 denominator) { return qint64((2 * numerator + denominator) / (2 * denominator)); }

// One item line as the model holds it. QuantityMilli is in thousandths, and TakenQuantity and
// TakenSum grow with each storno that takes from this line.
struct TLine {
    qint64 Price = 0; // kopecks
    qint64 QuantityMilli = 0;
    qint64 Sum = 0; // kopecks
    qint64 TakenQuantity = 0;
    qint64 TakenSum = 0;
};

// What the documents and the registers must come to, in kopecks, kept apart from the device.
struct TModel {
    // Drawer follows every cash movement; the other arrays are indexed by register kind 0 to 3 as
    // RegisterKind gives it.
    qint64 Drawer = 0;
    qint64 Grand[4] = {};
    qint64 NonClearable[4][5] = {}; // by payment tag: cash, cashless, prepayment, credit, counter-provision
    qint64 Corrections[4] = {};
};

class ReceiptWalk {
public:
    // The seed is the only source of chance, so the same seed on a fresh device repeats the same
    // commands.
    ReceiptWalk(TKKT& kkt, quint64 seed) : k(kkt), Random(seed) {}

    // The walk's findings, each led by the steps that came before it.
    QStringList Run()
    {
        // A walk takes 3 to 7 steps. Of the 12 outcomes, half make a receipt, 6 and 7 a
        // correction, 8 a cash-in, 9 a cash-out, 10 an X report and 11 a Z report. The first
        // finding ends the walk.
        const int steps = 3 + Pick(5);
        for (int s = 0; s < steps && Findings.isEmpty(); ++s) {
            const int what = Pick(12);
            if (what < 6)
                Receipt();
            else if (what < 8)
                Correction();
            else if (what < 10)
                CashInOut(what == 8);
            else
                Report(what == 10);
        }
        // The format audit runs only on a walk with no finding. Any findings are led by the joined
        // log of steps, so a failure reads as a replay.
        if (Findings.isEmpty())
            Findings = AuditFNDocuments(*emulator::TEmulatorTestInterface::Device(1));
        if (!Findings.isEmpty())
            Findings.prepend(Log.join(QStringLiteral("; ")));
        return Findings;
    }

private:
    // n must be above zero. Callers pass counts known to be positive, add 1, or take qMax with 1.
    int Pick(int n) { return int(Random() % quint64(n)); }

    // Every document but a refused one opens the shift when none is open.
    void ExpectCode(int code, const char* what)
    {
        // Marks the model's shift open even when the code mismatched, which does no harm because
        // the walk stops at its first finding.
        ExpectCode(code, Err::Ok, what);
        ShiftOpen = true;
    }
    void Expect(bool holds, const QString& what)
    {
        if (!holds)
            Findings << what;
    }
    void ExpectCode(int code, int expected, const char* what)
    {
        Expect(code == expected, QStringLiteral("%1 answered %2, the model %3").arg(QLatin1String(what)).arg(code).arg(expected));
    }

    // Registers come in the driver's units, a hundredth of a kopeck as Item's Price × 100 shows,
    // and are divided back to kopecks.
    qint64 Register(int number) { return kktfixture::CashRegister(k.Binding(), number) / 100; }

    // Checks the drawer and the grand totals at register numbers 249 to 252. Then, under the
    // device's lock, it checks each kind's non-clearable and correction sums against the model.
    void CompareRegisters()
    {
        Expect(Register(emulator::CashReg::CashInDrawer) == Model.Drawer,
            QStringLiteral("drawer %1, the model %2").arg(Register(emulator::CashReg::CashInDrawer)).arg(Model.Drawer));
        for (int kind = 0; kind < 4; ++kind)
            Expect(Register(249 + kind) == Model.Grand[kind],
                QStringLiteral("grand total %1: %2, the model %3").arg(kind).arg(Register(249 + kind)).arg(Model.Grand[kind]));
        // The storage's sums that nothing clears: payment types 1, 2 to 13, 14, 15 and 16 by tag.
        const auto device = emulator::TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        const emulator::TDeviceRegisters& registers = device->Registers();
        for (int kind = 0; kind < 4; ++kind) {
            qint64 byTag[5] = {};
            // Folds the payment types into the model's five tags: type 1 goes to tag 0, types 2 to
            // 13 to tag 1, and 14, 15 and 16 to tags 2, 3 and 4 as type − 12, so 15 − 12 = 3.
            for (int type = 1; type <= 16; ++type)
                byTag[type == 1 ? 0 : type <= 13 ? 1 : type - 12]
                    += registers.NonClearable(emulator::TReceiptKind(kind), type) / 100;
            for (int t = 0; t < 5; ++t)
                Expect(byTag[t] == Model.NonClearable[kind][t],
                    QStringLiteral("non-clearable %1 of tag %2: %3, the model %4")
                        .arg(kind)
                        .arg(t)
                        .arg(byTag[t])
                        .arg(Model.NonClearable[kind][t]));
            const qint64 corrections = registers.NonClearableCorrection(emulator::TReceiptKind(kind)) / 100;
            Expect(corrections == Model.Corrections[kind],
                QStringLiteral("corrections %1: %2, the model %3").arg(kind).arg(corrections).arg(Model.Corrections[kind]));
        }
    }

    // The last document's top-level tag, in kopecks; -1 when it has none.
    static qint64 LastTag(int tag)
    {
        const auto device = emulator::TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        const QByteArray item = emulator::DocumentTagTLV(device->FN().Documents().last(), device->FN().Serial, tag);
        qint64 value = 0;
        // Skips the item's first four bytes and reads the rest as a little-endian number, with the
        // highest byte shifted in first. An empty item means the tag is absent.
        for (qsizetype i = item.size() - 1; i >= 4; --i)
            value = (value << 8) | quint8(item[i]);
        return item.isEmpty() ? -1 : value;
    }

    void Item(int checkType)
    {
        TLine line;
        // Draws a price of 100 to 200099 kopecks and one of seven quantities. The sum is the
        // rounded product, so 150 × 337 / 1000 = 50.55 rounds to 51. One line in five gives its
        // own sum up to 1000 either side of that, never below 1.
        line.Price = 100 + Pick(200000);
        static const qint64 quantities[] = {1000, 2000, 500, 337, 3250, 492, 4000};
        line.QuantityMilli = quantities[Pick(7)];
        const bool given = Pick(5) == 0;
        line.Sum = given ? Rounded(__int128(line.Price) * line.QuantityMilli, 1000) + Pick(2001) - 1000
                         : Rounded(__int128(line.Price) * line.QuantityMilli, 1000);
        line.Sum = qMax<qint64>(line.Sum, 1);
        k.CheckType = checkType;
        // The driver takes the price in hundredths of a kopeck and the quantity as a fraction.
        k.Price = line.Price * 100;
        k.Quantity = double(line.QuantityMilli) / 1000;
        k.Department = 1;
        k.Tax1 = Pick(11);
        k.Summ1Enabled = given;
        k.Summ1 = given ? line.Sum * 100 : 0;
        k.TaxValueEnabled = false;
        k.StringForPrinting = QStringLiteral("Товар");
        Log << QStringLiteral("item %1 x %2%3 rate %4")
                   .arg(line.Price)
                   .arg(line.QuantityMilli)
                   .arg(given ? QStringLiteral(" sum %1").arg(line.Sum) : QString())
                   .arg(int(k.Tax1));
        ExpectCode(k.FNOperation(), "an item");
        // Summ1Enabled is turned off again so the commands after the item see it off.
        k.Summ1Enabled = false;
        Lines.append(line);
        // One item in four gets an extra tag of its own, checked with the three-argument form,
        // which leaves the shift flag alone.
        if (Pick(4) == 0) {
            k.TagNumber = 1191;
            k.TagType = 7;
            k.TagValueStr = QStringLiteral("Доп.");
            ExpectCode(k.FNSendTagOperation(), Err::Ok, "an item's tag");
        }
    }

    // A storno of a part of a line or the rest of it, never the receipt's last whole item.
    void Storno()
    {
        // Lines is never empty here, since each receipt starts with an item.
        const qsizetype i = Pick(int(Lines.size()));
        TLine& sale = Lines[i];
        const qint64 left = sale.QuantityMilli - sale.TakenQuantity;
        // Takes back at most 1000 thousandths, and skips a storno that would wholly take the last
        // line still holding any quantity.
        const qint64 quantity = left > 1000 ? 1000 : left;
        qint64 remaining = 0;
        for (const TLine& line : Lines)
            remaining += line.QuantityMilli > line.TakenQuantity ? 1 : 0;
        if (quantity <= 0 || (quantity == left && remaining <= 1))
            return;
        // The device takes back from the last line of the price that still holds as much.
        qsizetype j = Lines.size() - 1;
        // The search always stops, because the picked line itself has the price and at least
        // quantity left.
        while (Lines[j].Price != sale.Price || Lines[j].QuantityMilli - Lines[j].TakenQuantity < quantity)
            --j;
        TLine& target = Lines[j];
        const qint64 rest = target.QuantityMilli - target.TakenQuantity;
        // Taking the rest of a line takes exactly its untaken sum, so rounding leaves nothing
        // behind. A part takes its rounded share: 1000 of a 3250-thousandths line summing 1000
        // gives 1000000 / 3250 ≈ 307.7, so 308.
        const qint64 sum = quantity == rest ? target.Sum - target.TakenSum
                                            : Rounded(__int128(target.Sum) * quantity, target.QuantityMilli);
        k.Price = sale.Price * 100;
        k.Quantity = double(quantity) / 1000;
        k.Department = 1;
        k.Tax1 = 0;
        Log << QStringLiteral("storno %1 x %2").arg(sale.Price).arg(quantity);
        // A storno worth more than the subtotal must be refused with NegativeTotal, and the model
        // stays as it was.
        if (Subtotal() < sum) {
            ExpectCode(k.Storno(), Err::NegativeTotal, "a storno past the total");
            return;
        }
        target.TakenQuantity += quantity;
        target.TakenSum += sum;
        Stornos += sum;
        ExpectCode(k.Storno(), Err::Ok, "a storno");
    }

    qint64 Subtotal() const
    {
        // Kept from the model alone, never read back from the device.
        qint64 sum = Charges - Discounts - Stornos;
        for (const TLine& line : Lines)
            sum += line.Sum;
        return sum;
    }

    void Adjustment()
    {
        const bool charge = Pick(2) == 0;
        // Draws from 1 up to a quarter of the subtotal, at least 1. A discount that would reach or
        // pass the subtotal is skipped without any command.
        const qint64 sum = 1 + Pick(int(qMax<qint64>(Subtotal() / 4, 1)));
        if (!charge && sum >= Subtotal())
            return;
        (charge ? Charges : Discounts) += sum;
        k.Summ1 = sum * 100;
        Log << QStringLiteral("%1 %2").arg(charge ? QStringLiteral("charge") : QStringLiteral("discount")).arg(sum);
        ExpectCode(charge ? k.Charge() : k.Discount(), Err::Ok, "an adjustment");
    }

    // The payments of a total over the driver's sums 1 to 16: cashless, prepayment, credit and
    // counter-provision parts of it, the rest in cash and sometimes more.
    void Pay(qint64 total, qint64 (&payments)[16])
    {
        std::fill(std::begin(payments), std::end(payments), 0);
        qint64 rest = total;
        // One random cashless type from 2 to 13, and then types 14, 15 and 16, each take a part
        // with chance 1 in 3 while something is left. For example, of 500, 120 to type 7 and 80 to
        // type 14 leave 300 in cash.
        for (int type : {2 + Pick(12), 14, 15, 16}) {
            if (rest == 0 || Pick(3) != 0)
                continue;
            // Each part is from 0 to the rest, capped at 1000000 kopecks.
            const qint64 part = Pick(int(qMin<qint64>(rest, 1000000)) + 1);
            payments[type - 1] += part;
            rest -= part;
        }
        // One time in three, cash is overpaid by up to 9999 kopecks, which the model does not
        // count into the drawer.
        payments[0] = rest + (Pick(3) == 0 ? Pick(10000) : 0);
    }

    void Close(int checkType)
    {
        const qint64 subtotal = Subtotal();
        // One time in three, up to 99 kopecks, never more than the subtotal, are rounded off the
        // total.
        const qint64 rounding = Pick(3) == 0 ? Pick(int(qMin<qint64>(subtotal, 99)) + 1) : 0;
        const qint64 total = subtotal - rounding;
        qint64 payments[16];
        Pay(total, payments);
        const qint64 paid = std::accumulate(std::begin(payments), std::end(payments), qint64(0));
        // The cash that counts for the drawer: with 345 in cash and 200 cashless against a total
        // of 500, paid is 545 and cash is 300.
        const qint64 cash = payments[0] - (paid - total);
        k.Summ1 = payments[0] * 100;
        k.Summ2 = payments[1] * 100;
        k.Summ3 = payments[2] * 100;
        k.Summ4 = payments[3] * 100;
        k.Summ5 = payments[4] * 100;
        k.Summ6 = payments[5] * 100;
        k.Summ7 = payments[6] * 100;
        k.Summ8 = payments[7] * 100;
        k.Summ9 = payments[8] * 100;
        k.Summ10 = payments[9] * 100;
        k.Summ11 = payments[10] * 100;
        k.Summ12 = payments[11] * 100;
        k.Summ13 = payments[12] * 100;
        k.Summ14 = payments[13] * 100;
        k.Summ15 = payments[14] * 100;
        k.Summ16 = payments[15] * 100;
        k.RoundingSumm = int(rounding);
        k.TaxType = 1;
        k.TaxValue1 = k.TaxValue2 = k.TaxValue3 = k.TaxValue4 = k.TaxValue5 = k.TaxValue6 = 0;
        k.AddTaxesEnabled = false;
        Log << QStringLiteral("close rounding %1 paid %2 cash %3").arg(rounding).arg(paid).arg(payments[0]);
        const bool incoming = Incoming[checkType];
        // A paying-out receipt whose cash is above the model's drawer must be refused, and the
        // receipt is cancelled before the next step.
        if (!incoming && cash > Model.Drawer) {
            ExpectCode(k.FNCloseCheckEx(), Err::NotEnoughCash, "a close past the drawer");
            ExpectCode(k.CancelCheck(), Err::Ok, "a cancel");
            return;
        }
        ExpectCode(k.FNCloseCheckEx(), Err::Ok, "a close");
        // A mismatched close leaves the model as it was, so the checks below would only repeat the
        // finding.
        if (!Findings.isEmpty())
            return;
        const int kind = RegisterKind[checkType];
        Model.Drawer += incoming ? cash : -cash;
        Model.Grand[kind] += total;
        // Each tag's sum is added to the model and compared with that tag in the new document, and
        // tag 1020 is compared with the total.
        const qint64 byTag[5] = {cash, std::accumulate(payments + 1, payments + 13, qint64(0)), payments[13],
            payments[14], payments[15]};
        static const int tags[] = {1031, 1081, 1215, 1216, 1217};
        for (int t = 0; t < 5; ++t) {
            Model.NonClearable[kind][t] += byTag[t];
            Expect(LastTag(tags[t]) == byTag[t],
                QStringLiteral("tag %1 holds %2, the model %3").arg(tags[t]).arg(LastTag(tags[t])).arg(byTag[t]));
        }
        Expect(LastTag(1020) == total, QStringLiteral("total %1, the model %2").arg(LastTag(1020)).arg(total));
        CompareRegisters();
    }

    void Receipt()
    {
        // Uses CheckType 1 to 4, with a first item before anything else so Storno always has a
        // line. One time in three a buyer's contact follows. Then come 1 to 6 steps, each an item
        // (half), a storno (a third) or an adjustment (a sixth).
        const int checkType = 1 + Pick(4);
        Lines.clear();
        Stornos = Discounts = Charges = 0;
        Log << QStringLiteral("receipt %1").arg(checkType);
        const int operations = 1 + Pick(6);
        Item(checkType);
        if (Pick(3) == 0) {
            k.TagNumber = 1008;
            k.TagType = 7;
            k.TagValueStr = QStringLiteral("buyer@example.ru");
            ExpectCode(k.FNSendTag(), Err::Ok, "a buyer's contact");
        }
        for (int o = 0; o < operations && Findings.isEmpty(); ++o) {
            const int what = Pick(6);
            if (what < 3)
                Item(checkType);
            else if (what < 5)
                Storno();
            else
                Adjustment();
        }
        if (Findings.isEmpty())
            Close(checkType);
    }

    // A closing report clears the shift's registers, the drawer too where the device is set to;
    // the grand totals stay.
    void Report(bool closing)
    {
        Log << (closing ? QStringLiteral("Z") : QStringLiteral("X"));
        if (!closing) {
            ExpectCode(k.PrintReportWithoutCleaning(), Err::Ok, "an X report");
            return;
        }
        const auto device = emulator::TEmulatorTestInterface::Device(1);
        bool emptiesDrawer = false;
        {
            // The device's setting is read under its lock in a block of its own, so the lock is
            // released before the report is printed.
            std::lock_guard guard(device->Lock());
            emptiesDrawer = device->Tables().Int(1, 1, 2) != 0;
        }
        // With no shift open in the model, a Z report must be refused in the wrong mode.
        if (!ShiftOpen) {
            ExpectCode(k.PrintReportWithCleaning(), Err::WrongMode, "a Z report with no shift");
            return;
        }
        ExpectCode(k.PrintReportWithCleaning(), Err::Ok, "a Z report");
        ShiftOpen = false;
        if (emptiesDrawer)
            Model.Drawer = 0;
        CompareRegisters();
    }

    void Correction()
    {
        const int sign = 1 + Pick(4);
        const qint64 sum = 100 + Pick(500000);
        // One correction in three uses the older command, with the whole sum in cash, so tag 1031
        // must hold it.
        if (Pick(3) == 0) {
            // The older form: paid in cash, its sign in CheckType.
            k.CheckType = sign;
            k.Summ1 = sum * 100;
            Log << QStringLiteral("older correction %1 of %2").arg(sign).arg(sum);
            ExpectCode(k.FNBuildCorrectionReceipt(), "an older correction");
            Model.Corrections[RegisterKind[sign]] += sum;
            Expect(LastTag(1031) == sum, QStringLiteral("older correction cash %1, the model %2").arg(LastTag(1031)).arg(sum));
            CompareRegisters();
            return;
        }
        // Half the time, part of the sum below the whole is cashless; Summ2 and Summ3 split Summ1
        // into the rest and that part.
        const qint64 cashless = Pick(2) == 0 ? Pick(int(sum)) : 0;
        k.CorrectionType = Pick(2);
        k.CalculationSign = sign;
        k.TaxType = 1;
        k.Summ1 = sum * 100;
        k.Summ2 = (sum - cashless) * 100;
        k.Summ3 = cashless * 100;
        k.Summ4 = k.Summ5 = k.Summ6 = 0;
        k.Summ7 = k.Summ8 = k.Summ9 = k.Summ10 = k.Summ11 = k.Summ12 = 0;
        k.AddTaxesEnabled = false;
        Log << QStringLiteral("correction %1 of %2, cashless %3").arg(sign).arg(sum).arg(cashless);
        ExpectCode(k.FNBuildCorrectionReceipt2(), "a correction");
        Model.Corrections[RegisterKind[sign]] += sum;
        Expect(LastTag(1020) == sum, QStringLiteral("correction total %1, the model %2").arg(LastTag(1020)).arg(sum));
        CompareRegisters();
    }

    void CashInOut(bool income)
    {
        // Payouts are drawn up to twice the drawer, at least 2. When the drawer holds something,
        // half of them go past it and must be refused: with 500 in the drawer, anything from 501
        // to 1000.
        const qint64 sum = 1 + Pick(income ? 1000000 : int(qMax<qint64>(Model.Drawer, 1) * 2));
        k.Summ1 = sum * 100;
        Log << QStringLiteral("cash %1 %2").arg(income ? QStringLiteral("in") : QStringLiteral("out")).arg(sum);
        if (!income && sum > Model.Drawer) {
            ExpectCode(k.CashOutcome(), Err::NotEnoughCash, "a cash-out past the drawer");
            return;
        }
        ExpectCode(income ? k.CashIncome() : k.CashOutcome(), "a cash in or out");
        Model.Drawer += income ? sum : -sum;
        CompareRegisters();
    }

    TKKT& k;
    std::mt19937_64 Random;
    TModel Model;
    QVector<TLine> Lines;
    // The open receipt's storno, discount and charge sums, reset by each Receipt.
    qint64 Stornos = 0;
    qint64 Discounts = 0;
    qint64 Charges = 0;
    // The model's view of the shift; each walk starts with none open.
    bool ShiftOpen = false;
    QStringList Log;
    QStringList Findings;
};

class ReceiptWalkTest : public VirtualKKTTest {};

TEST_F(ReceiptWalkTest, RandomReceiptsAddUpAsTheModelSays)
{
    // Walks run from the first seed for the given count, and each runs after TearDown and SetUp so
    // it starts from a fresh device. The test stops after three failing walks, and each failure
    // names the settings that rerun that walk alone.
    const qint64 first = Setting("KKT_RECEIPT_WALK_SEED", 1);
    const qint64 walks = Setting("KKT_RECEIPT_WALKS", 200);
    int failed = 0;
    for (qint64 seed = first; seed < first + walks && failed < 3; ++seed) {
        TearDown();
        SetUp();
        const QStringList findings = ReceiptWalk(*kkt, quint64(seed)).Run();
        if (!findings.isEmpty()) {
            ++failed;
            ADD_FAILURE() << "walk " << seed << " (KKT_RECEIPT_WALK_SEED=" << seed << " KKT_RECEIPT_WALKS=1):\n"
                          << findings.join(QStringLiteral("\n")).toStdString();
        }
    }
}

} // namespace
