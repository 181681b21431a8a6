/*
 * Keeps the fiscal storage's documents and a summary of the unconfirmed ones, while the oldest
 * documents may stay in an outside store. HoldStored keeps only the latest documents in memory
 * plus a reader for the first FUnread. DocumentAt, DocumentsIn and Find read through that reader,
 * and ReadStored pulls all stored documents in once, after which FUnread is 0. Append numbers,
 * signs and files each new document and keeps the summary current: first unsent number, where
 * unconfirmed documents fall out of time order, and registrations. TicketsDue and DeliverTickets
 * then mark documents confirmed, and state and documents go to JSON as text written member by
 * member.
 */
#include "emulator/model/FiscalStorage.h"

#include "emulator/model/DeviceFormat.h"
#include "emulator/model/JsonText.h"
#include "emulator/model/StoredJson.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <iterator>
#include <cstdio>

namespace emulator {

namespace {

// Bounds both the registrations FromJson accepts and the count FreeRegistrations reports.
constexpr int MaxRegistrations = 30;
// A document's type is one byte of the storage's answers.
constexpr int LastDocumentType = 255;

// As Qt writes it in the format, Qt::ISODateWithMs or Qt::ISODate; a local time of years 0 to
// 9999, which every document has, is written straight, as a document's times cost more through
// the date formatter than the rest of it.
QString TimeText(const QDateTime& t, Qt::DateFormat format = Qt::ISODateWithMs)
{
    if (!t.isValid())
        return {};
    const QDate date = t.date();
    // Other time specs and years outside 0 to 9999 go through Qt's formatter.
    if (t.timeSpec() != Qt::LocalTime || date.year() < 0 || date.year() > 9999)
        return t.toString(format);
    const QTime time = t.time();
    char text[32];
    // Gives the form YYYY-MM-DDTHH:MM:SS with zero padding; ISODateWithMs adds .mmm.
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(),
        date.day(), time.hour(), time.minute(), time.second());
    if (format == Qt::ISODateWithMs)
        length += std::snprintf(text + length, sizeof text - size_t(length), ".%03d", time.msec());
    return QString::fromLatin1(text, length);
}
// Empty or unreadable text gives an invalid time, which TimeText writes back as empty text.
QDateTime TimeFrom(const QJsonValue& v) { return QDateTime::fromString(v.toString(), Qt::ISODateWithMs); }

bool IsRegistration(const TFNDocument& document)
{
    return document.Type == FNDoc::Registration || document.Type == FNDoc::Reregistration;
}

// The summary with an unconfirmed document after previous, the last unconfirmed one: one earlier
// than it (the clock was set back) starts the documents in order anew.
void FollowUnsent(TDocumentsSummary& summary, const TFNDocument& previous, const TFNDocument& document)
{
    if (document.When >= previous.When)
        return;
    // LatestBefore keeps the latest time reached before any break in order. Example: previous at
    // 10:05 and the new document at 09:00 give LatestBefore 10:05, unless it already holds a later
    // time, and InOrderFrom becomes the new document's number.
    summary.LatestBefore
        = summary.LatestBefore.isValid() ? std::max(summary.LatestBefore, previous.When) : previous.When;
    summary.InOrderFrom = document.Number;
}

} // namespace

void AppendTags(TJsonText& text, const QVector<TFNTag>& tags)
{
    text.BeginArray();
    for (const auto& tag : tags) {
        // Each tag becomes an object with n (number), t (type) and v (value).
        text.BeginObject().Key("n").Int(tag.Number).Key("t").Int(tag.Type).Key("v");
        switch (tag.Value.typeId()) {
        case QMetaType::QString:
            text.String(tag.Value.toString());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            text.Int(tag.Value.toLongLong());
            break;
        // Values that are neither text nor these integer kinds go through QJsonValue's own
        // conversion.
        default:
            text.Value(QJsonValue::fromVariant(tag.Value));
        }
        text.EndObject();
    }
    text.EndArray();
}

QJsonArray TagsToJson(const QVector<TFNTag>& tags)
{
    // No tags gives an empty array without building any text.
    if (tags.isEmpty())
        return {};
    TJsonText text;
    AppendTags(text, tags);
    return QJsonDocument::fromJson(text.Text()).array();
}

QVector<TFNTag> TagsFromJson(const QJsonArray& array)
{
    QVector<TFNTag> tags;
    for (const auto& v : array) {
        const QJsonObject o = v.toObject();
        // A missing member reads as 0, or as a null variant for the value.
        tags.append(TFNTag{o.value("n").toInt(), o.value("t").toInt(), o.value("v").toVariant()});
    }
    return tags;
}

QJsonObject TFNDocument::ToJson() const { return QJsonDocument::fromJson(ToJsonText()).object(); }

QByteArray TFNDocument::ToJsonText() const
{
    TJsonText text;
    text.BeginObject();
    // Invalid times are written as empty text, and TimeFrom reads empty text back as invalid.
    text.Key("number").Int(Number).Key("type").Int(Type).Key("when").String(TimeText(When));
    text.Key("sign").Int(FiscalSign).Key("ticket").Bool(TicketReceived);
    text.Key("ticketTime").String(TimeText(TicketTime)).Key("session").Int(SessionNumber);
    text.Key("receipt").Int(ReceiptNumber).Key("operation").Int(OperationType);
    // Sum is written as decimal text and read back with toLongLong.
    text.Key("sum").String(QString::number(Sum)).Key("inn").String(INN).Key("rnm").String(RNM);
    text.Key("innOfd").String(INNOFD).Key("taxType").Int(TaxType).Key("workMode").Int(WorkMode);
    text.Key("workModeEx").Int(WorkModeEx).Key("reason").Int(ReasonCode);
    text.Key("reasonEx").Int(ReasonCodeEx).Key("unconfirmed").Int(UnconfirmedCount);
    text.Key("firstUnconfirmed").String(TimeText(FirstUnconfirmed)).Key("tags");
    AppendTags(text, Tags);
    // Members that FromJson found outside the document's own keys, kept in Unknown, are written
    // back unchanged.
    text.Members(Unknown);
    text.EndObject();
    return text.Text();
}

TFNDocument TFNDocument::FromJson(const QJsonObject& o)
{
    TFNDocument d;
    d.Number = o.value("number").toInt();
    d.Type = o.value("type").toInt();
    d.When = TimeFrom(o.value("when"));
    // Read as a 64-bit integer and then narrowed, so signs above 2^31 come back intact.
    d.FiscalSign = quint32(o.value("sign").toInteger());
    d.TicketReceived = o.value("ticket").toBool();
    d.TicketTime = TimeFrom(o.value("ticketTime"));
    d.SessionNumber = o.value("session").toInt();
    d.ReceiptNumber = o.value("receipt").toInt();
    d.OperationType = o.value("operation").toInt();
    d.Sum = o.value("sum").toString().toLongLong();
    d.INN = o.value("inn").toString();
    d.RNM = o.value("rnm").toString();
    d.INNOFD = o.value("innOfd").toString();
    d.TaxType = o.value("taxType").toInt();
    d.WorkMode = o.value("workMode").toInt();
    d.WorkModeEx = o.value("workModeEx").toInt();
    d.ReasonCode = o.value("reason").toInt();
    d.ReasonCodeEx = quint32(o.value("reasonEx").toInteger());
    d.UnconfirmedCount = o.value("unconfirmed").toInt();
    d.FirstUnconfirmed = TimeFrom(o.value("firstUnconfirmed"));
    d.Tags = TagsFromJson(o.value("tags").toArray());
    d.Unknown = o;
    // The own keys are computed once, from the JSON of an empty document. Unknown starts as the
    // whole object and loses each of them, leaving only foreign members.
    static const QStringList own = TFNDocument().ToJson().keys();
    for (const QString& key : own)
        d.Unknown.remove(key);
    return d;
}

QString TFNDocument::OutOfRange() const
{
    // Returns the name of the first field that does not fit: the type must be one byte of the
    // storage's answers. Empty text means everything fits.
    if (Type < 0 || Type > LastDocumentType)
        return QStringLiteral("type");
    if (!AmountInRange(Sum))
        return QStringLiteral("sum");
    return {};
}

QString TDocumentsSummary::Contradiction(const TFNDocument& document, const TFNDocument* previous) const
{
    // Returns the state key that a stored document contradicts, or empty when none does. A
    // document must be a registration exactly when the summary lists its number, and it must be
    // confirmed exactly when it comes before FirstUnsent.
    if (IsRegistration(document) != Registrations.contains(document.Number))
        return QStringLiteral("fn.registrations");
    if (document.TicketReceived != (document.Number < FirstUnsent))
        return QStringLiteral("fn.firstUnsent");
    if (document.TicketReceived)
        return {};
    // Unconfirmed documents before InOrderFrom must be no later than LatestBefore. After it, each
    // must be no earlier than its immediate predecessor, which is checked only when previous is
    // that predecessor.
    if (document.Number < InOrderFrom && document.When > LatestBefore)
        return QStringLiteral("fn.unsentLatestBefore");
    if (document.Number > InOrderFrom && previous && previous->Number == document.Number - 1
        && document.When < previous->When)
        return QStringLiteral("fn.unsentInOrderFrom");
    return {};
}

TFiscalStorage::TFiscalStorage(const QString& serial) : Serial(serial) {}

const QVector<TFNDocument>& TFiscalStorage::Documents() const
{
    // Reads the stored documents in first. After a failed read the vector holds only the documents
    // that were already in memory.
    ReadStored();
    return FDocuments;
}

QDateTime TFiscalStorage::LastDocumentTime() const
{
    // When something is held in memory, its last entry is already the latest document, so nothing
    // needs reading.
    if (FDocuments.isEmpty())
        ReadStored();
    return FDocuments.isEmpty() ? QDateTime() : FDocuments.last().When;
}

const TFNDocument* TFiscalStorage::DocumentAt(int number, TFNDocument& buffer) const
{
    // A document held in memory sits at number minus FUnread minus one. Example: with FUnread 3,
    // document 5 is FDocuments[1].
    if (number > FUnread)
        return &FDocuments[number - FUnread - 1];
    QVector<TFNDocument> read;
    // One failed read sets FReadFailed, and every later read gives up at once without calling the
    // reader again.
    if (FReadFailed || !FReader || !FReader(number, number, read) || read.size() != 1) {
        FReadFailed = true;
        return nullptr;
    }
    buffer = read.first();
    return &buffer;
}

bool TFiscalStorage::DocumentsIn(int from, int to, QVector<TFNDocument>& documents) const
{
    documents.clear();
    // The stored part, from up to min(to, FUnread), comes through the reader and the rest comes
    // from memory, all in number order. Example: from 2 to 6 with FUnread 4 reads 2 to 4 and then
    // takes 5 and 6 from FDocuments[0] and [1].
    const int readTo = std::min(to, FUnread);
    if (from <= readTo) {
        if (FReadFailed || !FReader || !FReader(from, readTo, documents) || documents.size() != readTo - from + 1) {
            FReadFailed = true;
            return false;
        }
    }
    for (int number = std::max(from, FUnread + 1); number <= to; ++number)
        documents.append(FDocuments[number - FUnread - 1]);
    return true;
}

const TFNDocument* TFiscalStorage::Find(int number) const
{
    if (number < 1 || number > LastDocumentNumber())
        return nullptr;
    ReadStored();
    // Gives null for a stored document when the read failed.
    return number <= FUnread ? nullptr : &FDocuments[number - FUnread - 1];
}

void TFiscalStorage::ReadStored() const
{
    // Does nothing once everything has been read, or after a failure.
    if (FUnread == 0 || FReadFailed)
        return;
    QVector<TFNDocument> read;
    if (!FReader || !FReader(1, FUnread, read) || read.size() != FUnread) {
        FReadFailed = true;
        return;
    }
    // Stored documents go first so that indexes follow numbers again. The reader is dropped, and
    // the copied registrations are cleared because FDocuments now holds every document.
    read.append(FDocuments);
    FDocuments.swap(read);
    FUnread = 0;
    FReader = nullptr;
    FEarlierRegistrations.clear();
}

const TFNDocument& TFiscalStorage::Append(TFNDocument document)
{
    // The documents still in the store stay there: a new one follows the latest held.
    document.Number = LastDocumentNumber() + 1;
    // When unconfirmed documents exist before this one, the last held document is the latest of
    // them, so it is the one to compare times with.
    if (FSummary.FirstUnsent < document.Number)
        FollowUnsent(FSummary, FDocuments.last(), document);
    if (IsOpenDocument(document.Type)) {
        // Tags sent while the document was open go first. This, and closing the open state, happen
        // only when the document is of a type that open state becomes.
        document.Tags = PendingTags + document.Tags;
        PendingTags.clear();
        OpenDocument = FNOpen::None;
    }
    // The sign only has to be stable and to depend on what the document says.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(Serial.toUtf8());
    hash.addData(QByteArray::number(document.Number));
    hash.addData(QByteArray::number(document.Type));
    hash.addData(TimeText(document.When, Qt::ISODate).toUtf8());
    hash.addData(QByteArray::number(document.Sum));
    hash.addData(document.INN.toUtf8() + document.RNM.toUtf8());
    const QByteArray digest = hash.result();
    // The sign is the digest's first four bytes, most significant first.
    document.FiscalSign = (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16)
        | (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]));
    if (IsRegistration(document))
        FSummary.Registrations.append(document.Number);
    FDocuments.append(document);
    DocumentCount = document.Number;
    return FDocuments.last();
}

bool TFiscalStorage::IsOpenDocument(int type) const
{
    // The documents each begun document of the status becomes.
    static const struct {
        int Open;
        int Type;
    } documents[] = {
        {FNOpen::Registration, FNDoc::Registration},
        {FNOpen::ReregistrationNewFN, FNDoc::Registration},
        {FNOpen::ReregistrationNewFN, FNDoc::Reregistration},
        {FNOpen::Reregistration, FNDoc::Reregistration},
        {FNOpen::OpenSession, FNDoc::OpenSession},
        {FNOpen::Receipt, FNDoc::Receipt},
        {FNOpen::CloseSession, FNDoc::CloseSession},
        {FNOpen::CloseFiscalMode, FNDoc::CloseFiscalMode},
        {FNOpen::Correction, FNDoc::Correction},
        {FNOpen::CalculationState, FNDoc::CalculationState},
    };
    // Both the open state and the type must match. ReregistrationNewFN may end as either a
    // registration or a reregistration.
    return std::any_of(std::begin(documents), std::end(documents),
        [this, type](const auto& d) { return d.Open == OpenDocument && d.Type == type; });
}

QVector<const TFNDocument*> TFiscalStorage::Registrations() const
{
    // Read once, all together, so that what is handed out stays where it is.
    if (FEarlierRegistrations.isEmpty()) {
        for (int number : FSummary.Registrations) {
            // Registration numbers rise, so the first one held in memory ends the stored ones.
            if (number > FUnread)
                break;
            TFNDocument buffer;
            if (!DocumentAt(number, buffer)) {
                FEarlierRegistrations.clear();
                return {};
            }
            FEarlierRegistrations.append(buffer);
        }
    }
    QVector<const TFNDocument*> result;
    for (int number : FSummary.Registrations)
        result.append(number > FUnread ? &FDocuments[number - FUnread - 1] : &FEarlierRegistrations[result.size()]);
    return result;
}

// Example: with last document 10 and FirstUnsent 8 this gives 3. When FirstUnsent is past the last
// document it gives 0.
int TFiscalStorage::UnsentCount() const { return std::max(0, LastDocumentNumber() - FSummary.FirstUnsent + 1); }

std::optional<TFNDocument> TFiscalStorage::FirstUnsent(int skipped) const
{
    // skipped counts past the first unsent document; a number beyond the last document gives none.
    const int number = FSummary.FirstUnsent + skipped;
    TFNDocument buffer;
    const TFNDocument* document = number <= LastDocumentNumber() ? DocumentAt(number, buffer) : nullptr;
    return document ? std::optional<TFNDocument>(*document) : std::nullopt;
}

int TFiscalStorage::TicketsDue(const QDateTime& now, int delaySeconds) const
{
    // The operator confirms documents in order: a later one cannot have its ticket sooner, so
    // the tickets due end at the first unconfirmed document not yet due.
    const auto due = [&](const QDateTime& when) { return when.addSecs(delaySeconds) <= now; };
    const int first = FSummary.FirstUnsent;
    const int last = LastDocumentNumber();
    if (first > last)
        return 0;
    const int inOrder = FSummary.InOrderFrom;
    // When LatestBefore is due, every document before InOrderFrom is due as well. Otherwise they
    // are scanned in order, and the first one not yet due ends the count.
    if (first < inOrder && !(FSummary.LatestBefore.isValid() && due(FSummary.LatestBefore))) {
        QVector<TFNDocument> before;
        if (!DocumentsIn(first, inOrder - 1, before))
            return 0;
        for (const TFNDocument& d : before)
            if (!due(d.When))
                return d.Number - first;
    }
    // In order from there on: all are due when the latest is (a document held), else the first
    // not yet due is found by halves.
    if (due(FDocuments.last().When))
        return last + 1 - first;
    // The last document is known not to be due, so the search over InOrderFrom to last always ends
    // on one. Example: InOrderFrom 5, last 9, with 5 to 7 due: low ends at 8, and the count is 8
    // minus first.
    int low = inOrder;
    int high = last;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        TFNDocument buffer;
        const TFNDocument* document = DocumentAt(middle, buffer);
        // A failed read counts as no tickets due.
        if (!document)
            return 0;
        if (due(document->When))
            low = middle + 1;
        else
            high = middle;
    }
    return low - first;
}

int TFiscalStorage::DeliverTickets(const QDateTime& now, int delaySeconds)
{
    const int count = TicketsDue(now, delaySeconds);
    if (count == 0)
        return 0;
    // Everything is read in only when the first document to confirm is still in the store. The
    // loop below needs the documents held in memory to change them.
    if (FSummary.FirstUnsent <= FUnread)
        ReadStored();
    if (FReadFailed)
        return 0;
    for (int number = FSummary.FirstUnsent; number < FSummary.FirstUnsent + count; ++number) {
        TFNDocument& d = FDocuments[number - FUnread - 1];
        d.TicketReceived = true;
        // The ticket time is the document's time plus the delay, not now.
        d.TicketTime = d.When.addSecs(delaySeconds);
    }
    FSummary.FirstUnsent += count;
    // Once the confirmations reach InOrderFrom, no out-of-order documents remain, so LatestBefore
    // is dropped.
    if (FSummary.FirstUnsent >= FSummary.InOrderFrom) {
        FSummary.InOrderFrom = FSummary.FirstUnsent;
        FSummary.LatestBefore = {};
    }
    return count;
}

bool TFiscalStorage::DeriveSummary()
{
    // Rebuilds the summary from every document. It returns false when the read fails or when a
    // confirmed document follows an unconfirmed one, since confirmed documents must come first.
    const QVector<TFNDocument>& documents = Documents();
    if (FReadFailed)
        return false;
    TDocumentsSummary summary;
    // With no unconfirmed documents, both numbers point past the last document.
    summary.FirstUnsent = summary.InOrderFrom = LastDocumentNumber() + 1;
    const TFNDocument* previous = nullptr;
    for (const TFNDocument& d : documents) {
        if (IsRegistration(d))
            summary.Registrations.append(d.Number);
        if (d.TicketReceived) {
            if (previous)
                return false;
            continue;
        }
        if (previous)
            FollowUnsent(summary, *previous, d);
        else
            summary.FirstUnsent = summary.InOrderFrom = d.Number;
        previous = &d;
    }
    FSummary = summary;
    return true;
}

int TFiscalStorage::LifeStateAfter(int tickets) const
{
    // After the fiscal mode is closed, the last ticket ends the transfer of the fiscal data.
    return tickets > 0 && LifeState == FNPhase::PostFiscal && UnsentCount() == tickets ? FNPhase::Archived : LifeState;
}

bool TFiscalStorage::TicketDue(const TFNDocument& document, int tickets) const
{
    // Whether the document is among the next tickets ones to be confirmed, counting from
    // FirstUnsent.
    return !document.TicketReceived && document.Number >= FSummary.FirstUnsent
        && document.Number < FSummary.FirstUnsent + tickets;
}

QDate TFiscalStorage::Expiry() const
{
    const auto regs = Registrations();
    // Counts 36 months from the first registration's date, or from today when there is none or the
    // read failed.
    const QDate start = regs.isEmpty() ? QDate::currentDate() : regs.first()->When.date();
    return start.addMonths(36);
}

// Never below zero, even with more registrations listed than the limit.
int TFiscalStorage::FreeRegistrations() const { return qMax(0, MaxRegistrations - RegistrationCount()); }

QJsonObject TFiscalStorage::ToJson() const { return QJsonDocument::fromJson(ToJsonText()).object(); }

QByteArray TFiscalStorage::ToJsonText() const
{
    // Through its text: the tree built member by member costs several times more, and the state
    // is built at every receipt. The members in the order of their names, as QJsonObject keeps
    // them: the text is the one the store writes of the tree.
    TJsonText text;
    text.BeginObject().Key("documentCount").Int(DocumentCount).Key("firstUnsent").Int(FSummary.FirstUnsent);
    text.Key("keysUpdated").Bool(KeysUpdated).Key("lifeState").Int(LifeState).Key("openDocument").Int(OpenDocument);
    text.Key("openStlv");
    // OpenSTLV is written as a one-tag array, and FromJson takes its first element back.
    AppendTags(text, {OpenSTLV});
    text.Key("pendingTags");
    AppendTags(text, PendingTags);
    text.Key("receiptNumber").Int(ReceiptNumber).Key("registrations").BeginArray();
    for (int number : FSummary.Registrations)
        text.Int(number);
    text.EndArray().Key("serial").String(Serial).Key("sessionNumber").Int(SessionNumber);
    text.Key("sessionOpen").Bool(SessionOpen).Key("sessionOpened").String(TimeText(SessionOpened));
    text.Key("stlvOpen").Bool(STLVOpen).Key("unsentInOrderFrom").Int(FSummary.InOrderFrom);
    text.Key("unsentLatestBefore").String(TimeText(FSummary.LatestBefore)).EndObject();
    return text.Text();
}

void TFiscalStorage::FromJson(const QJsonObject& o)
{
    // A missing serial keeps the one already set.
    Serial = o.value("serial").toString(Serial);
    // A phase the storage does not have reads as the first, so that the state read back names it.
    LifeState = o.value("lifeState").toInt(FNPhase::Setup);
    if (LifeState != FNPhase::Setup && LifeState != FNPhase::Fiscal && LifeState != FNPhase::PostFiscal
        && LifeState != FNPhase::Archived)
        LifeState = FNPhase::Setup;
    SessionOpen = o.value("sessionOpen").toBool();
    SessionNumber = o.value("sessionNumber").toInt();
    ReceiptNumber = o.value("receiptNumber").toInt();
    SessionOpened = TimeFrom(o.value("sessionOpened"));
    OpenDocument = o.value("openDocument").toInt();
    PendingTags = TagsFromJson(o.value("pendingTags").toArray());
    KeysUpdated = o.value("keysUpdated").toBool();
    STLVOpen = o.value("stlvOpen").toBool();
    OpenSTLV = TagsFromJson(o.value("openStlv").toArray()).value(0);
    // A count that is no count reads as 0, so that the state read back names it.
    DocumentCount = std::max(o.value("documentCount").toInt(-1), 0);
    // A summary the documents cannot have reads as 0 or none, so that the state read back names it.
    FSummary.FirstUnsent = InRange(o.value("firstUnsent"), 1, DocumentCount + 1, 0);
    // FirstUnsent is read first, because it is the lower bound for InOrderFrom.
    FSummary.InOrderFrom = InRange(o.value("unsentInOrderFrom"), FSummary.FirstUnsent, DocumentCount + 1, 0);
    FSummary.LatestBefore = TimeFrom(o.value("unsentLatestBefore"));
    // Numbers of documents, rising, as many as the storage takes: the rest from the first that is
    // not reads as none, so that the state read back names it.
    FSummary.Registrations.clear();
    for (const QJsonValue& v : o.value("registrations").toArray()) {
        const int previous = FSummary.Registrations.isEmpty() ? 0 : FSummary.Registrations.last();
        // Each number must exceed the previous one and be at most DocumentCount. Reading stops at
        // the first that is not, or once MaxRegistrations numbers are held.
        const int number = InRange(v, previous + 1, DocumentCount, 0);
        if (number == 0 || FSummary.Registrations.size() == MaxRegistrations)
            break;
        FSummary.Registrations.append(number);
    }
    // A time exactly when there are unconfirmed documents out of order.
    if (FSummary.LatestBefore.isValid() && FSummary.InOrderFrom == FSummary.FirstUnsent)
        FSummary.LatestBefore = {};
    else if (!FSummary.LatestBefore.isValid() && FSummary.InOrderFrom != FSummary.FirstUnsent)
        FSummary.InOrderFrom = 0;
}

bool TFiscalStorage::RestoreDocuments(const QVector<TFNDocument>& documents)
{
    // Appended documents must continue the numbering one by one. Example: with last 5 they must be
    // 6, 7 and so on; on any mismatch nothing is appended.
    int last = LastDocumentNumber();
    for (const TFNDocument& d : documents)
        if (d.Number != ++last)
            return false;
    FDocuments.append(documents);
    return true;
}

bool TFiscalStorage::HoldStored(int count, const QVector<TFNDocument>& latest, TStoredReader reader)
{
    // count is the total, and latest are the last documents, numbered unread+1 to count. Example:
    // count 10 with 3 latest gives unread 7 and numbers 8, 9 and 10. More latest documents than
    // count fails.
    const int unread = count - int(latest.size());
    for (int i = 0; i < latest.size(); ++i)
        if (unread < 0 || latest[i].Number != unread + i + 1)
            return false;
    FDocuments = latest;
    FUnread = unread;
    // The reader is kept only when something is left in the store, and a new store clears the
    // failure mark and the registration copies.
    FReader = unread > 0 ? std::move(reader) : nullptr;
    FReadFailed = false;
    FEarlierRegistrations.clear();
    return true;
}

} // namespace emulator
