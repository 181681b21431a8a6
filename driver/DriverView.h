#pragma once
// The one driver object as the units that call it see it: the typed helpers they share, the
// operation lock, and a view of the object through the parts of the driver members a unit uses
// (driver/members/<Part>.h), so that a unit does not expand the whole member tables:
//
//     #include "driver/DriverView.h"
//     #include "driver/members/Tables.h"
//     namespace {
//     auto& Driver() { return driver::DriverWith<driver::TTablesMembers>(); }
//     }
//
// The binding class itself, with every part, is driver/untDriver.h.
//
// One driver operation at a time. The window thread and the worker threads share the one driver
// object; an operation (setting the inputs, calling the method, reading the outputs) must not
// interleave with another thread's. Whoever runs an operation holds the operation lock for its
// whole length with a TDriverOperation on its stack; a page handler wrapper that brackets every
// button handler can take it once for the handler, other code takes it itself:
//
//     void TfmTables::ReadValue()
//     {
//         TDriverOperation Operation;
//         Driver().TableNumber = 1;
//         Driver().RowNumber = 1;
//         Driver().FieldNumber = 1;
//         Check(Driver().ReadTable());
//         edtValue->setText(Driver().ValueOfFieldString);
//     }
//
// A worker takes it around each step of its loop, never around the whole loop, so the window
// thread gets its turn between steps. The lock is recursive: the helpers of TDriver take it
// themselves and nest inside a page's operation, and a window handler that processes events
// while it holds the lock may run another handler that takes it. Never wait for a worker (join,
// stop-and-wait) while holding it: the worker may be waiting for the lock.
#include "common/Abort.h"
#include "driver/ZelvikView.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace driver {

class TDriver;

class TDriverOperation {
public:
    TDriverOperation();
    ~TDriverOperation();
    TDriverOperation(const TDriverOperation&) = delete;
    TDriverOperation& operator=(const TDriverOperation&) = delete;

private:
    std::unique_lock<std::recursive_mutex> FLock;
};

// What a method call answered, as the test bench's result panel shows it.
struct TDriverAnswer {
    int ResultCode = 0;
    QString ResultCodeDescription;
    QString ECRInput;
    QString ECROutput;
    int OperatorNumber = 0;
};

// The helpers every unit that calls the driver shares, on the driver object they are bound to.
class TDriverHelpers {
public:
    // Raises the silent abort when the code is not 0.
    static void Check(int resultCode);

    // Device tables. ReadTableInt and ReadTableStr correct the table number; ReadTableDef and
    // WriteTableInt use it as given. ReadTableDef answers Default on a failed read.
    int ReadTableInt(int table, int row, int field);
    QByteArray ReadTableStr(int table, int row, int field);
    int ReadTableDef(int table, int row, int field, int defaultValue);
    void WriteTableInt(int table, int row, int field, int value);
    // Tables 18 and 19 have a number of the model's own: model parameters 72 and 73.
    int CorrectTableNumber(int number);

    // Model parameters; a value that is not an integer raises from ReadIntParam.
    int ReadIntParam(int paramId);
    bool ReadBoolParam(int paramId);
    // The driver object's model-parameter queries, each kept for its callers, used by the pages or not.
    bool CapJrnSensor() { return ReadBoolParam(1); }
    bool CapJrnOpticalSensor() { return ReadBoolParam(2); }
    bool CapJrnLeverSensor() { return ReadBoolParam(3); }
    bool CapRecSensor() { return ReadBoolParam(4); }
    bool CapRecOpticalSensor() { return ReadBoolParam(5); }
    bool CapRecLeverSensor() { return ReadBoolParam(6); }
    bool CapSlpDocumentHiSensor() { return ReadBoolParam(7); }
    bool CapSlpDocumentLoSensor() { return ReadBoolParam(8); }
    bool CapCoverSensor() { return ReadBoolParam(9); }
    bool CapEKLZOverflowSensor() { return ReadBoolParam(10); }
    bool CapTaxCalc() { return ReadBoolParam(11); }
    int TaxCalcField() { return ReadIntParam(12); }
    bool CapCashDrawerAsPresenter() { return ReadBoolParam(13); }
    bool CapCashDrawerSensor() { return ReadBoolParam(14); }
    bool CapPrsPaperInSensor() { return ReadBoolParam(15); }
    bool CapPrsPaperOutSensor() { return ReadBoolParam(16); }
    bool CapPresenter() { return ReadBoolParam(17); }
    bool CapPresenterCommands() { return ReadBoolParam(18); }
    bool CapBillAcceptor() { return ReadBoolParam(19); }
    bool CapSlip() { return ReadBoolParam(20); }
    bool CapNonfiscalDocument() { return ReadBoolParam(21); }
    bool CapJournal() { return ReadBoolParam(22); }
    bool CapTaxKeyboard() { return ReadBoolParam(23); }
    int Font1Width() { return ReadIntParam(24); }
    int Font2Width() { return ReadIntParam(25); }
    bool SwapLineBytes() { return ReadBoolParam(26); }
    int FirstDrawLine() { return ReadIntParam(27); }
    bool CapBrondel() { return ReadBoolParam(28); }
    int InnDigitCount() { return ReadIntParam(29); }
    int RnmDigitCount() { return ReadIntParam(30); }
    int GetModelID() { return ReadIntParam(32); }
    bool CapEJournal() { return ReadBoolParam(34); }
    bool GetCapEJournal() { return ReadBoolParam(34); }
    bool CapCutterPresent() { return ReadBoolParam(35); }
    int DefaultTaxPassword() { return ReadIntParam(36); }
    int DefaultSysPassword() { return ReadIntParam(37); }
    int LongRnmDigitCount() { return ReadIntParam(38); }
    int LongSerialDigitCount() { return ReadIntParam(39); }
    bool CapTaxPasswordLock() { return ReadBoolParam(40); }
    bool CapInnLeadingZeros() { return ReadBoolParam(41); }
    bool CapRnmLeadingZeros() { return ReadBoolParam(42); }
    bool CapAltProtocol() { return ReadBoolParam(44); }
    bool CapWrapNonFiscalString() { return ReadBoolParam(45); }
    bool CapWrapWithFontNonFiscapString() { return ReadBoolParam(46); }
    bool CapWrapFiscalString() { return ReadBoolParam(47); }
    bool CapWrapWithFontFiscalString() { return ReadBoolParam(48); }
    bool CapChiefCashier() { return ReadBoolParam(49); }
    bool CapLastPrintResult() { return ReadBoolParam(50); }
    bool CapLoadBlockGraphics() { return ReadBoolParam(51); }
    bool CapErrorDescription() { return ReadBoolParam(52); }
    int MaxCmdLength() { return ReadIntParam(53); }
    bool CapPrintFlagsGraphics() { return ReadBoolParam(54); }
    int MaxLineWidth() { return ReadIntParam(55); }
    bool CapSKNO() { return ReadBoolParam(57); }
    bool CapFN() { return ReadBoolParam(71); }
    int FSTableNumber() { return ReadIntParam(72); }
    bool IsModelType2();

    // Members by name, as TZelvik reaches them.
    QVariant CallMethod(const QString& name, QVariantList args = {});
    QVariant GetProperty(const QString& name);
    void SetProperty(const QString& name, const QVariant& value);

    // Summ<number> := value, as the typed member would set it.
    void SetSumm(int number, qint64 value);
    // Summ<first> to Summ<last> := 0: the payments a document does not set carry no sum left by
    // an earlier call (a read leaves its outputs there).
    void ClearSumms(int first, int last);

    // Fiscal-document tags; each checks the driver's result.
    void AddTagByte(int tag, quint8 value);
    void AddTagVLN(int tag, const QString& value);
    void AddTagUnixTime(int tag, const QDateTime& value);
    void AddTagStr(int tag, const QString& value);
    void SendTagUnixTime(int tag, const QDateTime& value);
    void SendTagStr(int tag, const QString& value);
    void SendTagUnixTimeOperation(int tag, const QDateTime& value);
    void SendTagStrOperation(int tag, const QString& value);
    void BeginSTLVTag(int tag);
    void SendSTLVTag(int tag);
    void SendSTLVTagOperation(int tag);

    // Characters per line of a font, read with the system administrator's password; the
    // operator's Password is back in place afterwards, also on failure.
    int GetPrintStringWidth(int font);
    // Font 0: the whole text with the device's own wrapping. Other fonts: each line in chunks of
    // the font's width, each chunk tried up to 5 times while the device answers 80 or 75.
    void PrintText(const QString& text, int font);

    // Raw exchange; the result code is returned unchecked, and Response is the device's answer
    // whatever the code.
    int SendCommand(const QByteArray& bytes);
    int SendCommand(const QByteArray& bytes, QByteArray& response);

    // With PointPosition: two decimals and the user's decimal separator; without: the whole
    // part, truncated toward zero.
    QString AmountToStr(types::Currency amount);

    // Forgets the last answer: an operation starts and has called nothing yet.
    void ForgetAnswer();
    // The answer of the last method called since ForgetAnswer; none when nothing was called. A
    // port unlock after other calls ends a run that held the port: the run's answer stays.
    // The exchange bytes are read here, once an operation, not after every call: making them
    // costs the virtual KKT more than most commands.
    const std::optional<TDriverAnswer>& LastAnswer();

protected:
    TDriverHelpers() = default;
    ~TDriverHelpers() = default;
    void BindHelpers(TDriver& driver) { FDriver = &driver; }

private:
    TDriver& Bound() const { return *FDriver; }

    TDriver* FDriver = nullptr;
};

// The one driver object, created on first use. A creation failure raises with the text
// "Ошибка создания объекта драйвера: " and the cause; the next call tries again.
TDriver& Driver();
bool DriverExists();
// Destroys the driver object once the running operation is over.
void FreeDriver();

// A part's interface on the driver object: what its members reach, the method answers kept on the
// way back. Defined for every part of driver/members/AllParts.def.
template <class TInterface> TInterface* PartOf(TDriver& driver);

// The driver object seen through the helpers and the given parts' members.
template <class... TMembers> class TDriverView : public TDriverHelpers, public TZelvikView<TMembers...> {
public:
    void Bind(TDriver& driver)
    {
        BindHelpers(driver);
        TZelvikView<TMembers...>::Bind(driver);
    }
};

// The one driver object (created on first use) through a view of the parts a unit uses. Each
// thread has its own view, bound again at every call, so a view never outlives its object.
template <class... TMembers> TDriverView<TMembers...>& DriverWith()
{
    thread_local TDriverView<TMembers...> view;
    view.Bind(Driver());
    return view;
}

} // namespace driver
