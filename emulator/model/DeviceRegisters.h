#pragma once
// The device's registers: 256 cash registers (amounts), the extended cash registers 4096 to 4490
// (amounts, 27 of them counts) and 256 operation registers (16-bit counts). Shift registers are
// cleared by the report with cleaning; the others keep counting.
#include "common/CashRegisters.h"
#include "common/InputValues.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

namespace emulator {

// The largest amount or total the device takes (a Currency, ten-thousandths).
constexpr qint64 MaxAmount = MaxSummValue * 10000;
// The largest value an amount register holds: six bytes of kopecks, so that a register takes
// many receipts at the amount limit.
constexpr qint64 MaxRegisterAmount = ((qint64(1) << 48) - 1) * 100;

// The four kinds of receipt, numbered as the device numbers its registers.
enum class TReceiptKind { Sale = 0, Buy = 1, ReturnSale = 2, ReturnBuy = 3 };

// Whether money comes into the drawer with a receipt of this kind.
bool IsIncoming(TReceiptKind kind);

namespace CashReg {
int Department(TReceiptKind kind, int department); // department 1..16
int Discount(TReceiptKind kind);
int Charge(TReceiptKind kind);
int Storno(TReceiptKind kind);
int TaxTurnover(TReceiptKind kind, int group); // group 1..6
int TaxSum(TReceiptKind kind, int group);
int Payment(TReceiptKind kind, int payment); // payment 1..16
constexpr int CashInDrawer = 241;
constexpr int CashIncome = 242;
constexpr int CashOutcome = 243;
int ShiftTotal(TReceiptKind kind);
int GrandTotal(TReceiptKind kind);
} // namespace CashReg

namespace OpReg {
int Department(TReceiptKind kind, int department);
int Discount(TReceiptKind kind);
int Charge(TReceiptKind kind);
int Storno(TReceiptKind kind);
int ShiftReceipts(TReceiptKind kind);
int ReceiptNumber(TReceiptKind kind);
constexpr int DocumentNumber = 152;
constexpr int ShiftIncomes = 153;
constexpr int ShiftOutcomes = 154;
constexpr int IncomeNumber = 155;
constexpr int OutcomeNumber = 156;
constexpr int ShiftCancelled = 157;
constexpr int CancelledNumber = 158;
constexpr int ZReports = 159;
// Low halves of the 32-bit counters; the high half is the next register.
constexpr int DocumentNumber32 = 185;
constexpr int FNDocumentNumber32 = 196;
constexpr int Receipts32 = 198;
} // namespace OpReg

namespace ExtReg {
constexpr int First = cashregisters::FirstExtended;
constexpr int Last = cashregisters::LastExtended;
int TaxTurnover(TReceiptKind kind, int rate); // rate 1..10
int TaxSum(TReceiptKind kind, int rate);
int ShiftReceipts(TReceiptKind kind);
bool IsCount(int number);
} // namespace ExtReg

class TDeviceRegisters {
public:
    TDeviceRegisters();

    // Result codes: 0, or BadParameters for a number the device does not have.
    int ReadCash(int number, qint64& value, QString& name) const;
    int ReadExtended(int number, qint64& value, QString& name) const;
    int ReadOperation(int number, int& value, QString& name) const;

    qint64 Cash(int number) const { return FCash[number]; }
    // An addition that would take the register past its limit either way is refused (false) and
    // leaves it as it was.
    [[nodiscard]] bool AddCash(int number, qint64 amount) { return Add(FCash[number], amount); }
    [[nodiscard]] bool AddExtended(int number, qint64 amount) { return Add(FExtended[number - ExtReg::First], amount); }
    int Operation(int number) const { return FOperations[number]; }
    // A 16-bit count register grows and wraps as the device's does.
    void Count(int number, int by = 1);
    void SetCounter32(int lowRegister, quint32 value);

    // The fiscal storage's non-clearable sums of an operation sign: one per payment type 1..16,
    // and the sum of its correction receipts. Neither shift closing nor anything but a new
    // device clears them.
    qint64 NonClearable(TReceiptKind kind, int payment) const { return FNonClearable[int(kind) * 16 + payment - 1]; }
    [[nodiscard]] bool AddNonClearable(TReceiptKind kind, int payment, qint64 amount)
    {
        return Add(FNonClearable[int(kind) * 16 + payment - 1], amount);
    }
    qint64 NonClearableCorrection(TReceiptKind kind) const { return FCorrections[int(kind)]; }
    [[nodiscard]] bool AddNonClearableCorrection(TReceiptKind kind, qint64 amount)
    {
        return Add(FCorrections[int(kind)], amount);
    }

    // The name of the first amount register a receipt of the kind adds to that has no room for
    // the amount more; empty when every one has.
    QString FullRegister(TReceiptKind kind, qint64 amount) const;

    // The shift registers, and with them the cash in the drawer where the device empties it.
    void ClearShift(bool cashInDrawer = false);
    void Clear();

    // A JSON object of the three register arrays.
    QByteArray ToJsonText() const;
    void FromJson(const QJsonObject& json);
    bool operator==(const TDeviceRegisters&) const = default;

private:
    static bool Add(qint64& value, qint64 amount);

    QVector<qint64> FCash;
    QVector<qint64> FExtended;
    QVector<int> FOperations;
    QVector<qint64> FNonClearable;
    QVector<qint64> FCorrections;
    // Members a later build added, written back as they were.
    QJsonObject FUnknown;
};

} // namespace emulator
