/*
 * Creates the single driver object on demand, and serialises driver use through a recursive
 * operation lock that every helper holds while it works. TDriver places an answering wrapper
 * between its members and the control. After each method that answers a result code, the wrapper
 * records that code, its description and the operator number. The wrapper reads the exchange bytes
 * only when they are asked for, or just before a call would replace them. Most helpers follow one
 * pattern: take the lock, set the input properties, call one method, and let Check throw on a
 * nonzero code.
 */
#include "driver/untDriver.h"
#include "common/InputValues.h"
#include "common/LogFile.h"
#include "common/untLogger.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "driver/BusyRetry.h"

#include <QLocale>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace driver {

using platform::EDispatchError;

namespace {

// The mutex is recursive because helpers nest: ReadTableInt holds the lock while
// CorrectTableNumber calls ReadIntParam, and PrintText calls GetPrintStringWidth, each of which
// takes the lock again.
std::recursive_mutex& OperationMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Read without the lock, so that Driver() costs nothing once the object exists; created and
// destroyed under the operation lock.
std::atomic<TDriver*> TheDriver{nullptr};

const QString CreateErrorPrefix = QStringLiteral("Ошибка создания объекта драйвера: ");

// A width narrower than one character would make PrintText loop for ever: such a font prints
// as many characters as a font of unknown width.
constexpr int UnknownFontWidth = 40;
constexpr int PrintTries = 5;
constexpr auto PrintRetryPause = std::chrono::milliseconds(50);

// The body of the tag helpers: the tag's number and type, the value setValue puts in the input
// of that type, then the method, checked.
void RunTagMethod(TDriver& driver, int tag, int type, const std::function<void()>& setValue,
                  types::Integer (TZelvik::*method)())
{
    // The lock spans the number, type, value and call, so another operation cannot change the tag
    // inputs in between.
    TDriverOperation operation;
    driver.TagNumber = tag;
    driver.TagType = type;
    // setValue runs after TagNumber and TagType are set, and writes the one TagValue property that
    // matches the type.
    setValue();
    TDriver::Check((driver.*method)());
}

// The text's lines as a string list splits them: CR LF, LF or CR end a line, and a break at the
// very end starts no further line.
QStringList SplitLines(const QString& text)
{
    // Examples: "a\r\nb\n" gives ["a", "b"], "a\n\nb" gives ["a", "", "b"], and an empty text
    // gives an empty list.
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
            // A CR followed by LF counts as a single break, so "a\r\nb" gives two lines, not
            // three.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

TDriverOperation::TDriverOperation() : FLock(OperationMutex()) {}

TDriverOperation::~TDriverOperation() = default;

namespace {

// Passes every member to the control; a method that answers a result code tells answered its
// name once the control has answered. A call that replaces the control's exchange bytes without
// being the answer (the port unlock that ends a run, a connection set by its property) first
// tells keep, so that the answer's bytes can be read before they are gone.
class TAnsweringControl : public IZelvik50 {
public:
    // The control is held by reference and must outlive the wrapper. The answered callback runs
    // after each result-code method, and keep runs before UnlockPort and before any write of
    // Connected.
    TAnsweringControl(IZelvik50& control, std::function<void(const char*)> answered, std::function<void()> keep)
        : FControl(control),
          FAnswered(std::move(answered)),
          FKeep(std::move(keep))
    {}

// keep runs before UnlockPort because that call replaces the exchange bytes. The answered callback
// runs only after the control returns, so it reads the result code of the call it reports.
#define ZELVIK_METHOD(Name, DispId)                            \
    types::Integer Name() override                             \
    {                                                          \
        if constexpr (std::string_view(#Name) == "UnlockPort") \
            FKeep();                                           \
        const types::Integer result = FControl.Name();         \
        FAnswered(#Name);                                      \
        return result;                                         \
    }
#define ZELVIK_METHOD_IN(Name, DispId, Type) \
    void Name(types::In<types::Type> Value) override { FControl.Name(Value); }
#define ZELVIK_METHOD_OUT(Name, DispId, Type) \
    types::Type Name() override { return FControl.Name(); }
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

// A property write is never answered; only the Connected write calls keep first, because setting
// the connection replaces the exchange bytes.
#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                          \
    types::Type Get_##Name() override { return FControl.Get_##Name(); } \
    void Set_##Name(types::In<types::Type> Value) override              \
    {                                                                   \
        if constexpr (std::string_view(#Name) == "Connected")           \
            FKeep();                                                    \
        FControl.Set_##Name(Value);                                     \
    }
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) \
    types::Type Get_##Name() override { return FControl.Get_##Name(); }
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

private:
    IZelvik50& FControl;
    std::function<void(const char*)> FAnswered;
    std::function<void()> FKeep;
};

} // namespace

// The TZelvik base is constructed first, so its control exists before the wrapper. The lambdas
// capture this, and the wrapper lives exactly as long as the driver.
TDriver::TDriver()
    : FAnsweringControl(std::make_unique<TAnsweringControl>(
        *FIntf, [this](const char* name) { MethodAnswered(name); }, [this] { KeepExchange(); }))
{
    // The parts bind to the wrapper rather than to the control, so every member call passes
    // through it. The helpers bind to this driver, so Bound() returns it.
    BindParts(FAnsweringControl.get());
    BindHelpers(*this);
}

TDriver::~TDriver() = default;

void TDriver::MethodAnswered(const char* name)
{
    // With logging on, every method call is a line with its result, and the bytes it exchanged;
    // with it off the bytes are read only when the operation's answer is asked for.
    if (GlobalLogger().Enabled()) {
        static const TLogger logger(QStringLiteral("Driver"));
        // These reads go through the wrapper's getters, which are never answered, so logging
        // cannot re-enter MethodAnswered.
        const int code = ResultCode;
        logger.Debug(
            QStringLiteral("%1: (%2) %3").arg(QLatin1String(name)).arg(code).arg(QString(ResultCodeDescription)));
        const QString input = ECRInput;
        const QString output = ECROutput;
        if (!input.isEmpty())
            logger.Debug(QStringLiteral("-> ") + input);
        if (!output.isEmpty())
            logger.Debug(QStringLiteral("<- ") + output);
    }
    // When an answer already exists, the UnlockPort that ends a run leaves it in place, and its
    // bytes were already kept before the unlock. With no answer yet, the unlock's own answer is
    // recorded.
    if (FAnswer && qstrcmp(name, "UnlockPort") == 0)
        return;
    // The exchange bytes are left empty and marked unread; KeepExchange copies them only when they
    // are needed.
    FAnswer = TAnswer{ResultCode, ResultCodeDescription, {}, {}, OperatorNumber};
    FExchangeUnread = true;
}

void TDriver::KeepExchange()
{
    // The copy happens at most once per answer. With no answer, or with the bytes already copied,
    // this does nothing, so a later keep cannot overwrite the bytes of the recorded call.
    if (!FAnswer || !FExchangeUnread)
        return;
    FExchangeUnread = false;
    FAnswer->ECRInput = ECRInput;
    FAnswer->ECROutput = ECROutput;
}

// After this, the next answered method starts a fresh answer, including an UnlockPort.
void TDriverHelpers::ForgetAnswer() { Bound().FAnswer.reset(); }

// The bytes are filled in before the answer is returned. The returned reference stays valid, but
// the next answered method replaces its contents.
const std::optional<TDriverAnswer>& TDriverHelpers::LastAnswer()
{
    TDriver& d = Bound();
    d.KeepExchange();
    return d.FAnswer;
}

// Only zero counts as success. EAbort carries no code, but the code can still be read from
// ResultCode or LastAnswer.
void TDriverHelpers::Check(int resultCode)
{
    if (resultCode != 0)
        throw EAbort();
}

int TDriverHelpers::ReadTableInt(int table, int row, int field)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.RowNumber = row;
    // For tables 18 and 19, CorrectTableNumber reads a model parameter inside the same lock before
    // the table read.
    d.TableNumber = CorrectTableNumber(table);
    d.FieldNumber = field;
    Check(d.ReadTable());
    return d.ValueOfFieldInteger;
}

QByteArray TDriverHelpers::ReadTableStr(int table, int row, int field)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.RowNumber = row;
    d.TableNumber = CorrectTableNumber(table);
    d.FieldNumber = field;
    Check(d.ReadTable());
    return EncodeCP1251(d.ValueOfFieldString);
}

// Unlike ReadTableInt, this uses the table number as given and returns defaultValue on any nonzero
// code instead of throwing.
int TDriverHelpers::ReadTableDef(int table, int row, int field, int defaultValue)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.RowNumber = row;
    d.TableNumber = table;
    d.FieldNumber = field;
    if (d.ReadTable() != 0)
        return defaultValue;
    return d.ValueOfFieldInteger;
}

void TDriverHelpers::WriteTableInt(int table, int row, int field, int value)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.TableNumber = table;
    d.RowNumber = row;
    d.FieldNumber = field;
    d.ValueOfFieldInteger = value;
    Check(d.WriteTable());
}

// Only 18 and 19 are mapped, to the integer values of model parameters 72 and 73. The parameter is
// read again on every call. For example, table 18 with parameter 72 answering "25" reads table 25.
int TDriverHelpers::CorrectTableNumber(int number)
{
    switch (number) {
    case 18:
        return ReadIntParam(72);
    case 19:
        return ReadIntParam(73);
    default:
        return number;
    }
}

int TDriverHelpers::ReadIntParam(int paramId)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.ModelParamNumber = paramId;
    Check(d.ReadModelParamValue());
    return StrToInt(QVariant(d.ModelParamValue).toString());
}

bool TDriverHelpers::ReadBoolParam(int paramId)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.ModelParamNumber = paramId;
    Check(d.ReadModelParamValue());
    // The result is true only when the parameter's value compares equal to a variant holding true.
    return QVariant(d.ModelParamValue) == QVariant(true);
}

QVariant TDriverHelpers::CallMethod(const QString& name, QVariantList args)
{
    return Bound().CallMethod(name, std::move(args));
}

QVariant TDriverHelpers::GetProperty(const QString& name) { return Bound().GetProperty(name); }

void TDriverHelpers::SetProperty(const QString& name, const QVariant& value) { Bound().SetProperty(name, value); }

namespace {

// Summ1 to Summ20, written through their setters: a write by name looks the member up and
// converts a variant, which costs a receipt's close more than its sums themselves.
using TSummSetter = void (IZelvikReceipts::*)(types::In<types::Currency>);
// Entry number minus one: Summ1 is at index 0 and Summ20 at index 19.
constexpr TSummSetter SummSetters[] = {&IZelvikReceipts::Set_Summ1, &IZelvikReceipts::Set_Summ2,
    &IZelvikReceipts::Set_Summ3, &IZelvikReceipts::Set_Summ4, &IZelvikReceipts::Set_Summ5,
    &IZelvikReceipts::Set_Summ6, &IZelvikReceipts::Set_Summ7, &IZelvikReceipts::Set_Summ8,
    &IZelvikReceipts::Set_Summ9, &IZelvikReceipts::Set_Summ10, &IZelvikReceipts::Set_Summ11,
    &IZelvikReceipts::Set_Summ12, &IZelvikReceipts::Set_Summ13, &IZelvikReceipts::Set_Summ14,
    &IZelvikReceipts::Set_Summ15, &IZelvikReceipts::Set_Summ16, &IZelvikReceipts::Set_Summ17,
    &IZelvikReceipts::Set_Summ18, &IZelvikReceipts::Set_Summ19, &IZelvikReceipts::Set_Summ20};

} // namespace

// Example: SetSumm(3, 15000) calls Set_Summ3 on the Receipts part, which is bound to the wrapper.
// SetSumm(21, ...) goes by the name Summ21.
void TDriverHelpers::SetSumm(int number, qint64 value)
{
    TDriver& d = Bound();
    // Any other number names no property: by name it raises as a write of any unknown member does.
    if (number < 1 || number > int(std::size(SummSetters)))
        return d.SetProperty(QStringLiteral("Summ%1").arg(number), QVariant::fromValue(value));
    (d.TReceiptsMembers::Control().*SummSetters[number - 1])(value);
}

void TDriverHelpers::ClearSumms(int first, int last)
{
    // Both ends are inclusive; when first is greater than last, nothing is written.
    for (int i = first; i <= last; ++i)
        SetSumm(i, 0);
}

bool TDriverHelpers::IsModelType2()
{
    // GetModelID is asked on every call; any id outside this list, an unknown one included, gives
    // false.
    switch (GetModelID()) {
    case 16:
    case 19:
    case 20:
    case 21:
    case 27:
    case 28:
    case 29:
    case 30:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 45:
    case 46:
        return true;
    default:
        return false;
    }
}

void TDriverHelpers::AddTagByte(int tag, quint8 value)
{
    TDriver& d = Bound();
    // Each tag helper pairs a type number with the value property it fills: 0 with TagValueInt, 3
    // with TagValueVLN, 6 with TagValueDateTime, 7 with TagValueStr. The Add, Send and
    // SendOperation helpers differ only in the method they call.
    RunTagMethod(d, tag, 0, [&] { d.TagValueInt = value; }, &TZelvik::FNAddTag);
}

void TDriverHelpers::AddTagVLN(int tag, const QString& value)
{
    TDriver& d = Bound();
    RunTagMethod(d, tag, 3, [&] { d.TagValueVLN = value; }, &TZelvik::FNAddTag);
}

void TDriverHelpers::AddTagUnixTime(int tag, const QDateTime& value)
{
    TDriver& d = Bound();
    RunTagMethod(d, tag, 6, [&] { d.TagValueDateTime = value; }, &TZelvik::FNAddTag);
}

void TDriverHelpers::AddTagStr(int tag, const QString& value)
{
    TDriver& d = Bound();
    RunTagMethod(d, tag, 7, [&] { d.TagValueStr = value; }, &TZelvik::FNAddTag);
}

void TDriverHelpers::SendTagUnixTime(int tag, const QDateTime& value)
{
    TDriver& d = Bound();
    RunTagMethod(d, tag, 6, [&] { d.TagValueDateTime = value; }, &TZelvik::FNSendTag);
}

void TDriverHelpers::SendTagStr(int tag, const QString& value)
{
    TDriver& d = Bound();
    RunTagMethod(d, tag, 7, [&] { d.TagValueStr = value; }, &TZelvik::FNSendTag);
}

void TDriverHelpers::SendTagUnixTimeOperation(int tag, const QDateTime& value)
{
    TDriver& d = Bound();
    RunTagMethod(d, tag, 6, [&] { d.TagValueDateTime = value; }, &TZelvik::FNSendTagOperation);
}

void TDriverHelpers::SendTagStrOperation(int tag, const QString& value)
{
    TDriver& d = Bound();
    RunTagMethod(d, tag, 7, [&] { d.TagValueStr = value; }, &TZelvik::FNSendTagOperation);
}

void TDriverHelpers::BeginSTLVTag(int tag)
{
    // The STLV helpers set only TagNumber; no type or value is passed.
    TDriverOperation operation;
    TDriver& d = Bound();
    d.TagNumber = tag;
    Check(d.FNBeginSTLVTag());
}

void TDriverHelpers::SendSTLVTag(int tag)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.TagNumber = tag;
    Check(d.FNSendSTLVTag());
}

void TDriverHelpers::SendSTLVTagOperation(int tag)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    d.TagNumber = tag;
    Check(d.FNSendSTLVTagOperation());
}

int TDriverHelpers::GetPrintStringWidth(int font)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    // The caller's password is read first, so it is restored after the metrics read on both the
    // normal and the throwing path.
    const int savedPassword = d.Password;
    int width = UnknownFontWidth;
    try {
        d.Password = d.SysAdminPassword;
        d.FontType = font;
        Check(d.GetFontMetrics());
        // Example: PrintWidth 576 and CharWidth 12 give 48. A CharWidth of 0 keeps 40. PrintWidth
        // 10 with CharWidth 12 gives 0, which becomes 40.
        const int charWidth = d.CharWidth;
        if (charWidth != 0)
            width = d.PrintWidth / charWidth;
        if (width < 1)
            width = UnknownFontWidth;
    } catch (...) {
        d.Password = savedPassword;
        throw;
    }
    d.Password = savedPassword;
    return width;
}

void TDriverHelpers::PrintText(const QString& text, int font)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    // Font 0 leaves wrapping to PrintStringWithWrap. Other fonts are cut into chunks of width
    // characters: with width 40, a 90-character line prints as 40, 40 and 10.
    if (font == 0) {
        d.StringForPrinting = text;
        Check(d.PrintStringWithWrap());
        return;
    }
    const int width = GetPrintStringWidth(font);
    for (QString line : SplitLines(text)) {
        // The loop is do-while, so an empty line from SplitLines still prints once as a blank
        // line.
        do {
            d.StringForPrinting = line.left(width);
            // FontType is set on every try, just before the print. RetryWhileBusy repeats the call
            // for the two busy codes, using the try count and pause above, and its final code goes
            // to Check.
            Check(RetryWhileBusy(
                [&d, font] {
                    d.FontType = font;
                    return int(d.PrintStringWithFont());
                },
                {ResultBusyPrinting, ResultPrintBufferFull}, PrintTries, PrintRetryPause));
            line.remove(0, width);
        } while (!line.isEmpty());
    }
}

int TDriverHelpers::SendCommand(const QByteArray& bytes)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    // The raw code is returned without Check, so the caller decides what a failure means.
    d.BinaryConversion = 1;
    d.TransferBytes = StrToHex(bytes);
    return d.ExchangeBytes();
}

int TDriverHelpers::SendCommand(const QByteArray& bytes, QByteArray& response)
{
    TDriverOperation operation;
    TDriver& d = Bound();
    const int resultCode = SendCommand(bytes);
    // The response is read back from TransferBytes even when the code is nonzero.
    response = HexToStr(d.TransferBytes);
    return resultCode;
}

QString TDriverHelpers::AmountToStr(types::Currency amount)
{
    TDriver& d = Bound();
    if (d.PointPosition)
        return CurrToStr2(amount);
    const bool negative = amount < 0;
    // Currency counts ten-thousandths, so 1234567 gives "123" and -1234567 gives "-123". The value
    // is truncated toward zero, and -5000 gives "0" with no sign. Negating in unsigned arithmetic
    // keeps the most negative qint64 from overflowing.
    const quint64 whole = (negative ? 0 - quint64(amount) : quint64(amount)) / 10000;
    return (negative && whole != 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
}

// The TDriver is converted to its TZelvik base to use the binding's PartOf. The definitions below
// instantiate it for each part in PartList.def.
template <class TInterface> TInterface* PartOf(TDriver& driver)
{
    return PartOf<TInterface>(static_cast<TZelvik&>(driver));
}

#define ZELVIK_PART(Part) template IZelvik##Part* PartOf<IZelvik##Part>(TDriver&);
#include "driver/members/PartList.def"
#undef ZELVIK_PART

TDriver& Driver()
{
    // The fast path is an acquire load with no lock. After locking, the pointer is checked again,
    // so two threads racing here create only one driver.
    if (TDriver* driver = TheDriver.load(std::memory_order_acquire))
        return *driver;
    TDriverOperation operation;
    if (!TheDriver.load(std::memory_order_relaxed)) {
        try {
            // If construction throws, TheDriver stays null and the next call tries again. The
            // error is rethrown with the creation prefix, and an EDispatchError keeps its status.
            TheDriver.store(new TDriver, std::memory_order_release);
        } catch (const EDispatchError& e) {
            throw EDispatchError(e.Status(), CreateErrorPrefix + e.Message());
        } catch (const std::exception& e) {
            throw std::runtime_error((CreateErrorPrefix + QString::fromStdString(e.what())).toStdString());
        }
    }
    return *TheDriver.load(std::memory_order_relaxed);
}

bool DriverExists() { return TheDriver.load(std::memory_order_acquire) != nullptr; }

void FreeDriver()
{
    TDriverOperation operation;
    // The pointer is cleared under the lock before the delete. The next Driver() creates a new
    // object, and any reference obtained earlier refers to the deleted one.
    delete TheDriver.exchange(nullptr, std::memory_order_acq_rel);
}

} // namespace driver
