// Shifts and reports: opening and closing a shift, the reports, the closing report kept in the
// buffer.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"

namespace emulator {

// Returns Ok only between shifts with no receipt or non-fiscal document open. An open document is
// checked before the shift, so ReceiptOpen is answered even when a shift is open too.
int TVirtualDevice::BetweenShiftsState() const
{
    if (ReceiptOpen() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    return FFN.SessionOpen ? Err::WrongMode : Err::Ok;
}

// Checks run in a fixed order and the first failure is returned: a pending date confirmation, then
// fiscal mode, then a shift past a day. Whether a shift is open is not checked here.
int TVirtualDevice::ShiftState() const
{
    if (FDatePending)
        return Err::DateNotConfirmed;
    if (!Fiscal())
        return Err::FNWrongState;
    if (ShiftOverDay())
        return Err::ShiftOver24Hours;
    return Err::Ok;
}

// A receipt opens the shift itself when none is open. ShiftState runs first, so a shift past its
// day is refused and not simply continued.
int TVirtualDevice::EnsureShiftForReceipt()
{
    if (int code = ShiftState())
        return code;
    return FFN.SessionOpen ? Err::Ok : OpenSession();
}

int TVirtualDevice::OpenSession()
{
    if (int code = BetweenShiftsState())
        return code;
    // These repeat ShiftState's checks, but they come after BetweenShiftsState, so an open receipt
    // or an already open shift is answered first.
    if (FDatePending)
        return Err::DateNotConfirmed;
    if (!Fiscal())
        return Err::FNWrongState;
    FFN.SessionOpen = true;
    // The new shift is numbered one past the last (shift 5 closed, this opens 6), and receipt
    // numbering restarts at zero.
    ++FFN.SessionNumber;
    FFN.ReceiptNumber = 0;
    FFN.SessionOpened = Now();
    // Only the low 16 bits go into the table field, so shift 65537 is stored there as 1.
    FTables.Set(18, 1, 17, qint64(FFN.SessionNumber & 0xFFFF));
    PrintHeader(QStringLiteral("ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ"));
    Print(QStringLiteral("СМЕНА"), QString::number(FFN.SessionNumber));
    TFNDocument document;
    document.Type = FNDoc::OpenSession;
    document.SessionNumber = FFN.SessionNumber;
    IssueFNDocument(document);
    return Err::Ok;
}

// Unlike OpenSession, an open non-fiscal document is not checked here, and fiscal mode is required
// only for opening.
int TVirtualDevice::BeginSession(bool opening)
{
    if (ReceiptOpen())
        return Err::ReceiptOpen;
    if (opening ? FFN.SessionOpen : !FFN.SessionOpen)
        return Err::WrongMode;
    if (opening && !Fiscal())
        return Err::FNWrongState;
    // The storage's current document is the report begun, until it is made or cancelled; a
    // second begin of the same report keeps it.
    const int document = opening ? FNOpen::OpenSession : FNOpen::CloseSession;
    return FFN.OpenDocument == document ? Err::Ok : FNBegin(document);
}

// Prints the shift's total and receipt count for each of the four receipt kinds 0 to 3, then cash
// income, outcome and the drawer's cash.
void TVirtualDevice::PrintTotals()
{
    Print(QStringLiteral("СМЕНА"), QString::number(FFN.SessionNumber));
    for (int k = 0; k < 4; ++k) {
        const TReceiptKind kind = TReceiptKind(k);
        Print(KindTitle(kind), AmountText(FRegisters.Cash(CashReg::ShiftTotal(kind))));
        Print(QStringLiteral("  ЧЕКОВ"), QString::number(FRegisters.Operation(OpReg::ShiftReceipts(kind))));
    }
    Print(QStringLiteral("ВНЕСЕНИЯ"), AmountText(FRegisters.Cash(CashReg::CashIncome)));
    Print(QStringLiteral("ВЫПЛАТЫ"), AmountText(FRegisters.Cash(CashReg::CashOutcome)));
    Print(QStringLiteral("НАЛИЧНЫХ В КАССЕ"), AmountText(FRegisters.Cash(CashReg::CashInDrawer)));
}

// Prints the totals without closing the shift or touching the registers, but it still takes a new
// document number.
int TVirtualDevice::PrintReport(const QString& title)
{
    if (ReceiptOpen() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    PrintHeader(title);
    PrintTotals();
    NextDocumentNumber();
    EndDocument();
    return Err::Ok;
}

int TVirtualDevice::CloseSession(bool toBuffer)
{
    if (ReceiptOpen() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (!FFN.SessionOpen)
        return Err::WrongMode;
    // A buffered close starts from an empty buffer, so only this report is kept. FToBuffer covers
    // the printing and the storage document, and it is cleared before the registers change.
    if (toBuffer)
        FZBuffer.clear();
    FToBuffer = toBuffer;
    PrintHeader(QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ"));
    PrintTotals();
    TFNDocument document;
    document.Type = FNDoc::CloseSession;
    document.SessionNumber = FFN.SessionNumber;
    IssueFNDocument(document);
    FToBuffer = false;
    // Shift registers are cleared only after printing, so the report shows this shift's totals;
    // the flag passed comes from a table setting.
    FRegisters.ClearShift(FTables.Int(1, 1, 2) != 0);
    FRegisters.Count(OpReg::ZReports);
    FFN.SessionOpen = false;
    FFN.ReceiptNumber = 0;
    Touch();
    return Err::Ok;
}

int TVirtualDevice::PrintBufferedCloseSession()
{
    // An empty buffer answers WrongOperation. The buffer is cleared after printing, so a second
    // call fails.
    if (FZBuffer.isEmpty())
        return Err::WrongOperation;
    for (const QString& line : FZBuffer)
        Print(line);
    FZBuffer.clear();
    EndDocument();
    return Err::Ok;
}

} // namespace emulator
