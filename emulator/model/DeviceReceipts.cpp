// Receipts: items, storno, discounts and charges, closing into the registers, cancelling,
// cash in and out, copies and correction receipts.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/OpenReceipt.h"

#include <algorithm>

namespace emulator {

namespace {

// The tag in which the current form records the correction type.
constexpr int CorrectionTypeTag = 1173;

// The fiscal document's operation code of a receipt kind.
int OperationOf(TReceiptKind kind)
{
    // Kind index to operation code: kinds 0 to 3 give 1, 3, 2 and 4, so kind 1 maps to 3 and kind
    // 2 maps to 2.
    static const int codes[] = {1, 3, 2, 4};
    return codes[int(kind)];
}

// For example, 4 gives true, while 6 and 0 give false.
bool IsSingleBit(int v) { return v > 0 && (v & (v - 1)) == 0; }

// A quantity the item's checks took (above zero), put together as AmountText is.
QString QuantityText(qint64 milli)
{
    // For example, 1500 gives "1.500" and 2005 gives "2.005"; the fraction always has three
    // digits.
    const qint64 part = milli % 1000;
    QString text = QString::number(milli / 1000);
    text += QLatin1Char('.');
    text += QLatin1Char(char('0' + part / 100));
    text += QLatin1Char(char('0' + part / 10 % 10));
    text += QLatin1Char(char('0' + part % 10));
    return text;
}

// The line an item or a storno prints: quantity by price.
QString QuantityByPrice(const TItem& item)
{
    // For example, 1500 thousandths at a price of 1000000 print as "1.500 X 100.00".
    return QuantityText(item.QuantityMilli) + QLatin1String(" X ") + AmountText(item.Price);
}

// What a correction of one sum comes to: it gives no change, its payments are its sum, and its
// taxes a part of it.
int CorrectionSettlement(const TCorrectionInput& input, TSettlement& settlement)
{
    // The kind is found by reversing OperationOf, so sign 3 gives kind 1. A sign outside 1 to 4
    // leaves Kind unset, but SettleCorrection refuses those first.
    for (int k = 0; k < 4; ++k)
        if (OperationOf(TReceiptKind(k)) == input.CalculationSign)
            settlement.Kind = TReceiptKind(k);
    settlement.Correction = true;
    settlement.Total = RoundToKopecks(input.Sum);
    qint64 paid = 0;
    // Payments must equal the total exactly after rounding, because a correction gives no change.
    // Less than the total is PaymentsBelowTotal, and more is a bad requisite.
    for (int i = 0; i < 5; ++i) {
        if (!AmountInRange(input.Payments[i]))
            return Err::BadParameters;
        paid += RoundToKopecks(input.Payments[i]);
        // The cashless types stand in the first cashless payment, the last three in their own.
        settlement.Payments[i <= 1 ? i : i + 11] = RoundToKopecks(input.Payments[i]);
    }
    if (paid < settlement.Total)
        return Err::PaymentsBelowTotal;
    if (paid > settlement.Total)
        return Err::FNBadRequisite;
    qint64 taxes = 0;
    // Each rate's sum must be no more than the total. The sum of all rates that are not turnover
    // rates must also fit: with a total of 100.00, rates of 20.00 and 90.00 are refused. Rated
    // marks each rate that has a non-zero sum.
    for (int r = 0; r < 10; ++r) {
        if (!AmountInRange(input.TaxSums[r]))
            return Err::BadParameters;
        settlement.TaxSums[r] = RoundToKopecks(input.TaxSums[r]);
        settlement.Rated[r] = settlement.TaxSums[r] != 0;
        taxes += IsTurnoverRate(r + 1) ? 0 : settlement.TaxSums[r];
        if (settlement.TaxSums[r] > settlement.Total)
            return Err::FNBadRequisite;
    }
    if (taxes > settlement.Total)
        return Err::FNBadRequisite;
    return Err::Ok;
}

} // namespace

bool TVirtualDevice::ReceiptOpen() const { return FReceipt->Open(); }

int TVirtualDevice::OpenReceipt(TReceiptKind kind, bool correction)
{
    if (FReceipt->Open() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    // Ensured before Begin, so any shift opened for the receipt comes ahead of it.
    if (int code = EnsureShiftForReceipt())
        return code;
    FReceipt->Begin(kind, correction);
    FFN.OpenDocument = correction ? FNOpen::Correction : FNOpen::Receipt;
    PrintHeader(correction ? QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ") : QStringLiteral("КАССОВЫЙ ЧЕК"));
    Print(KindTitle(kind));
    Touch();
    return Err::Ok;
}

int TVirtualDevice::OpenReceiptShiftState() const
{
    // Applies only to an open receipt; once the shift is over a day old, nothing more can be added
    // to or close the receipt.
    return FReceipt->Open() && ShiftOverDay() ? Err::FNShiftOver24Hours : Err::Ok;
}

// Each check runs before the receipt is opened: the item, register room for the gross plus this
// sum (0 with no receipt open), then shift age. A refused first item therefore opens no receipt. A
// first item opens a receipt of its own kind.
int TVirtualDevice::RegisterItem(const TItem& item)
{
    if (FNonFiscalOpen)
        return Err::WrongMode;
    qint64 sum = 0;
    if (int code = FReceipt->ItemError(item, FTables, sum))
        return code;
    // A register short of room refuses the item that would fill it, not the close.
    if (QString full = FRegisters.FullRegister(item.Kind, (FReceipt->Open() ? FReceipt->Gross() : 0) + sum);
        !full.isEmpty())
        return Overflow(full);
    if (int code = OpenReceiptShiftState())
        return code;
    if (!FReceipt->Open())
        if (int code = OpenReceipt(item.Kind, false))
            return code;
    if (int code = FReceipt->AddItem(item, sum, FTables))
        return code;
    if (!item.Text.isEmpty())
        Print(item.Text);
    Print(QuantityByPrice(item),
        QStringLiteral("=") + AmountText(sum));
    TouchReceipt();
    return Err::Ok;
}

// Checks the storno against the receipt before the shift age, and prints the sum as negative.
int TVirtualDevice::StornoItem(const TItem& item)
{
    qint64 sum = 0;
    if (int code = FReceipt->StornoError(item, sum))
        return code;
    if (int code = OpenReceiptShiftState())
        return code;
    if (int code = FReceipt->AddStorno(item, sum, FTables))
        return code;
    Print(QStringLiteral("СТОРНО"));
    if (!item.Text.isEmpty())
        Print(item.Text);
    Print(QuantityByPrice(item),
        QStringLiteral("=-") + AmountText(sum));
    TouchReceipt();
    return Err::Ok;
}

int TVirtualDevice::Adjust(bool charge, bool storno, qint64 sum, const QString& text)
{
    if (int code = FReceipt->AdjustmentError(sum))
        return code;
    // Only a plain charge can overflow, as it is the only one that raises the gross.
    if (QString full = FRegisters.FullRegister(FReceipt->Kind(), FReceipt->Gross() + sum);
        charge && !storno && !full.isEmpty())
        return Overflow(full);
    if (int code = OpenReceiptShiftState())
        return code;
    if (int code = FReceipt->AddAdjustment(charge, storno, sum))
        return code;
    if (!text.isEmpty())
        Print(text);
    const QString what = charge ? QStringLiteral("НАДБАВКА") : QStringLiteral("СКИДКА");
    // A discount and a cancelled charge lower the total; a charge and a cancelled discount raise
    // it.
    const bool lowersTotal = charge == storno;
    Print(storno ? QStringLiteral("СТОРНО ") + what : what,
        (lowersTotal ? QStringLiteral("=-") : QStringLiteral("=")) + AmountText(sum));
    TouchReceipt();
    return Err::Ok;
}

int TVirtualDevice::SubTotal(qint64& total) const
{
    if (!FReceipt->Open())
        return Err::WrongMode;
    total = FReceipt->Total();
    return Err::Ok;
}

int TVirtualDevice::TaxSystemOf(int taxType, int& taxSystem) const
{
    // The last registration's tax type is read as a set of bits, and is 0 with no registration.
    // For example, with 5 registered, tax type 4 gives 4, while 2 or 5 is refused. With 5
    // registered a tax type of 0 is refused; with 4 registered it gives 4, and with none
    // registered it gives 0.
    const auto registrations = FFN.Registrations();
    const int registered = registrations.isEmpty() ? 0 : registrations.last()->TaxType;
    if (taxType != 0) {
        if (!IsSingleBit(taxType) || !(taxType & registered))
            return Err::FNNotAsRegistered;
        taxSystem = taxType;
        return Err::Ok;
    }
    // A document of a device registered for several systems names the one it is made under.
    if (registered != 0 && !IsSingleBit(registered))
        return Err::FNNotAsRegistered;
    taxSystem = IsSingleBit(registered) ? registered : 0;
    return Err::Ok;
}

int TVirtualDevice::Overflow(const QString& name)
{
    // Keeps the register's name for a later query. An empty name is used when the register is not
    // identified.
    FFullRegister = name;
    return Err::RegisterOverflow;
}

void TVirtualDevice::PrintClose(const TCloseParams& params, const TSettlement& s)
{
    if (s.ReceiptDiscount > 0)
        Print(QStringLiteral("СКИДКА НА ЧЕК"), QStringLiteral("=-") + AmountText(s.ReceiptDiscount));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(s.Total));
    qint64 paid[16] = {};
    std::copy(std::begin(s.Payments), std::end(s.Payments), paid);
    // Payments[0] is taken to exclude change, so it is added back: 45.00 paid with 5.00 change
    // prints 50.00 cash, then СДАЧА 5.00. Payment names come from table 5, rows 1 to 16.
    paid[0] += s.Change;
    for (int p = 0; p < 16; ++p)
        if (paid[p] > 0)
            Print(FTables.Str(5, p + 1, 1), QStringLiteral("=") + AmountText(paid[p]));
    if (s.Change > 0)
        Print(QStringLiteral("СДАЧА"), QStringLiteral("=") + AmountText(s.Change));
    if (!params.Text.isEmpty())
        Print(params.Text);
}

const TFNDocument& TVirtualDevice::IssueSettlement(const TSettlement& s, int operation)
{
    TFNDocument document;
    document.Type = s.Correction ? FNDoc::Correction : FNDoc::Receipt;
    document.SessionNumber = FFN.SessionNumber;
    // The storage's receipt number is advanced before it is used. The operation is CloseReceipt's
    // OperationOf code or the correction's sign, which use the same codes.
    document.ReceiptNumber = ++FFN.ReceiptNumber;
    document.OperationType = operation;
    document.Sum = s.Total;
    return IssueFNDocument(document);
}

int TVirtualDevice::CloseReceipt(const TCloseParams& params, TClosedReceipt& closed)
{
    if (!FReceipt->Open())
        return Err::WrongMode;
    if (int code = OpenReceiptShiftState())
        return code;
    TSettlement settlement;
    // The cash in the drawer is passed so the settlement can limit change to it.
    if (int code = FReceipt->Settle(params, FRegisters.Cash(CashReg::CashInDrawer), FTables, settlement))
        return code;
    if (int code = TaxSystemOf(params.TaxType, settlement.TaxSystem))
        return code;
    // Made once, for the check and the document: each item is a tag of its own.
    const QVector<TFNTag> tags = FReceipt->SettlementTags(settlement);
    // Room is checked before any register changes, so a document too large to write leaves the
    // device as it was.
    if (!DocumentTakes(tags))
        return Err::FNTLVTooLong;
    // Every register adds on a copy first: a receipt that would take one past the limit is refused
    // whole.
    TDeviceRegisters next = FRegisters;
    if (!FReceipt->BookLines(settlement, next) || !settlement.Book(next))
        return Overflow(QString());
    FRegisters = next;
    PrintClose(params, settlement);
    // Tags are added just before issuing, so they go into this document; the receipt is cleared
    // only after that.
    FFN.PendingTags += tags;
    const TFNDocument& stored = IssueSettlement(settlement, OperationOf(settlement.Kind));
    FReceipt->Clear();
    closed = TClosedReceipt{settlement.Change, settlement.Total, stored.Number, stored.FiscalSign};
    return Err::Ok;
}

// Cancellation counters are advanced only for a receipt, not for a non-fiscal document. Either way
// a document number is taken, and any begun FN document and its tags are dropped.
int TVirtualDevice::CancelReceipt()
{
    if (!FReceipt->Open() && !FNonFiscalOpen)
        return Err::WrongMode;
    Print(FReceipt->Open() ? QStringLiteral("ЧЕК АННУЛИРОВАН") : QStringLiteral("ДОКУМЕНТ АННУЛИРОВАН"));
    if (FReceipt->Open()) {
        FRegisters.Count(OpReg::ShiftCancelled);
        FRegisters.Count(OpReg::CancelledNumber);
    }
    FReceipt->Clear();
    FNonFiscalOpen = false;
    FFN.OpenDocument = FNOpen::None;
    FFN.PendingTags.clear();
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

int TVirtualDevice::CashInOut(bool income, qint64 sum)
{
    if (FReceipt->Open() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (!AmountInRange(sum))
        return Err::BadParameters;
    // For example, 49 ten-thousandths rounds to 0 and is refused, while 50 rounds to 100, one
    // kopeck.
    sum = RoundToKopecks(sum);
    if (sum <= 0)
        return Err::BadParameters;
    // Checked before a shift is opened for it: a refused one leaves no document behind.
    if (!income && sum > FRegisters.Cash(CashReg::CashInDrawer))
        return Err::NotEnoughCash;
    const auto book = [income, sum](TDeviceRegisters& registers) {
        return registers.AddCash(income ? CashReg::CashIncome : CashReg::CashOutcome, sum)
            && registers.AddCash(CashReg::CashInDrawer, income ? sum : -sum);
    };
    // Booked on a copy first to find an overflow without touching the registers. The overflow
    // names the drawer register when an income would push it past MaxRegisterAmount; otherwise it
    // names the income or outcome register.
    if (TDeviceRegisters trial = FRegisters; !book(trial)) {
        QString name;
        qint64 value = 0;
        const bool drawer = income && FRegisters.Cash(CashReg::CashInDrawer) > MaxRegisterAmount - sum;
        FRegisters.ReadCash(drawer ? CashReg::CashInDrawer : income ? CashReg::CashIncome : CashReg::CashOutcome, value, name);
        return Overflow(name);
    }
    if (int code = EnsureShiftForReceipt())
        return code;
    // The result is not checked here, as the same booking already passed on the copy.
    book(FRegisters);
    PrintHeader(income ? QStringLiteral("ВНЕСЕНИЕ") : QStringLiteral("ВЫПЛАТА"));
    Print(QStringLiteral("СУММА"), QStringLiteral("=") + AmountText(sum));
    FRegisters.Count(income ? OpReg::ShiftIncomes : OpReg::ShiftOutcomes);
    FRegisters.Count(income ? OpReg::IncomeNumber : OpReg::OutcomeNumber);
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

int TVirtualDevice::RepeatDocument()
{
    if (FReceipt->Open() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (FLastDocument.isEmpty())
        return Err::WrongOperation;
    const QStringList last = FLastDocument;
    Print(QStringLiteral("КОПИЯ"));
    for (const QString& line : last)
        Print(line);
    EndDocument();
    // EndDocument stored the copy's own lines, starting with КОПИЯ. Restoring the original lets
    // the next copy repeat the document, not the copy. A copy takes no document number.
    FLastDocument = last;
    return Err::Ok;
}

// Always succeeds: there is never an interrupted print to continue.
int TVirtualDevice::ContinuePrint() const { return Err::Ok; }

int TVirtualDevice::FNBeginCorrection()
{
    if (FReceipt->Open() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    // The shift is ensured at begin, so tags sent after this belong to the correction and not to a
    // shift report.
    if (int code = EnsureShiftForReceipt())
        return code;
    return FNBegin(FNOpen::Correction);
}

int TVirtualDevice::FNBuildCorrection(const TCorrectionInput& input, const TFNDocument*& document)
{
    // The tags are the correction's: with nothing begun the build begins it, as the driver's does,
    // so that a shift the device opens for it takes none of them.
    const int open = FFN.OpenDocument;
    // On refusal, pending tags are cut back to their size before the call and the begun document
    // is restored. A refused build with nothing begun therefore leaves nothing begun.
    const qsizetype pending = FFN.PendingTags.size();
    if (open == FNOpen::None)
        FFN.OpenDocument = FNOpen::Correction;
    const int code = SettleCorrection(input, document);
    if (code != Err::Ok) {
        FFN.PendingTags.resize(pending);
        FFN.OpenDocument = open;
    }
    return code;
}

int TVirtualDevice::SettleCorrection(const TCorrectionInput& input, const TFNDocument*& document)
{
    if (FReceipt->Open() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (int code = FNBuilding({FNOpen::Correction}))
        return code;
    // The older form skips both the correction-type range and the rule against a host
    // correction-type tag.
    if (input.CalculationSign < 1 || input.CalculationSign > 4 || input.Sum < 0
        || (!input.OlderForm && (input.CorrectionType < 0 || input.CorrectionType > 1)))
        return Err::FNBadParameters;
    if (!AmountInRange(input.Sum))
        return Err::BadParameters;
    // The current form writes the type of correction from its parameter: the host's own is refused.
    const auto hostType = [](const TFNTag& tag) { return tag.Number == CorrectionTypeTag; };
    if (!input.OlderForm && std::any_of(FFN.PendingTags.cbegin(), FFN.PendingTags.cend(), hostType))
        return Err::FNTagNotAllowed;
    TSettlement settlement;
    if (int code = CorrectionSettlement(input, settlement))
        return code;
    if (int code = TaxSystemOf(input.TaxType, settlement.TaxSystem))
        return code;
    // Booked on a copy and committed only after the shift is ensured, so a refused shift leaves
    // the registers unchanged.
    TDeviceRegisters next = FRegisters;
    if (!settlement.Book(next))
        return Overflow(QString());
    if (int code = EnsureShiftForReceipt())
        return code;
    FRegisters = next;
    if (!input.OlderForm)
        FFN.PendingTags.append(IntTag(CorrectionTypeTag, FNTagType::Byte, input.CorrectionType));
    PrintHeader(QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ"));
    Print(QStringLiteral("ИТОГ"), QStringLiteral("=") + AmountText(settlement.Total));
    FFN.PendingTags += FReceipt->SettlementTags(settlement);
    document = &IssueSettlement(settlement, input.CalculationSign);
    return Err::Ok;
}

} // namespace emulator
