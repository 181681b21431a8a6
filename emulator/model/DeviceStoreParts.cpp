// The store's readers, one for each part of a device's row: each checks what it reads against
// the limits the commands that wrote it keep, and names the member that breaks them.
#include "emulator/model/DeviceStore.h"

#include "emulator/model/DeviceStoreShared.h"
#include "emulator/model/DocumentHolder.h"
#include "emulator/model/StoreLayout.h"
#include "emulator/model/StoredJson.h"
#include "emulator/model/VirtualDevice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstring>
#include <optional>

namespace emulator {

namespace {

// The first layouts whose every device holds its receipt part, and its own parts of the state.
constexpr int LayoutOfReceiptPart = 1;
constexpr int LayoutOfOwnParts = 2;

// Whether the storage's counters of the open shift name the last receipt among its latest
// documents (a store whose last receipts are missing would number the next ones again); none
// while the documents reach no further back than the shift's receipts.
std::optional<bool> ReceiptsFollowState(const TFiscalStorage& fn, const QVector<TFNDocument>& latest)
{
    if (fn.ReceiptNumber <= 0)
        return true;
    for (auto it = latest.rbegin(); it != latest.rend(); ++it) {
        if (it->SessionNumber == fn.SessionNumber && it->ReceiptNumber > 0)
            return it->ReceiptNumber == fn.ReceiptNumber;
        if (it->SessionNumber != 0 && it->SessionNumber < fn.SessionNumber)
            return false;
    }
    return std::nullopt;
}

} // namespace

bool ParseObject(const QByteArray& text, QJsonObject& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    json = document.object();
    return true;
}

QVector<QJsonValue> MemberValues(const TVirtualDevice& device)
{
    QVector<QJsonValue> values;
    for (const TVirtualDevice::TStateMember& member : device.StateMembers())
        values.append(member.Value);
    return values;
}

bool TDeviceStore::ReadPart(int id, const char* name, QByteArray& body, bool& found)
{
    TQuery part(*this, "SELECT body FROM parts WHERE device_id = ? AND name = ?");
    part.Bind(1, id).Bind(2, QByteArray(name));
    const int step = part.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return Failed("read");
    found = step == SQLITE_ROW;
    if (found)
        body = part.Bytes(0);
    return true;
}

bool TDeviceStore::ReadPieces(int id, const char* name, QByteArray& body, bool& found)
{
    if (!ReadPart(id, name, body, found))
        return false;
    const qsizetype bytes = PieceBytes(FLayout);
    for (qsizetype i = 1; found && body.size() == i * bytes; ++i) {
        QByteArray piece;
        bool pieceFound = false;
        const QByteArray pieceName = PieceName(name, i);
        if (!ReadPart(id, pieceName.constData(), piece, pieceFound))
            return false;
        // A whole piece is followed by the next one, if only an empty one.
        if (!pieceFound)
            return Damaged(id, name, QString::fromLatin1(pieceName));
        body += piece;
    }
    return true;
}

bool TDeviceStore::ReadPart(int id, const char* name, QJsonObject& json)
{
    QByteArray body;
    bool found = false;
    if (!ReadPart(id, name, body, found))
        return false;
    if (!found || !ParseObject(body, json))
        return Unreadable(id, name);
    return true;
}

bool TDeviceStore::Unreadable(int id, const char* what)
{
    FDamagedIds.insert(id);
    return Fail(QStringLiteral("device %1: unreadable %2").arg(id).arg(QLatin1String(what)));
}

bool TDeviceStore::Damaged(int id, const char* what, const QString& member)
{
    FDamagedIds.insert(id);
    return Fail(QStringLiteral("device %1: damaged %2, member \"%3\"").arg(id).arg(QLatin1String(what), member));
}

QString TDeviceStore::Mismatch(const char* part, const QJsonValue& written, const QJsonValue& stored) const
{
    const int layout = FLayout;
    return FirstMismatch(
        written, stored, [layout, part](const QString& member) { return AddedAfter(layout, part, member); });
}

bool TDeviceStore::ReadState(TVirtualDevice& device, bool& relayout, TLacking& lacking)
{
    TStoreSync& sync = device.StoreSync();
    const int id = device.Config().Id;
    TQuery stateRow(*this, "SELECT state FROM devices WHERE id = ?");
    stateRow.Bind(1, id);
    QJsonObject state;
    if (stateRow.Step() != SQLITE_ROW)
        return Failed("read");
    if (!ParseObject(stateRow.Bytes(0), state))
        return Unreadable(id, "state");
    stateRow.Reset();
    if (FLayout >= LayoutOfConfigPart) {
        QByteArray body;
        bool found = false;
        QJsonObject part;
        if (!ReadPart(id, "config", body, found))
            return false;
        if (!found)
            return Damaged(id, "config", QStringLiteral("config"));
        if (!ParseObject(body, part))
            return Unreadable(id, "config");
        if (!part.value("config").isObject())
            return Damaged(id, "config", QStringLiteral("config"));
        state.insert(QLatin1String("config"), part.value("config"));
    }
    // The row a state is stored in is its device: one naming another would take that one's place.
    if (state.value("config").toObject().value("id") != QJsonValue(id))
        return Damaged(id, "state", QStringLiteral("config.id"));
    // A store of layout 1 holds these members in the state until they next change.
    QStringList inState;
    for (const char* name : TVirtualDevice::OwnPartNames) {
        if (!KeepsJournalPart(FLayout) && std::strcmp(name, "journal") == 0)
            continue;
        QByteArray body;
        bool found = false;
        if (!ReadPieces(id, name, body, found))
            return false;
        QJsonObject part;
        if (!found && FLayout >= LayoutOfOwnParts)
            return Damaged(id, name, QLatin1String(name));
        if (!found)
            inState.append(QLatin1String(name));
        else if (!ParseObject(body, part))
            return Unreadable(id, name);
        else if (!part.value(QLatin1String(name)).isArray())
            return Damaged(id, name, QLatin1String(name));
        else
            state.insert(QLatin1String(name), part.value(QLatin1String(name)));
    }
    if (FLayout >= LayoutOfTapeLines) {
        TLatestLines latest;
        bool whole = false;
        qint64 oldest = 0;
        if (!ReadLatestLines(id, latest, whole, oldest))
            return false;
        if (!whole)
            return Damaged(id, "journal", QStringLiteral("journal"));
        state.insert(QLatin1String("journal"), latest.Lines());
    }
    relayout
        = TDeviceConfig::FromJson(state.value("config").toObject()).AltTableLayout != device.Config().AltTableLayout;
    device.FromJson(state);
    if (FLayout >= LayoutOfTapeLines) {
        // Compared as the latest of the lines read, which the journal keeps.
        const QJsonArray read = state.value(QLatin1String("journal")).toArray();
        QJsonArray kept;
        for (qsizetype i = read.size() - device.Journal().Lines().size(); i < read.size(); ++i)
            kept.append(read[i]);
        state.insert(QLatin1String("journal"), kept);
    }
    if (const QString member = Mismatch("state", device.ToJson(), state); !member.isEmpty())
        return Damaged(id, "state", member);
    const QJsonObject fn = state.value("fn").toObject();
    lacking.Count = !fn.contains("documentCount");
    lacking.Summary = !fn.contains("firstUnsent");
    sync.State = state;
    sync.Written = MemberValues(device);
    sync.Texts.clear();
    // A part still held in the state of an earlier layout is written at the state's next change.
    sync.Parts.clear();
    const bool journalPart = KeepsJournalPart(FLayout);
    for (const TVirtualDevice::TOwnPart& part : device.OwnParts(journalPart))
        if (!inState.contains(QLatin1String(part.Name)))
            sync.Parts.insert(part.Name, part.Text);
    if (journalPart)
        device.Journal().KeepStored();
    return true;
}

bool TDeviceStore::ReadReceipt(TVirtualDevice& device)
{
    TStoreSync& sync = device.StoreSync();
    const int id = device.Config().Id;
    // A store of layout 0 has no receipt part until its first write: the state holds it.
    QByteArray receipt;
    bool ownPart = false;
    if (!ReadPieces(id, "receipt", receipt, ownPart))
        return false;
    if (!ownPart && FLayout >= LayoutOfReceiptPart)
        return Damaged(id, "receipt", QStringLiteral("receipt"));
    QString outOfRange;
    if (ownPart && !device.RestoreReceipt(receipt, outOfRange))
        return outOfRange.isEmpty() ? Unreadable(id, "receipt") : Damaged(id, "receipt", outOfRange);
    if (const QString member = device.ReceiptOutOfRange(); !member.isEmpty())
        return Damaged(id, "receipt", member);
    sync.Receipt = ownPart ? receipt : QByteArray();
    return true;
}

bool TDeviceStore::ReadTables(TVirtualDevice& device, qint64 revision)
{
    TStoreSync& sync = device.StoreSync();
    const int id = device.Config().Id;
    QJsonObject tables;
    if (!ReadPart(id, "tables", tables))
        return false;
    device.RestoreTables(tables);
    if (const QString member = Mismatch("tables", std::as_const(device).Tables().ToJson(), tables); !member.isEmpty())
        return Damaged(id, "tables", member);
    sync.Tables = std::as_const(device).Tables();
    sync.TablesRevision = revision;
    return true;
}

bool TDeviceStore::ReadRegisters(TVirtualDevice& device, qint64 revision)
{
    TStoreSync& sync = device.StoreSync();
    const int id = device.Config().Id;
    QJsonObject registers;
    if (!ReadPart(id, "registers", registers))
        return false;
    device.RestoreRegisters(registers);
    QJsonObject read;
    ParseObject(device.Registers().ToJsonText(), read);
    if (const QString member = Mismatch("registers", read, registers); !member.isEmpty())
        return Damaged(id, "registers", member);
    sync.Registers = device.Registers();
    sync.RegistersRevision = revision;
    return true;
}

bool TDeviceStore::ReadDocument(int id, const QByteArray& text, TFNDocument& document)
{
    QJsonObject body;
    if (!ParseObject(text, body))
        return Unreadable(id, "document");
    document = TFNDocument::FromJson(body);
    // A body as this build writes it holds every member as read.
    if (text != document.ToJsonText())
        if (const QString member = Mismatch("document", document.ToJson(), body); !member.isEmpty())
            return Damaged(id, "document", member);
    if (const QString member = document.OutOfRange(); !member.isEmpty())
        return Damaged(id, "document", member);
    return true;
}

bool TDeviceStore::ReadStoredDocuments(
    int id, int from, int to, const TDocumentsSummary* unsent, QVector<TFNDocument>& read)
{
    TQuery documents(
        *this, "SELECT body FROM documents WHERE device_id = ? AND number BETWEEN ? AND ? ORDER BY number");
    documents.Bind(1, id).Bind(2, from).Bind(3, to);
    const qsizetype start = read.size();
    int step;
    while ((step = documents.Step()) == SQLITE_ROW) {
        read.append(TFNDocument());
        if (!ReadDocument(id, documents.Bytes(0), read.last()))
            return false;
        if (read.last().Number != from + read.size() - start - 1)
            return Damaged(id, "documents", QStringLiteral("number"));
        const TFNDocument* previous = read.size() > start + 1 ? &read[read.size() - 2] : nullptr;
        if (const QString member = unsent ? unsent->Contradiction(read.last(), previous) : QString();
            !member.isEmpty())
            return Damaged(id, "documents", member);
    }
    if (step != SQLITE_DONE)
        return Failed("read");
    return read.size() - start == to - from + 1 || Damaged(id, "documents", QStringLiteral("number"));
}

bool TDeviceStore::ReadLatestDocuments(TVirtualDevice& device, bool summaryLacking)
{
    const int id = device.Config().Id;
    // The first number only, of the stored ones, and the latest documents, back to the shift's
    // last receipt, read and checked now: counting the rows would read every body. Those before
    // are read, and a gap among them found, when a command first asks for them, in its transaction.
    TQuery first(*this, "SELECT number FROM documents WHERE device_id = ? ORDER BY number LIMIT 1");
    first.Bind(1, id);
    const int firstStep = first.Step();
    if (firstStep != SQLITE_ROW && firstStep != SQLITE_DONE)
        return Failed("read");
    if (firstStep == SQLITE_ROW && first.Int(0) != 1)
        return Damaged(id, "documents", QStringLiteral("number"));
    first.Reset();
    // A store of a layout before the summary of the unconfirmed documents is checked by its
    // documents once it is made from them.
    const std::optional<TDocumentsSummary> unsent
        = summaryLacking ? std::nullopt : std::optional<TDocumentsSummary>(device.FN().Summary());
    QVector<TFNDocument> latest;
    std::optional<bool> follow = ReceiptsFollowState(device.FN(), latest);
    TQuery documents(*this, "SELECT body FROM documents WHERE device_id = ? ORDER BY number DESC");
    documents.Bind(1, id);
    int step = SQLITE_DONE;
    while ((latest.isEmpty() || !follow) && (step = documents.Step()) == SQLITE_ROW) {
        TFNDocument document;
        if (!ReadDocument(id, documents.Bytes(0), document))
            return false;
        if (unsent && !latest.isEmpty())
            if (const QString member = unsent->Contradiction(latest.first(), &document); !member.isEmpty())
                return Damaged(id, "documents", member);
        latest.prepend(document);
        follow = ReceiptsFollowState(device.FN(), latest);
    }
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return Failed("read");
    if (unsent && !latest.isEmpty())
        if (const QString member = unsent->Contradiction(latest.first(), nullptr); !member.isEmpty())
            return Damaged(id, "documents", member);
    const int count = latest.isEmpty() ? 0 : latest.last().Number;
    const int unread = count - int(latest.size());
    const quint64 connection = FConnection;
    const auto reader = [this, id, connection, unread, unsent](int from, int to, QVector<TFNDocument>& read) {
        if (connection != FConnection)
            return false;
        const bool sound = ReadStoredDocuments(id, from, to, unsent ? &*unsent : nullptr, read);
        // Damage stays named until the documents before the latest read whole.
        if (!sound)
            FEarlierDocumentsDamagedIds.insert(id);
        else if (from == 1 && to == unread)
            FEarlierDocumentsDamagedIds.remove(id);
        return sound;
    };
    if (!device.HoldStoredDocuments(count, latest, reader))
        return Damaged(id, "documents", QStringLiteral("number"));
    return follow.value_or(false) || Damaged(id, "documents", QStringLiteral("fn.receiptNumber"));
}

bool TDeviceStore::ReadDocuments(TVirtualDevice& device, qint64 generation, const TLacking& lacking)
{
    TStoreSync& sync = device.StoreSync();
    const int id = device.Config().Id;
    if (generation != sync.DocumentsGeneration) {
        if (!ReadLatestDocuments(device, lacking.Summary))
            return false;
    } else {
        // The documents made since the copy was synced.
        TQuery documents(*this, "SELECT body FROM documents WHERE device_id = ? AND number > ? ORDER BY number");
        documents.Bind(1, id).Bind(2, device.FN().LastDocumentNumber());
        QVector<TFNDocument> read;
        int step;
        while ((step = documents.Step()) == SQLITE_ROW) {
            read.append(TFNDocument());
            if (!ReadDocument(id, documents.Bytes(0), read.last()))
                return false;
        }
        if (step != SQLITE_DONE)
            return Failed("read");
        if (!device.RestoreDocuments(read))
            return Damaged(id, "documents", QStringLiteral("number"));
        const TFiscalStorage& fn = device.FN();
        const QVector<TFNDocument>& held = fn.Held();
        for (qsizetype i = held.size() - read.size(); !lacking.Summary && i < held.size(); ++i)
            if (const QString member = fn.Summary().Contradiction(held[i], i > 0 ? &held[i - 1] : nullptr);
                !member.isEmpty())
                return Damaged(id, "documents", member);
        std::optional<bool> follow = ReceiptsFollowState(fn, fn.Held());
        if (!follow && fn.HasUnread())
            follow = ReceiptsFollowState(fn, fn.Documents());
        if (fn.ReadFailed())
            return false;
        if (!follow.value_or(false))
            return Damaged(id, "documents", QStringLiteral("fn.receiptNumber"));
    }
    // A state of a layout before the count: the documents stored are all the storage made.
    if (lacking.Count)
        device.CountStoredDocuments();
    if (device.FN().LastDocumentNumber() != device.FN().DocumentCount)
        return Damaged(id, "documents", QStringLiteral("fn.documentCount"));
    // A state of a layout before the summary of the unconfirmed documents: made from them once.
    if (lacking.Summary && !device.DeriveSummary())
        return device.FN().ReadFailed() ? false : Damaged(id, "documents", QStringLiteral("ticket"));
    sync.DocumentsGeneration = generation;
    return true;
}

bool TDeviceStore::Sync(TVirtualDevice& device, QByteArray* holder)
{
    TStoreSync& sync = device.StoreSync();
    const int id = device.Config().Id;
    // Nothing was written since this copy was last read or written through this connection.
    if (const TKnownRow* known = KnownRow(id);
        known && sync.Connection == FConnection && sync.Revision >= 0 && known->Revision == sync.Revision) {
        if (holder)
            *holder = known->Holder;
        return true;
    }
    // The holder comes with the revisions: every command asks for both.
    TQuery row(*this,
        "SELECT revision, tables_revision, registers_revision, documents_generation, "
        "(SELECT body FROM parts WHERE device_id = ?1 AND name = ?2) FROM devices WHERE id = ?1");
    row.Bind(1, id).Bind(2, QByteArray("holder"));
    const int step = row.Step();
    if (step == SQLITE_DONE)
        return Fail(QStringLiteral("device %1 is not in the store").arg(id));
    if (step != SQLITE_ROW)
        return Failed("read");
    const qint64 revision = row.Int(0);
    const qint64 tablesRevision = row.Int(1);
    const qint64 registersRevision = row.Int(2);
    const qint64 generation = row.Int(3);
    const QByteArray held = row.Bytes(4);
    row.Reset();
    if (sync.Connection != FConnection) {
        sync.Forget();
        sync.Connection = FConnection;
    }
    if (holder)
        *holder = held;
    if (revision == sync.Revision) {
        if (holder && !HolderSound(id, held))
            return false;
        // Known only once its holder was checked.
        if (holder || held.isEmpty())
            Known(id, revision, held);
        return true;
    }
    sync.Revision = -1; // until the whole row is read
    bool relayout = false;
    TLacking lacking;
    if (!ReadState(device, relayout, lacking) || !ReadReceipt(device)
        || ((tablesRevision != sync.TablesRevision || relayout) && !ReadTables(device, tablesRevision))
        || (registersRevision != sync.RegistersRevision && !ReadRegisters(device, registersRevision))
        || !ReadDocuments(device, generation, lacking))
        return false;
    // The holder is a part of the row as the others are: its damage is the device's.
    if (!HolderSound(id, held))
        return false;
    sync.Revision = revision;
    Known(id, revision, held);
    if (!FEarlierDocumentsDamagedIds.contains(id))
        FDamagedIds.remove(id);
    device.TakeTape(); // what this copy printed before is on the stored tape already
    return true;
}

bool TDeviceStore::HolderSound(int id, const QByteArray& holder)
{
    return holder.isEmpty() || DocumentHolderWellFormed(holder) || Damaged(id, "holder", QStringLiteral("holder"));
}

bool TDeviceStore::SetHolder(int id, const QByteArray& holder)
{
    if (!WritePart(id, "holder", holder))
        return false;
    if (TKnownRow* known = KnownRow(id))
        known->Holder = holder;
    return true;
}

bool TDeviceStore::Tape(int id, QByteArray& text)
{
    text.clear();
    // A row of an earlier layout has no lines: its printed form is kept.
    TQuery query(*this,
        FLayout >= LayoutOfTapeLines
            ? "SELECT text IS NULL, text, lines FROM "
              "(SELECT id, text, lines FROM tape WHERE device_id = ?1 ORDER BY id DESC LIMIT ?2) ORDER BY id"
            : "SELECT 0, text, NULL FROM "
              "(SELECT id, text FROM tape WHERE device_id = ?1 ORDER BY id DESC LIMIT ?2) ORDER BY id");
    query.Bind(1, id).Bind(2, TapeCommands);
    int step;
    while ((step = query.Step()) == SQLITE_ROW)
        text += query.Int(0) ? TPrintJournal::TapeText(query.Bytes(2)) : query.Bytes(1);
    return step == SQLITE_DONE || Failed("read");
}

bool TDeviceStore::ReadLatestLines(int id, TLatestLines& latest, bool& whole, qint64& oldest)
{
    whole = false;
    // The rows of an earlier layout hold no lines; the row that begins the journal is after them.
    TQuery rows(*this,
        "SELECT id, text IS NOT NULL, lines FROM tape WHERE device_id = ? AND lines IS NOT NULL ORDER BY id DESC");
    rows.Bind(1, id);
    int step = SQLITE_DONE;
    while (!latest.Whole() && (step = rows.Step()) == SQLITE_ROW) {
        // Lines that do not read leave the latest ones unknown.
        if (!latest.AddEarlier(rows.Bytes(2)))
            return true;
        oldest = rows.Int(0);
        if (rows.Int(1)) {
            whole = true;
            return true;
        }
    }
    if (step != SQLITE_ROW && step != SQLITE_DONE)
        return Failed("read");
    whole = latest.Whole();
    return true;
}

} // namespace emulator
