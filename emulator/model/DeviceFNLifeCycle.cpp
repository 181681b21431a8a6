// The fiscal storage's life: a new storage, registration and re-registration, closing the fiscal
// mode, the calculation-state report, and every document the storage issues.
#include "emulator/model/VirtualDevice.h"

#include "common/RegistrationNumbers.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/FNTagDictionary.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/OpenReceipt.h"

#include <algorithm>

namespace emulator {

namespace {

// Ten digits, so it passes the INN check in FNBuildRegistration, which takes 10 or 12 digits.
const QString FactoryINN = QStringLiteral("7700000009");

} // namespace

// Registers the storage with built-in values. It does not go through FNBeginRegistration or
// FNBegin: it sets the open document itself, so the build is accepted whatever was open. The
// result code and the document pointer are dropped, so any refusal by the build leaves the storage
// in Setup with no report.
void TVirtualDevice::FactoryRegister()
{
    FFN.OpenDocument = FNOpen::Registration;
    TRegistrationInput input;
    input.INN = FactoryINN;
    // The RNM is derived from the configured device id, the factory INN and the device serial. The
    // tax type 1 is a single bit, so TaxSystemOf later resolves documents to it without being
    // told.
    input.RNM = GenerateRNM(QString::number(FConfig.Id), FactoryINN, FSerial);
    input.TaxType = 1;
    // Row 1 of table 18 is filled before the build. PrintHeader prints field 7 as its user line,
    // so the registration report already carries this name.
    FTables.Set(18, 1, 7, QStringLiteral("ООО \"ВИРТУАЛЬНЫЙ МАГАЗИН\""));
    FTables.Set(18, 1, 9, QStringLiteral("г. Москва, ул. Тестовая, д. 1"));
    FTables.Set(18, 1, 14, QStringLiteral("Магазин"));
    // Required by FNBuildRegistration's signature; the issued document is not used here.
    const TFNDocument* document = nullptr;
    FNBuildRegistration(input, false, document);
}

// Swaps in a new storage whose serial is the old one plus 100 in its last six digits, wrapped
// modulo 1000000 and zero-padded. For example, a tail of 000123 becomes 000223, and 999950 becomes
// 1000050 % 1000000, which gives 000050. A tail that is not digits parses as 0 and becomes 000100.
void TVirtualDevice::ReplaceFiscalStorage()
{
    const QString old = FFN.Serial;
    const qint64 next = old.right(6).toLongLong() + 100;
    NewFiscalStorage(old.left(old.size() - 6) + QStringLiteral("%1").arg(next % 1000000, 6, 10, QLatin1Char('0')));
    // Field 4 is where ApplyRegistrationToTables keeps the storage serial. It is written now
    // because the new storage is not registered yet.
    FTables.Set(18, 1, 4, FFN.Serial);
    // A receipt left open belongs to the old storage and is dropped with it.
    FReceipt->Clear();
    Touch();
}

// Replaces the whole storage state. Notifications and documents not yet taken belong to the old
// storage, so they go too. The rewritten flag tells TakeDocumentsRewritten's caller that the
// document list was replaced, not grown.
void TVirtualDevice::NewFiscalStorage(const QString& serial)
{
    FFN = TFiscalStorage(serial);
    FNotifications = {};
    FNewDocuments.clear();
    FDocumentsRewritten = true;
}

const TFNDocument& TVirtualDevice::IssueFNDocument(TFNDocument document)
{
    // Every issued document is stamped with the device clock here, whatever the caller set.
    document.When = Now();
    // The printed trailer and the 32-bit counter take their number from the stored document, so
    // Append must come before them.
    const TFNDocument& stored = FFN.Append(document);
    FNewDocuments.append(stored);
    FNotifications.AddFor(stored, FFN.Serial);
    FRegisters.SetCounter32(OpReg::FNDocumentNumber32, quint32(stored.Number));
    PrintFNTrailer(stored);
    // PrintHeader showed FDocumentNumber + 1; this increment makes the printed number true.
    NextDocumentNumber();
    // A shift report kept in the buffer ends when the buffer is printed.
    if (!FToBuffer)
        EndDocument();
    Touch();
    return stored;
}

// Order matters: an open receipt or non-fiscal document reports ReceiptOpen even on a storage that
// is not fiscal. needsClosedShift is true for closing fiscal mode and false for the
// calculation-state report.
int TVirtualDevice::FNReportState(bool needsClosedShift) const
{
    if (ReceiptOpen() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    if (!Fiscal())
        return Err::FNWrongState;
    return needsClosedShift && FFN.SessionOpen ? Err::WrongMode : Err::Ok;
}

// Accepts a document tag only while a receipt is open or an FN document has been begun. The tag is
// appended only after every check, including the room check, so a refused tag leaves PendingTags
// as it was.
int TVirtualDevice::FNSendTag(const TFNTag& tag)
{
    if (!ReceiptOpen() && FFN.OpenDocument == FNOpen::None)
        return Err::FNWrongState;
    if (!ValidTagNumber(tag.Number))
        return Err::FNBadParameters;
    // The tag is checked against the kind of the open document. A receipt opened as a correction
    // counts as Correction even if FFN.OpenDocument says otherwise; otherwise the begun FN
    // document decides.
    const int open = ReceiptOpen() ? (FReceipt->Correction() ? FNOpen::Correction : FNOpen::Receipt) : FFN.OpenDocument;
    if (int code = HostTagError(tag, FNTagUse::Document, TagDocumentOf(open), FFN.PendingTags))
        return code;
    if (int code = TagValueError(tag))
        return code;
    // Room is counted for the pending tags plus this one, against the document's limit.
    if (!DocumentTakes({tag}))
        return Err::FNTLVTooLong;
    FFN.PendingTags.append(tag);
    Touch();
    return Err::Ok;
}

// Report type 0 begins a registration and 1 a re-registration onto a new storage; both need the
// storage still in Setup. Type 2 is a re-registration of a fiscal storage. Any other type is
// refused, and FNBegin refuses if any document is already begun.
int TVirtualDevice::FNBeginRegistration(int reportType)
{
    if (int code = BetweenShiftsState())
        return code;
    switch (reportType) {
    case 0:
    case 1:
        if (FFN.LifeState != FNPhase::Setup)
            return Err::FNWrongState;
        return FNBegin(reportType == 0 ? FNOpen::Registration : FNOpen::ReregistrationNewFN);
    case 2:
        if (!Fiscal())
            return Err::FNWrongState;
        return FNBegin(FNOpen::Reregistration);
    default:
        return Err::FNBadParameters;
    }
}

// Writes the registration into row 1 of table 18. Field 18 is the registration count less one,
// never below zero: a count of 1 writes 0, a count of 3 writes 2, and a count of 0 also writes 0.
// Field 19 is set to 1 here and back to 0 by FNCloseFiscalMode and FNResetState.
void TVirtualDevice::ApplyRegistrationToTables(const TRegistrationInput& input)
{
    FTables.Set(18, 1, 1, FSerial);
    FTables.Set(18, 1, 2, input.INN);
    FTables.Set(18, 1, 3, input.RNM);
    FTables.Set(18, 1, 4, FFN.Serial);
    FTables.Set(18, 1, 5, qint64(input.TaxType));
    FTables.Set(18, 1, 6, qint64(input.WorkMode));
    FTables.Set(18, 1, 18, qint64(qMax(0, FFN.RegistrationCount() - 1)));
    FTables.Set(18, 1, 19, qint64(1));
}

// Validation runs in a fixed order: shift state, then which document is begun, then parameter
// ranges, then storage phase, then free registrations. For example, an INN of " 7700000009 " is
// trimmed and accepted, while an 11-digit INN, an empty RNM or a TaxType of 64 is refused. Nothing
// after the registration-count check can refuse.
int TVirtualDevice::FNBuildRegistration(
    const TRegistrationInput& input, bool reregistration, const TFNDocument*& document)
{
    if (int code = BetweenShiftsState())
        return code;
    if (int code = reregistration ? FNBuilding({FNOpen::Reregistration, FNOpen::ReregistrationNewFN})
                                  : FNBuilding({FNOpen::Registration, FNOpen::ReregistrationNewFN}))
        return code;
    const QString inn = input.INN.trimmed();
    const QString rnm = input.RNM.trimmed();
    if (!AllDigits(inn) || (inn.size() != 10 && inn.size() != 12) || !AllDigits(rnm) || rnm.size() > 20
        || input.TaxType < 1 || input.TaxType > 63 || input.WorkMode < 0 || input.WorkMode > 255)
        return Err::FNBadParameters;
    if (reregistration) {
        // A re-registration while still in Setup is allowed only with reason code 1, which is the
        // re-registration onto a new storage.
        const bool newStorage = FFN.LifeState == FNPhase::Setup && input.ReasonCode == 1;
        if (!Fiscal() && !newStorage)
            return Err::FNWrongState;
    } else if (FFN.LifeState != FNPhase::Setup) {
        return Err::FNWrongState;
    }
    // A storage with no registrations left refuses both kinds.
    if (FFN.FreeRegistrations() == 0)
        return Err::FNWrongState;
    TFNDocument doc;
    doc.Type = reregistration ? FNDoc::Reregistration : FNDoc::Registration;
    doc.INN = inn;
    doc.RNM = rnm;
    // The OFD's INN comes from table 18 field 12, not from the input.
    doc.INNOFD = FTables.Str(18, 1, 12);
    doc.TaxType = input.TaxType;
    doc.WorkMode = input.WorkMode;
    doc.WorkModeEx = int(FTables.Int(RegistrationExTable(), 1, 21));
    // A replacement storage records why, as a re-registration does.
    const bool withReason = reregistration || FFN.OpenDocument == FNOpen::ReregistrationNewFN;
    doc.ReasonCode = withReason ? input.ReasonCode : 0;
    doc.ReasonCodeEx = withReason ? quint32(FTables.Int(RegistrationExTable(), 1, 22)) : 0;
    // Set before the document is issued. Nothing after this line refuses, so the phase change
    // cannot be left half done.
    FFN.LifeState = FNPhase::Fiscal;
    TRegistrationInput applied = input;
    applied.INN = inn;
    applied.RNM = rnm;
    // The INN and RNM are written before the document because PrintFNTrailer reads the RNM from
    // field 3. The trailer therefore shows the new RNM, not the previous one.
    FTables.Set(18, 1, 2, inn);
    FTables.Set(18, 1, 3, rnm);
    PrintHeader(reregistration ? QStringLiteral("ОТЧЕТ ОБ ИЗМЕНЕНИИ ПАРАМЕТРОВ РЕГИСТРАЦИИ")
                               : QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"));
    Print(QStringLiteral("ИНН:"), inn);
    Print(QStringLiteral("СНО:"), QString::number(input.TaxType));
    Print(QStringLiteral("РЕЖИМ РАБОТЫ:"), QString::number(input.WorkMode));
    document = &IssueFNDocument(doc);
    // The rest of the row is written after issuing; only fields 2 and 3 were needed earlier, for
    // the trailer.
    ApplyRegistrationToTables(applied);
    return Err::Ok;
}

int TVirtualDevice::FNBeginCloseFiscalMode()
{
    // Closing fiscal mode needs a closed shift, both to begin and to build.
    if (int code = FNReportState(true))
        return code;
    return FNBegin(FNOpen::CloseFiscalMode);
}

// The INN and RNM are read back from table 18, not passed in. The phase moves to PostFiscal only
// after the document is issued, so it is written while the storage is still fiscal.
int TVirtualDevice::FNCloseFiscalMode(const TFNDocument*& document)
{
    if (int code = FNReportState(true))
        return code;
    if (int code = FNBuilding({FNOpen::CloseFiscalMode}))
        return code;
    TFNDocument doc;
    doc.Type = FNDoc::CloseFiscalMode;
    doc.INN = FTables.Str(18, 1, 2);
    doc.RNM = FTables.Str(18, 1, 3);
    PrintHeader(QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ ФН"));
    document = &IssueFNDocument(doc);
    FFN.LifeState = FNPhase::PostFiscal;
    FTables.Set(18, 1, 19, qint64(0));
    return Err::Ok;
}

int TVirtualDevice::FNBeginCalculationState()
{
    if (int code = FNReportState(false))
        return code;
    return FNBegin(FNOpen::CalculationState);
}

// Reports the unsent documents. When nothing is unsent, FirstUnconfirmed keeps its default.
int TVirtualDevice::FNBuildCalculationState(const TFNDocument*& document)
{
    if (int code = FNReportState(false))
        return code;
    if (int code = FNBuilding({FNOpen::CalculationState}))
        return code;
    // The report counts what is unsent as of now: the tickets due are taken first.
    ExchangeWithOFD();
    TFNDocument doc;
    doc.Type = FNDoc::CalculationState;
    doc.UnconfirmedCount = FFN.UnsentCount();
    if (const std::optional<TFNDocument> first = FFN.FirstUnsent())
        doc.FirstUnconfirmed = first->When;
    PrintHeader(QStringLiteral("ОТЧЕТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЕТОВ"));
    Print(QStringLiteral("НЕПЕРЕДАННЫХ ФД:"), QString::number(doc.UnconfirmedCount));
    document = &IssueFNDocument(doc);
    return Err::Ok;
}

// With a receipt or non-fiscal document open, this hands over to CancelReceipt, which prints and
// counts the cancellation. Otherwise it only drops the begun FN document and its tags, prints
// nothing, and succeeds even when nothing was begun.
int TVirtualDevice::FNCancelDocument()
{
    if (ReceiptOpen() || FNonFiscalOpen)
        return CancelReceipt();
    FFN.OpenDocument = FNOpen::None;
    FFN.PendingTags.clear();
    Touch();
    return Err::Ok;
}

// Returns the storage to a fresh state under the same serial. The rest of table 18 is left as it
// was; only field 19 is zeroed.
int TVirtualDevice::FNResetState(int requestType)
{
    // The one request a storage knows: back to its state as delivered, same serial number.
    constexpr int ResetToDelivered = 0x16;
    if (requestType != ResetToDelivered)
        return Err::FNUnknownCommand;
    if (ReceiptOpen() || FNonFiscalOpen)
        return Err::ReceiptOpen;
    NewFiscalStorage(FFN.Serial);
    FTables.Set(18, 1, 19, qint64(0));
    Touch();
    return Err::Ok;
}

// Only one FN document can be begun at a time. It starts with no pending tags.
int TVirtualDevice::FNBegin(int document)
{
    if (FFN.OpenDocument != FNOpen::None)
        return Err::FNWrongState;
    FFN.OpenDocument = document;
    FFN.PendingTags.clear();
    Touch();
    return Err::Ok;
}

// For example, a registration build passes with Registration or ReregistrationNewFN begun and is
// refused with CloseFiscalMode begun. This check does not set the open document itself.
int TVirtualDevice::FNBuilding(std::initializer_list<int> begun) const
{
    // With nothing open the driver's Build begins the document itself.
    if (FFN.OpenDocument == FNOpen::None)
        return Err::Ok;
    return std::find(begun.begin(), begun.end(), FFN.OpenDocument) != begun.end() ? Err::Ok : Err::FNWrongState;
}

// The swap hands the queue over and empties it in one step; the next call returns nothing until
// another document is issued.
QVector<TFNDocument> TVirtualDevice::TakeNewDocuments()
{
    QVector<TFNDocument> taken;
    taken.swap(FNewDocuments);
    return taken;
}

// Read-and-clear: one rewrite is reported once.
bool TVirtualDevice::TakeDocumentsRewritten()
{
    const bool rewritten = FDocumentsRewritten;
    FDocumentsRewritten = false;
    return rewritten;
}

} // namespace emulator
