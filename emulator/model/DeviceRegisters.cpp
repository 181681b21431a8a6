/*
 * Keeps the device's register banks as flat vectors and maps a receipt kind plus a department,
 * payment, tax group or rate onto a register number by fixed arithmetic. Reads check the number
 * against its bank and return the value with a name built from the same layout, so the number
 * formulas and the naming functions must change together. Every addition goes through one bounded
 * adder, and FullRegister predicts which register an addition would overflow. ClearShift and Clear
 * zero the banks. ToJsonText and FromJson persist them and keep JSON members this code does not
 * know.
 */
#include "emulator/model/DeviceRegisters.h"

#include "common/CashRegisters.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/JsonText.h"

#include <QJsonArray>
#include <algorithm>
#include <initializer_list>

namespace emulator {

namespace {

constexpr int CashCount = 256;
constexpr int OperationCount = 256;
// Covers First..Last inclusive, so extended number n sits at vector index n - First.
constexpr int ExtendedCount = ExtReg::Last - ExtReg::First + 1;

// The enum values 0..3 are the register offsets, so this gives both the index into the four-entry
// name tables and the kind part of every register formula.
int K(TReceiptKind kind) { return static_cast<int>(kind); }

// kind must be 0..3; the table has just the four entries.
const QString& KindName(int kind)
{
    static const QString names[] = {QStringLiteral("продаж"), QStringLiteral("покупок"),
        QStringLiteral("возвратов продаж"), QStringLiteral("возвратов покупок")};
    return names[kind];
}

const QString& KindReceipts(int kind)
{
    static const QString names[] = {QStringLiteral("чеков продаж"), QStringLiteral("чеков покупок"),
        QStringLiteral("чеков возврата продаж"), QStringLiteral("чеков возврата покупок")};
    return names[kind];
}

// Inverts the CashReg formulas range by range. For n = 9 the department branch gives kind 9 % 4 =
// 1 (Buy) and department 9 / 4 + 1 = 3, matching CashReg::Department(Buy, 3) = 4 * 2 + 1.
QString CashName(int n)
{
    if (n < 64)
        return QStringLiteral("Накопление %1 в %2 отдел в смене").arg(KindName(n % 4)).arg(n / 4 + 1);
    // 64..75 holds three blocks of four. (n - 64) / 4 picks discount, charge or storno and n % 4
    // the kind. n = 70 gives the charge of kind 2, as CashReg::Charge(ReturnSale) = 68 + 2.
    if (n < 76) {
        static const QString what[]
            = {QStringLiteral("скидок с"), QStringLiteral("надбавок на"), QStringLiteral("сторно")};
        return QStringLiteral("Накопление %1 %2 в смене").arg(what[(n - 64) / 4], KindName(n % 4));
    }
    // Tax registers put the kind in the high part. For n = 83, 83 - 76 = 7, so group 7 % 6 + 1 = 2
    // and kind 7 / 6 = 1, as TaxTurnover(Buy, 2) = 76 + 6 + 1.
    if (n < 100)
        return QStringLiteral("Оборот по налогу %1 %2 в смене").arg((n - 76) % 6 + 1).arg(KindName((n - 76) / 6));
    if (n < 124)
        return QStringLiteral("Сумма налога %1 %2 в смене").arg((n - 100) % 6 + 1).arg(KindName((n - 100) / 6));
    // Payments 1..16 for four kinds fill 124..187, with the payment in the high part as
    // departments have it.
    if (n < 188)
        return QStringLiteral("Накопление оплат типом %1 %2 в смене")
            .arg((n - 124) / 4 + 1)
            .arg(KindName((n - 124) % 4));
    switch (n) {
    case CashReg::CashInDrawer:
        return QStringLiteral("Накопление наличности в кассе");
    case CashReg::CashIncome:
        return QStringLiteral("Накопление внесений за смену");
    case CashReg::CashOutcome:
        return QStringLiteral("Накопление выплат за смену");
    default:
        break;
    }
    // 245..252 are the shift and grand totals, kind in the low part. 188..240, 244 and 253..255
    // fall through to the reserved name.
    if (n >= 245 && n <= 248)
        return QStringLiteral("Сумма %1 в смене").arg(KindName(n - 245));
    if (n >= 249 && n <= 252)
        return QStringLiteral("Необнуляемая сумма %1").arg(KindName(n - 249));
    return QStringLiteral("Резерв");
}

// Shares the cash layout for 0..75, so OpReg::Department, Discount, Charge and Storno equal their
// CashReg twins. 76..143 and any number not in the switch get the reserved name.
QString OperationName(int n)
{
    if (n < 64)
        return QStringLiteral("Количество %1 в %2 отдел в смене").arg(KindName(n % 4)).arg(n / 4 + 1);
    if (n < 76) {
        static const QString what[]
            = {QStringLiteral("скидок с"), QStringLiteral("надбавок на"), QStringLiteral("сторно")};
        return QStringLiteral("Количество %1 %2 в смене").arg(what[(n - 64) / 4], KindName(n % 4));
    }
    if (n >= 144 && n <= 147)
        return QStringLiteral("Количество %1 в смене").arg(KindReceipts(n - 144));
    if (n >= 148 && n <= 151)
        return QStringLiteral("Сквозной номер %1").arg(KindReceipts(n - 148));
    switch (n) {
    case OpReg::DocumentNumber:
        return QStringLiteral("Сквозной номер документа");
    case OpReg::ShiftIncomes:
        return QStringLiteral("Количество внесений за смену");
    case OpReg::ShiftOutcomes:
        return QStringLiteral("Количество выплат за смену");
    case OpReg::IncomeNumber:
        return QStringLiteral("Номер внесения");
    case OpReg::OutcomeNumber:
        return QStringLiteral("Номер выплаты");
    case OpReg::ShiftCancelled:
        return QStringLiteral("Количество аннулированных чеков в смене");
    case OpReg::CancelledNumber:
        return QStringLiteral("Номер аннулированного чека");
    case OpReg::ZReports:
        return QStringLiteral("Количество отчетов с гашением");
    // Each 32-bit counter takes two registers: the low half at the named number and the high half
    // at the next, as SetCounter32 writes them.
    case OpReg::DocumentNumber32:
        return QStringLiteral("Сквозной номер документа, младшие 16 бит");
    case OpReg::DocumentNumber32 + 1:
        return QStringLiteral("Сквозной номер документа, старшие 16 бит");
    case OpReg::FNDocumentNumber32:
        return QStringLiteral("Номер ФД, младшие 16 бит");
    case OpReg::FNDocumentNumber32 + 1:
        return QStringLiteral("Номер ФД, старшие 16 бит");
    case OpReg::Receipts32:
        return QStringLiteral("Количество чеков с начала работы, младшие 16 бит");
    case OpReg::Receipts32 + 1:
        return QStringLiteral("Количество чеков с начала работы, старшие 16 бит");
    default:
        return QStringLiteral("Резерв");
    }
}

// Expects n already within First..Last. The first branch takes every n below 4136 as a rate
// turnover: n = 4113 gives 17, so rate 8 and kind 1, as ExtReg::TaxTurnover(Buy, 8) = 4096 + 10 +
// 7.
QString ExtendedName(int n)
{
    if (n < 4136)
        return QStringLiteral("Оборот по ставке %1 %2 в смене").arg((n - 4096) % 10 + 1).arg(KindName((n - 4096) / 10));
    if (n < 4176)
        return QStringLiteral("Сумма налога по ставке %1 %2 в смене")
            .arg((n - 4136) % 10 + 1)
            .arg(KindName((n - 4136) / 10));
    // Other numbers are matched against the four receipt-count registers, and then labelled by
    // cashregisters::IsCountRegister with the raw number in the label.
    for (int k = 0; k < 4; ++k)
        if (n == ExtReg::ShiftReceipts(TReceiptKind(k)))
            return QStringLiteral("Количество %1 в смене").arg(KindReceipts(k));
    return ExtReg::IsCount(n) ? QStringLiteral("Счетчик (К) %1").arg(n) : QStringLiteral("Накопление (К) %1").arg(n);
}

} // namespace

// FullRegister checks the drawer register only for these two kinds.
bool IsIncoming(TReceiptKind kind) { return kind == TReceiptKind::Sale || kind == TReceiptKind::ReturnBuy; }

int CashReg::Department(TReceiptKind kind, int department) { return 4 * (department - 1) + K(kind); }
int CashReg::Discount(TReceiptKind kind) { return 64 + K(kind); }
int CashReg::Charge(TReceiptKind kind) { return 68 + K(kind); }
int CashReg::Storno(TReceiptKind kind) { return 72 + K(kind); }
int CashReg::TaxTurnover(TReceiptKind kind, int group) { return 76 + K(kind) * 6 + group - 1; }
int CashReg::TaxSum(TReceiptKind kind, int group) { return 100 + K(kind) * 6 + group - 1; }
// The payment goes into the high part: Payment(Sale, 1) = 124 and Payment(Sale, 2) = 128.
int CashReg::Payment(TReceiptKind kind, int payment) { return 124 + (payment - 1) * 4 + K(kind); }
int CashReg::ShiftTotal(TReceiptKind kind) { return 245 + K(kind); }
int CashReg::GrandTotal(TReceiptKind kind) { return 249 + K(kind); }

int OpReg::Department(TReceiptKind kind, int department) { return 4 * (department - 1) + K(kind); }
int OpReg::Discount(TReceiptKind kind) { return 64 + K(kind); }
int OpReg::Charge(TReceiptKind kind) { return 68 + K(kind); }
int OpReg::Storno(TReceiptKind kind) { return 72 + K(kind); }
int OpReg::ShiftReceipts(TReceiptKind kind) { return 144 + K(kind); }
int OpReg::ReceiptNumber(TReceiptKind kind) { return 148 + K(kind); }

int ExtReg::TaxTurnover(TReceiptKind kind, int rate) { return 4096 + K(kind) * 10 + rate - 1; }
int ExtReg::TaxSum(TReceiptKind kind, int rate) { return 4136 + K(kind) * 10 + rate - 1; }
int ExtReg::ShiftReceipts(TReceiptKind kind)
{
    // Indexed by kind. The four numbers are not evenly spaced, so a table gives them instead of a
    // formula.
    static const int regs[] = {4228, 4229, 4230, 4243};
    return regs[K(kind)];
}
bool ExtReg::IsCount(int number) { return cashregisters::IsCountRegister(number); }

TDeviceRegisters::TDeviceRegisters() { Clear(); }

int TDeviceRegisters::ReadCash(int number, qint64& value, QString& name) const
{
    // An out-of-range number leaves value and name untouched.
    if (number < 0 || number >= CashCount)
        return Err::BadParameters;
    value = FCash[number];
    name = CashName(number);
    return Err::Ok;
}

int TDeviceRegisters::ReadExtended(int number, qint64& value, QString& name) const
{
    if (number < ExtReg::First || number > ExtReg::Last)
        return Err::BadParameters;
    // Extended numbers start at First, so the vector index is shifted down by it.
    value = FExtended[number - ExtReg::First];
    name = ExtendedName(number);
    return Err::Ok;
}

int TDeviceRegisters::ReadOperation(int number, int& value, QString& name) const
{
    if (number < 0 || number >= OperationCount)
        return Err::BadParameters;
    value = FOperations[number];
    name = OperationName(number);
    return Err::Ok;
}

bool TDeviceRegisters::Add(qint64& value, qint64 amount)
{
    qint64 sum = 0;
    // __builtin_add_overflow catches a sum that qint64 cannot hold before the range test runs, and
    // either failure leaves value as it was. With value = MaxRegisterAmount - 5 and amount 10, the
    // sum fits qint64 but passes the limit, so false is returned.
    if (__builtin_add_overflow(value, amount, &sum) || sum > MaxRegisterAmount || sum < -MaxRegisterAmount)
        return false;
    value = sum;
    return true;
}

QString TDeviceRegisters::FullRegister(TReceiptKind kind, qint64 amount) const
{
    // Tests value + amount > MaxRegisterAmount, rearranged so the sum is never formed. Only the
    // upper limit is checked.
    const auto full = [amount](qint64 value) { return value > MaxRegisterAmount - amount; };
    // Looked at in place, in the order named: every item asks.
    const auto fullCash = [&](std::initializer_list<int> numbers) {
        for (int number : numbers)
            if (full(FCash[number]))
                return number;
        return -1;
    };
    // This order decides which name is reported when several registers are full: the kind's totals
    // first, then the drawer for incoming kinds, then department n and payment n in turn, then tax
    // groups.
    int number = fullCash({CashReg::Discount(kind), CashReg::Charge(kind), CashReg::Storno(kind),
        CashReg::ShiftTotal(kind), CashReg::GrandTotal(kind)});
    if (number < 0 && IsIncoming(kind))
        number = fullCash({CashReg::CashInDrawer});
    // Each loop condition checks number < 0, so looping stops at the first full register found.
    for (int n = 1; number < 0 && n <= 16; ++n)
        number = fullCash({CashReg::Department(kind, n), CashReg::Payment(kind, n)});
    for (int g = 1; number < 0 && g <= 6; ++g)
        number = fullCash({CashReg::TaxTurnover(kind, g), CashReg::TaxSum(kind, g)});
    // Only cash numbers are named through CashName. The banks below have their own labels, because
    // CashName does not cover them.
    if (number >= 0)
        return CashName(number);
    // Extended rates 1..10 are checked turnover-then-sum, as the cash tax groups are.
    for (int r = 1; r <= 10; ++r)
        for (int number : {ExtReg::TaxTurnover(kind, r), ExtReg::TaxSum(kind, r)})
            if (full(FExtended[number - ExtReg::First]))
                return ExtendedName(number);
    for (int n = 1; n <= 16; ++n)
        if (full(NonClearable(kind, n)))
            return QStringLiteral("Необнуляемая сумма %1 по типу оплаты %2").arg(KindName(K(kind))).arg(n);
    if (full(FCorrections[K(kind)]))
        return QStringLiteral("Необнуляемая сумма коррекций %1").arg(KindName(K(kind)));
    return {};
}

// & 0xFFFF keeps the 16-bit range both ways: 65535 + 1 gives 0, and 0 - 1 gives 65535.
void TDeviceRegisters::Count(int number, int by) { FOperations[number] = (FOperations[number] + by) & 0xFFFF; }

// 70000 is stored as 4464 in lowRegister and 1 in the next register, since 70000 = 65536 + 4464.
void TDeviceRegisters::SetCounter32(int lowRegister, quint32 value)
{
    FOperations[lowRegister] = int(value & 0xFFFF);
    FOperations[lowRegister + 1] = int(value >> 16);
}

// Zeroes cash 0..240 and 242..248, every extended register, operations 0..75 and the shift
// receipt, income, outcome and cancelled counts. The drawer (unless cashInDrawer is set), grand
// totals 249..252, receipt and document numbers, the Z-report count and the non-clearable sums all
// stay.
void TDeviceRegisters::ClearShift(bool cashInDrawer)
{
    if (cashInDrawer)
        FCash[CashReg::CashInDrawer] = 0;
    for (int n = 0; n < 241; ++n)
        FCash[n] = 0;
    for (int n = 242; n <= 248; ++n)
        FCash[n] = 0;
    FExtended.fill(0);
    for (int n = 0; n < 76; ++n)
        FOperations[n] = 0;
    for (int k = 0; k < 4; ++k)
        FOperations[OpReg::ShiftReceipts(TReceiptKind(k))] = 0;
    FOperations[OpReg::ShiftIncomes] = 0;
    FOperations[OpReg::ShiftOutcomes] = 0;
    FOperations[OpReg::ShiftCancelled] = 0;
}

// Rebuilds every bank at full size and zero, the non-clearable sums included, and leaves FUnknown
// as it is. FromJson relies on this so that registers missing from the JSON read as 0.
void TDeviceRegisters::Clear()
{
    FCash = QVector<qint64>(CashCount, 0);
    FExtended = QVector<qint64>(ExtendedCount, 0);
    FOperations = QVector<int>(OperationCount, 0);
    // Four kinds by sixteen payments, indexed kind * 16 + payment - 1 as NonClearable does.
    FNonClearable = QVector<qint64>(4 * 16, 0);
    FCorrections = QVector<qint64>(4, 0);
}

namespace {
// A value outside the register's range stays 0, so that the registers read back differ from the
// stored ones there.
template <typename T> void FromArray(const QJsonArray& array, QVector<T>& values, qint64 lowest, qint64 highest)
{
    // Copies only as many values as both sides have, and the rest keep what Clear set. toInteger
    // gives 0 for a member that is not an integer.
    for (qsizetype i = 0; i < values.size() && i < array.size(); ++i) {
        const qint64 value = array[i].toInteger();
        values[i] = value >= lowest && value <= highest ? T(value) : T(0);
    }
}

// Must list every key ToJsonText writes for its own arrays. Otherwise FromJson would keep that key
// in FUnknown, and it would be written a second time.
const char* const Arrays[] = {"cash", "extended", "operations", "nonClearable", "corrections"};
} // namespace

// Written number by number: the registers change with every receipt, and a JSON tree of a
// thousand numbers costs more than the receipt itself.
QByteArray TDeviceRegisters::ToJsonText() const
{
    TJsonText text;
    text.BeginObject();
    text.Key("cash").Ints(FCash).Key("extended").Ints(FExtended).Key("operations").Ints(FOperations);
    text.Key("nonClearable").Ints(FNonClearable).Key("corrections").Ints(FCorrections);
    // The own arrays come first, then every member kept in FUnknown.
    return text.Members(FUnknown).EndObject().Text();
}

void TDeviceRegisters::FromJson(const QJsonObject& json)
{
    // Clearing first makes a missing or short array leave zeros rather than values from before.
    Clear();
    FromArray(json.value("cash").toArray(), FCash, -MaxRegisterAmount, MaxRegisterAmount);
    FromArray(json.value("extended").toArray(), FExtended, -MaxRegisterAmount, MaxRegisterAmount);
    // Operation registers take 0..0xFFFF, the same range Count keeps.
    FromArray(json.value("operations").toArray(), FOperations, 0, 0xFFFF);
    FromArray(json.value("nonClearable").toArray(), FNonClearable, -MaxRegisterAmount, MaxRegisterAmount);
    FromArray(json.value("corrections").toArray(), FCorrections, -MaxRegisterAmount, MaxRegisterAmount);
    // Everything but the five own arrays is kept for ToJsonText. Since operator== compares
    // FUnknown too, equal registers with different extra members compare unequal.
    FUnknown = json;
    for (const char* own : Arrays)
        FUnknown.remove(QLatin1String(own));
}

} // namespace emulator
