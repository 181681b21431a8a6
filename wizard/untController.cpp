/*
 * Keeps the wizard's single controller and single driver object, and builds on them the table, tag
 * and fiscal-storage calls that registration uses. Each table call selects table, row and field on
 * the shared driver, runs one driver call and passes the answer to CheckResult, which raises
 * EDriverResult with the description read from the same driver. Storage calls are repeated while
 * the device answers busy. RegisterKKT looks first for a report whose answer was lost, then checks
 * the storage, writes the parameters and builds the report, while MakeDocument notes in StepNotes
 * what it asked for so that a later attempt can find it.
 */
#include "wizard/untController.h"

#include "wizard/PageTools.h"
#include "wizard/RegistrationWrites.h"
#include "wizard/fmuMain.h"

#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "driver/BusyRetry.h"
#include "driver/LumeqLib_TLB.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <memory>

namespace wizard {

// The read takes its argument from ModelParamNumber on the shared driver, so the number is set
// first; the value comes back as a variant and is converted to int.
int ReadModelParamInt(int number)
{
    driver::TZelvik& d = GlobalDriver();
    d.ModelParamNumber = number;
    CheckResult(d.ReadModelParamValue());
    return QVariant(d.ModelParamValue).toInt();
}

TController& Controller()
{
    // A function-local static, built once on the first call and kept until the process ends.
    static TController controller;
    return controller;
}

void TController::ClearRegParams()
{
    TRegParams& p = RegParams;
    for (QString* text : {&p.INN, &p.RNM, &p.User, &p.Cashier, &p.Address, &p.AutomatNumber, &p.TaxOfficeURL,
             &p.SenderEmail, &p.PayPlace, &p.OFDName, &p.OFDUrl, &p.OFDINN, &p.OFDServer, &p.CashierINN})
        text->clear();
    // The byte fields, ReasonCode and FFD become 255 and the OFD port 0; FirstTime, NewFN and the
    // serial and document fields keep their values.
    p.TaxSystem = 255;
    p.Agent = 255;
    p.WorkMode = 255;
    p.WorkModeEx = 255;
    p.ReasonCode = 255;
    p.FFD = 255;
    p.OFDPort = 0;
}

void TController::SetRegistrationKind(TRegistrationKind kind)
{
    // Both flags come from the one kind: NewDevice sets only FirstTime, ReplaceFN sets only NewFN,
    // and KeepFN sets neither.
    RegParams.FirstTime = kind == TRegistrationKind::NewDevice;
    RegParams.NewFN = kind == TRegistrationKind::ReplaceFN;
}

void TController::SetMainForm(TfmMain* form)
{
    FMainForm = form;
    // A new main window starts with no road taken and empty notes, so a document asked for under
    // an earlier window is not looked for.
    RoadsTaken.clear();
    StepNotes = {};
}

void TController::Next()
{
    if (FMainForm)
        FMainForm->Next();
}

void TController::Prev()
{
    if (FMainForm)
        FMainForm->Prev();
}

void TController::Home()
{
    if (FMainForm)
        FMainForm->Home();
}

void TController::EnableNext(bool enable)
{
    if (FMainForm)
        FMainForm->EnableNext(enable);
}

void TController::EnablePrev(bool enable)
{
    if (FMainForm)
        FMainForm->EnablePrev(enable);
}

void TController::EnableHome(bool enable)
{
    if (FMainForm)
        FMainForm->EnableHome(enable);
}

void TController::EnableSettings(bool enable)
{
    if (FMainForm)
        FMainForm->EnableSettings(enable);
}

TParamPage* TController::FindPageByClass(TParamPageClass pageClass) const
{
    return FMainForm ? FMainForm->Pages().PageByClass(pageClass) : nullptr;
}

namespace {

std::unique_ptr<driver::TZelvik> TheGlobalDriver;

// The driver's answer for a field the model lacks; the ...Def reads return empty or 0 on it
// instead of raising.
constexpr int ResultNoSuchField = 93;

void SelectField(int table, int row, int field)
{
    // Tables 18, 19 and 24 are resolved through GetTableNumber, which costs one model-parameter
    // read on every access to them.
    const int number = GetTableNumber(table);
    driver::TZelvik& d = GlobalDriver();
    d.TableNumber = number;
    d.RowNumber = row;
    d.FieldNumber = field;
}

// The window keeps painting and its timers run during the pause; the user's input waits until
// the operation is over. Without an application the thread just sleeps.
void PauseKeepingWindowAlive(std::chrono::milliseconds pause)
{
    // Without a QCoreApplication there is no event loop to run, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(pause.count());
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    // The single-shot timer quits the local loop after the pause, for example 50 ms; painting and
    // timers run in the meantime, while clicks and keys wait in the queue.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void CheckRepeated(const std::function<int()>& call) { CheckResult(RepeatWhileBusy(call)); }

} // namespace

void CreateGlobalDriver()
{
    if (TheGlobalDriver)
        return;
    // The driver is configured before it is stored, so TheGlobalDriver never holds one with the
    // OFD exchange running; if creation throws, the pointer stays empty and the next call tries
    // again.
    auto created = std::make_unique<driver::TZelvik>();
    created->OFDExchangeSuspended = true;
    TheGlobalDriver = std::move(created);
}

void FreeGlobalDriver() { TheGlobalDriver.reset(); }

driver::TZelvik& GlobalDriver()
{
    CreateGlobalDriver();
    return *TheGlobalDriver;
}

void CheckResult(int code)
{
    if (code != 0) {
        // The description is read from the driver right after the failed call, before another call
        // can replace it.
        const QString description = GlobalDriver().ResultCodeDescription;
        throw EDriverResult(code, GetRes("Ошибка %1, %2").arg(code).arg(description), description);
    }
}

int RepeatWhileBusy(const std::function<int()>& call, int maxTries, std::chrono::milliseconds pause)
{
    // Only the busy-printing and print-buffer-full answers are retried; with the defaults of 100
    // tries and 50 ms, a device that stays busy costs at most about 5 seconds of pauses.
    return driver::RetryWhileBusy(
        call, {driver::ResultBusyPrinting, driver::ResultPrintBufferFull}, maxTries, pause, PauseKeepingWindowAlive);
}

int GetTableNumber(int table)
{
    // For example, table 18 is selected on the device as the value of model parameter 72; any
    // other number passes through unchanged.
    switch (table) {
    case 18:
        return ReadModelParamInt(72);
    case 19:
        return ReadModelParamInt(73);
    case 24:
        return ReadModelParamInt(75);
    default:
        return table;
    }
}

void WriteTableString(int table, int row, int field, const QString& text)
{
    SelectField(table, row, field);
    driver::TZelvik& d = GlobalDriver();
    d.ValueOfFieldString = text;
    CheckResult(d.WriteTable());
}

void WriteTableInteger(int table, int row, int field, int value)
{
    SelectField(table, row, field);
    driver::TZelvik& d = GlobalDriver();
    CheckResult(d.GetFieldStruct());
    // A nonzero FieldType marks a string field, which takes the value as decimal text, so 42 is
    // written as "42".
    if (d.FieldType)
        d.ValueOfFieldString = QString::number(value);
    else
        d.ValueOfFieldInteger = value;
    CheckResult(d.WriteTable());
}

void WriteTableValue(int table, int field, qint64 value)
{
    SelectField(table, 1, field);
    driver::TZelvik& d = GlobalDriver();
    d.ValueOfFieldInteger = qint32(value);
    CheckResult(d.WriteTable());
}

QString ReadTableString(int table, int row, int field)
{
    SelectField(table, row, field);
    driver::TZelvik& d = GlobalDriver();
    CheckResult(d.ReadTable());
    return d.ValueOfFieldString;
}

int TableFieldSize(int table, int row, int field)
{
    SelectField(table, row, field);
    driver::TZelvik& d = GlobalDriver();
    CheckResult(d.GetFieldStruct());
    return d.FieldSize;
}

int ReadTableInteger(int table, int row, int field)
{
    SelectField(table, row, field);
    driver::TZelvik& d = GlobalDriver();
    CheckResult(d.ReadTable());
    return d.ValueOfFieldInteger;
}

QString ReadTableStringDef(int table, int row, int field)
{
    SelectField(table, row, field);
    driver::TZelvik& d = GlobalDriver();
    const int result = d.ReadTable();
    // Answer 93 gives the default without raising; any other nonzero answer still raises.
    if (result == ResultNoSuchField)
        return {};
    CheckResult(result);
    return d.ValueOfFieldString;
}

int ReadTableIntegerDef(int table, int row, int field)
{
    SelectField(table, row, field);
    driver::TZelvik& d = GlobalDriver();
    const int result = d.ReadTable();
    if (result == ResultNoSuchField)
        return 0;
    CheckResult(result);
    return d.ValueOfFieldInteger;
}

bool ReadModelParam28()
{
    driver::TZelvik& d = GlobalDriver();
    d.ModelParamNumber = 28;
    d.ReadModelParamValue();
    return QVariant(d.ModelParamValue).toBool();
}

bool IsAltTableModel()
{
    // Device metrics must be read successfully first; the layout then comes from model parameter
    // 28.
    CheckResult(GlobalDriver().GetDeviceMetrics());
    return ReadModelParam28();
}

bool IsModel19()
{
    driver::TZelvik& d = GlobalDriver();
    CheckResult(d.GetDeviceMetrics());
    return d.UModel == 19;
}

// The alternative layout keeps the FFD version in table 10, field 4, and other models keep it in
// table 17, field 17, both in row 1.
int ReadFFDVersion() { return IsAltTableModel() ? ReadTableInteger(10, 1, 4) : ReadTableInteger(17, 1, 17); }

void WriteFFDVersion(int ffd) { WriteFields(FFDVersionWrites(IsAltTableModel(), ffd)); }

void SendTagString(int tag, const QString& text)
{
    driver::TZelvik& d = GlobalDriver();
    d.TagNumber = tag;
    d.TagValueStr = text;
    d.TagType = 7;
    SendTag();
}

void SendTagByte(int tag, int value)
{
    driver::TZelvik& d = GlobalDriver();
    d.TagNumber = tag;
    d.TagValueInt = value;
    d.TagType = 0;
    SendTag();
}

void SendTag()
{
    // Tag and report calls are retried while the device is busy, then raise on any answer other
    // than 0.
    CheckRepeated([] { return GlobalDriver().FNSendTag(); });
}

void BeginRegistrationReport()
{
    CheckRepeated([] { return GlobalDriver().FNBeginRegistrationReport(); });
}

void BuildRegistrationReport()
{
    CheckRepeated([] { return GlobalDriver().FNBuildRegistrationReport(); });
}

void BuildReregistrationReport()
{
    CheckRepeated([] { return GlobalDriver().FNBuildReregistrationReport(); });
}

void WriteOFDServers(const TRegParams& params)
{
    const QList<TFieldWrite> writes = OFDServerWrites(params);
    CheckFields(writes);
    WriteFields(writes);
}

QString CashierPasswordMessage()
{
    // Operators 29 and 30 are the administrator and the system administrator; the rest are cashiers.
    constexpr int FirstAdministrator = 29;
    const driver::TZelvik& d = GlobalDriver();
    const int op = d.OperatorNumber;
    // Operators 29 and above get an empty message; operator 5 gets the message naming the current
    // password and cashier 5.
    if (op >= FirstAdministrator)
        return {};
    return GetRes("Пароль %1 - пароль кассира %2, а не системного администратора.\r\n"
                  "Вернитесь и введите пароль системного администратора")
        .arg(int(d.Password))
        .arg(op);
}

namespace {

// The fiscal storage's life phases, as its status names them.
constexpr int FNPhaseSetup = 0x01;
constexpr int FNPhaseFiscal = 0x03;
constexpr int FNPhaseFiscalClosed = 0x07;

// Why a storage in this phase takes no registration of the kind, or empty when it takes it.
QString PhaseRefusal(int phase, const TRegParams& params)
{
    // A first registration or a storage replacement needs a storage still in setup, and a
    // re-registration keeping the storage needs it fiscal; for example, FirstTime with phase 0x03
    // gives the already-registered refusal, and KeepFN with 0x01 gives the not-registered one.
    const bool needsNewStorage = params.FirstTime || params.NewFN;
    if (needsNewStorage && phase == FNPhaseSetup)
        return {};
    if (!needsNewStorage && phase == FNPhaseFiscal)
        return {};
    if (phase == FNPhaseSetup)
        return GetRes("ФН не зарегистрирован");
    if (phase == FNPhaseFiscal)
        return params.FirstTime ? GetRes("ФН уже зарегистрирован") : GetRes("ФН не заменен: установлен тот же ФН");
    if (phase == FNPhaseFiscalClosed)
        return GetRes("фискальный режим ФН закрыт");
    return GetRes("архив ФН закрыт");
}

} // namespace

TFNLastDocument CheckFNTakesRegistration(const TRegParams& params)
{
    driver::TZelvik& d = GlobalDriver();
    ReadFNStatus();
    // Only the low four bits of the life state give the phase, and any phase other than 0x01, 0x03
    // and 0x07 is refused as a closed archive.
    const int phase = int(d.FNLifeState) & 0x0F;
    const int document = d.FNCurrentDocument;
    const bool shiftOpen = int(d.FNSessionState) != 0;
    const TFNLastDocument lastDocument{d.SerialNumber, d.DocumentNumber};
    CheckResult(d.FNGetExpirationTime());
    const int freeRegistrations = d.FreeRegistration;

    QString reason = PhaseRefusal(phase, params);
    // The checks run in order and only the first reason found is reported: phase, open document,
    // open shift, then no free registrations; an open document appears with its code in two hex
    // digits.
    if (reason.isEmpty() && document != 0)
        reason = GetRes("в ФН открыт документ (%1h): его нужно завершить или отменить").arg(IntToHex(document, 2));
    if (reason.isEmpty() && shiftOpen)
        reason = GetRes("смена открыта: ее нужно закрыть");
    if (reason.isEmpty() && freeRegistrations <= 0)
        reason = GetRes("в ФН не осталось свободных перерегистраций");
    if (reason.isEmpty())
        return lastDocument;
    const QString work = params.FirstTime ? GetRes("Регистрация ККТ невозможна")
        : params.NewFN ? GetRes("Перерегистрация ККТ с заменой ФН невозможна")
                       : GetRes("Перерегистрация ККТ невозможна");
    Refuse(work + QStringLiteral(": ") + reason + QStringLiteral(".\r\n") + GetRes("В ККТ ничего не записано."));
}

void ReadFNStatus()
{
    driver::TZelvik& d = GlobalDriver();
    CheckResult(RepeatWhileBusy([&d] { return d.FNGetStatus(); }));
}

void ReadFNExchangeStatus()
{
    driver::TZelvik& d = GlobalDriver();
    CheckResult(RepeatWhileBusy([&d] { return d.FNGetInfoExchangeStatus(); }));
}

TFNLastDocument FNLastDocument()
{
    ReadFNStatus();
    const driver::TZelvik& d = GlobalDriver();
    return {d.SerialNumber, d.DocumentNumber};
}

namespace {

QList<int> DocumentTypes(TDocumentWork work)
{
    if (work == TDocumentWork::CloseArchive)
        return {FNDocCloseFiscalMode};
    if (work == TDocumentWork::CalculationReport)
        return {FNDocCalculationReport};
    return {FNDocRegistration, FNDocReregistration};
}

} // namespace

std::optional<TFNDocumentMade> MakeDocument(
    TDocumentWork work, const TFNLastDocument& before, const std::function<void()>& make)
{
    try {
        make();
        return std::nullopt;
    } catch (const EDriverResult& failure) {
        // The request is noted before the storage is read, so that if the read below fails, the
        // next attempt of the same work still looks for the document.
        Controller().StepNotes.DocumentAsked = TDocumentAsked{work, before, failure.Code(), failure.Description()};
        std::optional<TFNDocumentMade> made;
        try {
            made = AskedDocumentMade(work);
        } catch (const EDriverResult&) {
            // What the user asked for is what failed; the storage is read again on the next attempt.
            throw failure;
        }
        // The storage shows no such document, so the original driver failure is rethrown
        // unchanged.
        if (!made)
            throw;
        return made;
    }
}

std::optional<TFNDocumentMade> AskedDocumentMade(TDocumentWork work)
{
    std::optional<TDocumentAsked>& noted = Controller().StepNotes.DocumentAsked;
    if (!noted || noted->Work != work)
        return std::nullopt;
    const TDocumentAsked asked = *noted;
    driver::TZelvik& d = GlobalDriver();
    ReadFNStatus();
    const int number = d.DocumentNumber;
    // The document counts as made only when no document is open, the storage has the same serial
    // and its last number is past the noted one: for example, noted 41 and now 42.
    const bool newer = int(d.FNCurrentDocument) == 0 && QString(d.SerialNumber) == asked.Before.FNSerial
        && number > asked.Before.Number;
    if (!newer) {
        noted.reset();
        return std::nullopt;
    }
    // The search takes its number from DocumentNumber, so the last number is written back before
    // FNFindDocument.
    d.DocumentNumber = number;
    CheckResult(d.FNFindDocument());
    // The note ends once the document is found, whether or not its type fits the work; a failed
    // search raises before this point and leaves the note in place.
    noted.reset();
    const int type = d.DocumentType;
    if (!DocumentTypes(work).contains(type))
        return std::nullopt;
    return TFNDocumentMade{number, type, d.FiscalSignAsString, asked.Code, asked.Description};
}

namespace {

// The report the registration ends with, the one call that makes the document.
void BuildRegistrationDocument(const TRegParams& params, bool altLayout)
{
    // FirstTime builds a registration report and a re-registration keeping the storage builds a
    // re-registration report; a storage replacement builds a re-registration report on the
    // alternative layout and a registration report otherwise.
    if (params.FirstTime)
        BuildRegistrationReport();
    else if (!params.NewFN || altLayout)
        BuildReregistrationReport();
    else
        BuildRegistrationReport();
}

TDocumentWork WorkOf(const TRegParams& params)
{
    if (params.FirstTime)
        return TDocumentWork::Registration;
    return params.NewFN ? TDocumentWork::ReregistrationNewFN : TDocumentWork::Reregistration;
}

TDocumentAnswer WriteRegistrationDocument(const TRegParams& params, bool altLayout, const TFNLastDocument& before)
{
    driver::TZelvik& d = GlobalDriver();
    // The report is opened before the tags and the reason mask are sent, and the driver properties
    // are set before the build call.
    BeginRegistrationReport();
    if (!params.CashierINN.isEmpty())
        SendTagString(1203, params.CashierINN);
    // Tag 1057 is sent only for FFD 1.05 with a nonzero agent mask on the alternative layout.
    if (params.FFD == ffd105 && params.Agent != 0 && altLayout)
        SendTagByte(1057, params.Agent);
    if (const auto mask = ReasonMaskWrite(params, altLayout))
        WriteField(*mask);
    d.INN = params.INN;
    d.KKTRegistrationNumber = params.RNM;
    d.TaxType = params.TaxSystem;
    d.WorkMode = params.WorkMode;
    // A storage replacement always sends reason 1; otherwise the reason chosen on the pages is
    // sent.
    d.RegistrationReasonCode = params.NewFN ? 1 : params.ReasonCode;
    d.WaitForPrinting();
    const auto made = MakeDocument(WorkOf(params), before, [&] { BuildRegistrationDocument(params, altLayout); });
    return made ? TDocumentAnswer::Lost : TDocumentAnswer::Received;
}

} // namespace

bool AskedRegistrationMade(const TRegParams& params) { return AskedDocumentMade(WorkOf(params)).has_value(); }

QString LostReportMessage(const TRegParams& params)
{
    return params.FirstTime ? GetRes("Ответ ККТ на формирование отчета о регистрации потерян, но ФН отчет сформировал: "
                                     "ККТ зарегистрирована.")
                            : GetRes("Ответ ККТ на формирование отчета о перерегистрации потерян, но ФН отчет "
                                     "сформировал: ККТ перерегистрирована.");
}

TDocumentAnswer RegisterKKT(const TRegParams& params)
{
    driver::TZelvik& d = GlobalDriver();
    d.Timeout = 10000;
    // An earlier attempt whose answer was lost may have made the document.
    if (AskedRegistrationMade(params))
        return TDocumentAnswer::Lost;
    // The storage is checked before any table write, and its last document is kept for
    // MakeDocument to compare against.
    const TFNLastDocument lastDocument = CheckFNTakesRegistration(params);
    const bool altLayout = IsAltTableModel();
    const QList<TFieldWrite> writes = RegistrationWrites(params, altLayout);
    QList<TFieldWrite> checked = writes;
    // The reason mask is checked together with the other writes but is written only after the
    // report is opened, in WriteRegistrationDocument.
    if (const auto mask = ReasonMaskWrite(params, altLayout))
        checked.append(*mask);
    CheckFields(checked);
    WriteFields(writes);
    // Report type 0 is a first registration, 1 a storage replacement and 2 a re-registration
    // keeping the storage.
    d.ReportTypeInt = params.FirstTime ? 0 : (params.NewFN ? 1 : 2);

    try {
        return WriteRegistrationDocument(params, altLayout, lastDocument);
    } catch (...) {
        // Any failure after the report is opened cancels the open document first; the original
        // exception then goes on, whatever the cancel answers.
        d.FNCancelDocument();
        throw;
    }
}

} // namespace wizard
