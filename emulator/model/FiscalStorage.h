#pragma once
// The fiscal storage (ФН) of the virtual device: its life phase, shift, the documents it holds
// with numbers and fiscal signs, and the tags sent to the document being built.
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace emulator {

// Life phases as the bits of the life state: set up, fiscal mode open, fiscal mode closed,
// archive sent.
namespace FNPhase {
constexpr int Setup = 0x01;
constexpr int Fiscal = 0x03;
constexpr int PostFiscal = 0x07;
constexpr int Archived = 0x0F;
} // namespace FNPhase

// Document types as a document search names them.
namespace FNDoc {
constexpr int Registration = 1;
constexpr int OpenSession = 2;
constexpr int Receipt = 3;
constexpr int CloseSession = 5;
constexpr int CloseFiscalMode = 6;
constexpr int Reregistration = 11;
constexpr int CalculationState = 21;
constexpr int Correction = 31;
} // namespace FNDoc

// The open document as the status reports it.
namespace FNOpen {
constexpr int None = 0x00;
constexpr int Registration = 0x01;
constexpr int OpenSession = 0x02;
constexpr int Receipt = 0x04;
constexpr int CloseSession = 0x08;
constexpr int CloseFiscalMode = 0x10;
constexpr int ReregistrationNewFN = 0x12;
constexpr int Reregistration = 0x13;
constexpr int Correction = 0x14;
constexpr int CalculationState = 0x17;
} // namespace FNOpen

struct TFNTag {
    int Number = 0;
    int Type = 0;
    QVariant Value;
};

// Tags in the store's JSON, in order.
QJsonArray TagsToJson(const QVector<TFNTag>& tags);
QVector<TFNTag> TagsFromJson(const QJsonArray& array);

struct TFNDocument {
    int Number = 0;
    int Type = 0;
    QDateTime When;
    quint32 FiscalSign = 0;
    bool TicketReceived = false;
    QDateTime TicketTime; // when the operator's ticket came
    int SessionNumber = 0;
    int ReceiptNumber = 0;
    int OperationType = 0; // receipts: 1 приход, 2 возврат прихода, 3 расход, 4 возврат расхода
    qint64 Sum = 0;
    // registration documents
    QString INN;
    QString RNM;
    QString INNOFD;
    int TaxType = 0;
    int WorkMode = 0;
    int WorkModeEx = 0;
    int ReasonCode = 0;
    quint32 ReasonCodeEx = 0;
    // calculation-state report
    int UnconfirmedCount = 0;
    QDateTime FirstUnconfirmed;
    QVector<TFNTag> Tags;
    // Members a later build added, written back as they were.
    QJsonObject Unknown;

    QJsonObject ToJson() const;
    // The stored text of ToJson, written straight from the fields.
    QByteArray ToJsonText() const;
    static TFNDocument FromJson(const QJsonObject& json);
    // The first member outside what the storage holds, as the store names it; empty for none.
    QString OutOfRange() const;
};

// What the storage keeps of its documents as they are made and confirmed, so that its status is
// told from a few documents, however many there are: the registration reports, and what the
// operator's tickets wait on. The operator confirms documents in order: the confirmed ones come
// before the others.
struct TDocumentsSummary {
    // The registration and re-registration reports' numbers, oldest first.
    QVector<int> Registrations;
    // The first unconfirmed document; one past the last when every one is confirmed.
    int FirstUnsent = 1;
    // From this document on, each unconfirmed one is no earlier than the one before it (the
    // device's clock may have been set back before it).
    int InOrderFrom = 1;
    // No unconfirmed document before InOrderFrom is later than this; none when there is none.
    QDateTime LatestBefore;

    // The member of the storage's state that a stored document contradicts, as the store names
    // it; empty for none. previous: the document before it, when read with it.
    QString Contradiction(const TFNDocument& document, const TFNDocument* previous) const;
};

class TFiscalStorage {
public:
    explicit TFiscalStorage(const QString& serial = {});

    QString Serial;
    int LifeState = FNPhase::Setup;
    bool SessionOpen = false;
    int SessionNumber = 0;
    int ReceiptNumber = 0; // in the current shift
    QDateTime SessionOpened;
    int OpenDocument = FNOpen::None;
    QVector<TFNTag> PendingTags;
    bool KeysUpdated = false; // the OKP verification keys were updated
    bool STLVOpen = false; // a container is being filled
    TFNTag OpenSTLV;
    // The documents the storage made, as its state says, so that a store missing its last
    // documents is told.
    int DocumentCount = 0;

    // Every document, those still in the store read first.
    const QVector<TFNDocument>& Documents() const;
    int LastDocumentNumber() const { return FUnread + int(FDocuments.size()); }
    QDateTime LastDocumentTime() const;
    const TFNDocument* Find(int number) const;
    // Numbers the document, signs it and keeps it. The open document, when it is this one, takes
    // the tags sent to it and ends; a document the device makes on its own (a shift it opens for a
    // receipt) leaves both as they are.
    const TFNDocument& Append(TFNDocument document);
    // Whether a document of this type is the one begun.
    bool IsOpenDocument(int type) const;

    // Registration and re-registration reports, oldest first (empty when one does not read): the
    // few kept, not every document read, so they hold until the storage next reads or takes one.
    QVector<const TFNDocument*> Registrations() const;
    int RegistrationCount() const { return int(FSummary.Registrations.size()); }
    // Documents the operator has not confirmed yet (the virtual device has no operator link).
    int UnsentCount() const;
    // The first unsent document but the first skipped ones (read from the store when it is not
    // held: a copy).
    std::optional<TFNDocument> FirstUnsent(int skipped = 0) const;
    const TDocumentsSummary& Summary() const { return FSummary; }
    // The summary made anew from every document, for a store of a layout before it: false when a
    // confirmed document follows an unconfirmed one, or the documents do not read.
    bool DeriveSummary();
    // The operator's tickets, in order, for the unsent documents made at least the delay before
    // now (device time), each received the delay after its document; the count that got one.
    int DeliverTickets(const QDateTime& now, int delaySeconds);
    // The count DeliverTickets would take now, and what it leaves, without taking them: a query
    // shows the storage as of now and writes nothing.
    int TicketsDue(const QDateTime& now, int delaySeconds) const;
    int LifeStateAfter(int tickets) const;
    bool TicketDue(const TFNDocument& document, int tickets) const;
    QDate Expiry() const;
    int FreeRegistrations() const;

    QJsonObject ToJson() const; // everything but the documents
    // Its text as the store writes it: the members in the order QJsonObject keeps them.
    QByteArray ToJsonText() const;
    void FromJson(const QJsonObject& json);
    // Stored documents after the last one held. False when their numbers do not follow on
    // (nothing is taken then).
    bool RestoreDocuments(const QVector<TFNDocument>& documents);
    // Reads the stored documents numbered from to to, each checked, in order: false when they do
    // not read (the store names why).
    using TStoredReader = std::function<bool(int from, int to, QVector<TFNDocument>& read)>;
    // The storage holds count documents: the latest ones given, those before them read by the
    // reader when first asked for. False when the latest do not end at the count.
    bool HoldStored(int count, const QVector<TFNDocument>& latest, TStoredReader reader);
    // The documents held, the latest ones, without reading those still in the store.
    const QVector<TFNDocument>& Held() const { return FDocuments; }
    bool HasUnread() const { return FUnread > 0; }
    // Whether the documents still in the store did not read when asked for: what was done with
    // the storage since is not to be kept.
    bool ReadFailed() const { return FReadFailed; }

private:
    void ReadStored() const;
    // The document of the number: the one held, or one read from the store into buffer; null
    // when it does not read.
    const TFNDocument* DocumentAt(int number, TFNDocument& buffer) const;
    // The documents numbered from to to, held or read; false when they do not read.
    bool DocumentsIn(int from, int to, QVector<TFNDocument>& documents) const;

    // The documents from number FUnread + 1 on; those before are read from the store at their first
    // use, as a store holds many. Whatever hands out a document to be kept reads them first, so
    // that it stays where it is; a new document, a registration report, or a document read for
    // the summary is handed out for use at once.
    mutable QVector<TFNDocument> FDocuments;
    mutable int FUnread = 0;
    mutable TStoredReader FReader;
    mutable bool FReadFailed = false;
    // The registration reports among the documents still in the store, read when first asked for.
    mutable QVector<TFNDocument> FEarlierRegistrations;
    TDocumentsSummary FSummary;
};

} // namespace emulator
