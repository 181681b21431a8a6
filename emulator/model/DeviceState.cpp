// The device's state as the store keeps it: every field that outlives a command but the open
// receipt's, to JSON and back; the open receipt's part as TOpenReceipt makes and reads it.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/JsonText.h"
#include "emulator/model/OpenReceipt.h"
#include "emulator/model/StoredJson.h"
#include "platform/PortMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <limits>
#include <utility>

namespace emulator {

namespace {

// The highest stored mode. Mode and previous mode are read in the range 0 to 15, with 4 and 0 as
// their fallbacks.
constexpr int LastMode = 15;
// The baud-rate codes the device's serial port takes (the driver's codes 0 to 9).
constexpr int LastBaudCode = 9;
// A clock set a century off either way: the device shows no date beyond that.
constexpr qint64 MaxClockOffsetMs = qint64(100) * 366 * 24 * 60 * 60 * 1000;

} // namespace

// Writes under the same keys FromJson reads, so a config survives a round trip through the store.
QJsonObject TDeviceConfig::ToJson() const
{
    return QJsonObject{{"id", Id}, {"comNumber", ComNumber}, {"baudCode", BaudCode}, {"host", Host}, {"tcpPort", TcpPort},
        {"factoryRegistered", FactoryRegistered}, {"altTableLayout", AltTableLayout},
        {"ofdTicketDelay", OFDTicketDelay}, {"announce", Announce}, {"firmwareVersion", FirmwareVersion}};
}

TDeviceConfig TDeviceConfig::FromJson(const QJsonObject& json)
{
    TDeviceConfig c;
    c.Id = json.value("id").toInt(1);
    c.ComNumber = InRange(json.value("comNumber"), 0, platform::MaxComNumber, 1);
    c.BaudCode = InRange(json.value("baudCode"), 0, LastBaudCode, 6);
    c.Host = json.value("host").toString(QStringLiteral("127.0.0.1"));
    c.TcpPort = InRange(json.value("tcpPort"), 0, 65535, 7778);
    c.FactoryRegistered = json.value("factoryRegistered").toBool(true);
    c.AltTableLayout = json.value("altTableLayout").toBool(false);
    // A delay below OFDNever is raised to it; a missing delay defaults to 2.
    c.OFDTicketDelay = qMax(OFDNever, json.value("ofdTicketDelay").toInt(2));
    c.Announce = json.value("announce").toBool(true);
    c.FirmwareVersion = json.value("firmwareVersion").toString();
    return c;
}

// Hands back the change flags and resets them in one step, so each change is reported once.
TVirtualDevice::TChanged TVirtualDevice::TakeChanged() { return std::exchange(FChanged, TChanged{}); }

// True while anything differs from what was last stored: change flags, new or rewritten documents,
// journal lines not yet taken, or tables and registers that no longer equal the copies kept at the
// last store sync.
bool TVirtualDevice::Unstored() const
{
    return FChanged.State || FChanged.Receipt || FDocumentsRewritten || !FNewDocuments.isEmpty()
        || FJournal.HasUntaken() || !(FTables == FStoreSync.Tables) || !(FRegisters == FStoreSync.Registers);
}

// Any open document counts: a receipt, a non-fiscal document, a storage document begun, or an open
// STLV.
bool TVirtualDevice::DocumentOpen() const
{
    return ReceiptOpen() || FNonFiscalOpen || FFN.OpenDocument != FNOpen::None || FFN.STLVOpen;
}

QVector<TVirtualDevice::TStateMember> TVirtualDevice::StateMembers() const
{
    const QJsonValue exchange = FExchangeJson.Of(FExchange, [this] {
        QJsonObject json;
        // JSON keys are strings, so each exchange entry is keyed by its number as text, and
        // FromJson turns it back with toInt.
        for (auto it = FExchange.cbegin(); it != FExchange.cend(); ++it)
            json.insert(QString::number(it.key()),
                QJsonObject{{"baud", it->BaudCode}, {"timeout", it->Timeout}, {"tcpPort", it->TcpPort}});
        return json;
    });
    // The storage's tree read from its text only when the text changed.
    const QByteArray fn = FFN.ToJsonText();
    const QJsonValue fnJson = FFNJson.Of(fn, [&fn] { return QJsonValue(QJsonDocument::fromJson(fn).object()); });
    // The clock offset is written as a decimal string because JSON numbers are doubles and would
    // lose digits of a large qint64; card byte counts are written the same way. The fn member also
    // carries its text.
    return {{"config", FConfigJson.Of(FConfig, [this] { return FConfig.ToJson(); })}, {"serial", FSerial},
        {"documentNumber", FDocumentNumber}, {"mode", FMode}, {"previousMode", FPreviousMode},
        {"clockOffsetMs", QString::number(FClockOffsetMs)}, {"fn", fnJson, fn},
        {"notifications", FNotificationsJson.Of(FNotifications, [this] { return FNotifications.ToJson(); })},
        {"payments", FPaymentsJson.Of(FPayments, [this] { return FPayments.ToJson(); })}, {"exchange", exchange},
        {"zBuffer", QJsonArray::fromStringList(FZBuffer)}, {"userFont", QString::fromLatin1(FUserFont.toBase64())},
        {"servicePassword", FServicePassword}, {"authKey", QString::fromLatin1(FAuthKey.toHex())},
        {"wares", WaresToJson()},
        {"card", FCardJson.Of(std::tuple(FCardNextBlock[0], FCardNextBlock[1], FCardBytes[0], FCardBytes[1],
                                  FCardClosed[0], FCardClosed[1]),
                     [this] {
                         QJsonArray files;
                         for (int f = 0; f < 2; ++f)
                             files.append(QJsonObject{{"next", FCardNextBlock[f]},
                                 {"bytes", QString::number(FCardBytes[f])}, {"closed", FCardClosed[f]}});
                         return files;
                     })},
        {"marking", FMarkingJson.Of(std::tuple(FMarkingPending, FMarkingCheck, FMarkingBuffer), [this] {
             return MarkingToJson();
         })}};
}

// With own parts, the last document and any stored journal are added, each parsed from its own
// text and taken from under its own name.
QJsonObject TVirtualDevice::ToJson(bool withOwnParts) const
{
    QJsonObject json;
    for (const TStateMember& member : StateMembers())
        json.insert(QLatin1String(member.Name), member.Value);
    if (withOwnParts)
        for (const TOwnPart& part : OwnParts())
            json.insert(
                QLatin1String(part.Name), QJsonDocument::fromJson(part.Text).object().value(QLatin1String(part.Name)));
    return json;
}

QVector<TVirtualDevice::TOwnPart> TVirtualDevice::OwnParts(bool withJournal) const
{
    QVector<TOwnPart> parts{{OwnPartNames[0], FLastDocumentText.Of(FLastDocument, [this] {
                                 TJsonText text;
                                 text.BeginObject().Key(OwnPartNames[0]).BeginArray();
                                 for (const QString& line : FLastDocument)
                                     text.String(line);
                                 text.EndArray().EndObject();
                                 return text.Text();
                             })}};
    // The journal part is added only when asked for and when the journal holds something stored.
    // The size of the text before the journal's own content is added to its unchanged count.
    if (withJournal && FJournal.Stored()) {
        TJsonText journal;
        journal.BeginObject().Key(OwnPartNames[1]);
        const qsizetype lines = journal.Size();
        FJournal.WriteJson(journal);
        journal.EndObject();
        parts.append({OwnPartNames[1], journal.Text(), lines + FJournal.Unchanged()});
    }
    return parts;
}

// Every field is set again, missing ones to defaults, so nothing of the previous state remains.
// The config comes first because RestoreTables builds the tables for its layout.
void TVirtualDevice::FromJson(const QJsonObject& json)
{
    FConfig = TDeviceConfig::FromJson(json.value("config").toObject());
    FSerial = json.value("serial").toString(FSerial);
    FDocumentNumber = InRange(json.value("documentNumber"), 0, std::numeric_limits<int>::max(), 0);
    FMode = InRange(json.value("mode"), 0, LastMode, 4);
    FPreviousMode = InRange(json.value("previousMode"), 0, LastMode, 0);
    bool offsetRead = false;
    FClockOffsetMs = json.value("clockOffsetMs").toString().toLongLong(&offsetRead);
    // An offset that does not parse, or lies beyond a century either way, is read as 0. For
    // example, "abc" gives 0.
    if (!offsetRead || FClockOffsetMs < -MaxClockOffsetMs || FClockOffsetMs > MaxClockOffsetMs)
        FClockOffsetMs = 0;
    FFN.FromJson(json.value("fn").toObject());
    FNotifications.FromJson(json.value("notifications").toObject());
    FPayments.FromJson(json.value("payments").toObject());
    FExchange.clear();
    const QJsonObject exchange = json.value("exchange").toObject();
    for (auto it = exchange.begin(); it != exchange.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        // A missing parameter takes baud code 6, timeout 100 or port 7778, and a key that is not a
        // number becomes entry 0.
        FExchange.insert(it.key().toInt(),
            TExchangeParams{p.value("baud").toInt(6), p.value("timeout").toInt(100), p.value("tcpPort").toInt(7778)});
    }
    FLastDocument.clear();
    for (const auto& v : json.value("lastDocument").toArray())
        FLastDocument.append(v.toString());
    FZBuffer.clear();
    for (const auto& v : json.value("zBuffer").toArray())
        FZBuffer.append(v.toString());
    FUserFont = QByteArray::fromBase64(json.value("userFont").toString().toLatin1());
    FServicePassword = json.value("servicePassword").toInt();
    FAuthKey = QByteArray::fromHex(json.value("authKey").toString().toLatin1());
    WaresFromJson(json.value("wares").toObject());
    const QJsonArray card = json.value("card").toArray();
    // A card array shorter than two gives empty objects, so a missing file reads as block 0, 0
    // bytes and not closed.
    for (int f = 0; f < 2; ++f) {
        const QJsonObject file = card.at(f).toObject();
        FCardNextBlock[f] = file.value("next").toInt();
        FCardBytes[f] = file.value("bytes").toString().toLongLong();
        FCardClosed[f] = file.value("closed").toBool();
    }
    MarkingFromJson(json.value("marking").toObject());
    FJournal.FromJson(json.value("journal"));
    FNewDocuments.clear();
    FDocumentsRewritten = false;
    ReceiptFromJson(json.value("receipt").toObject());
    // The state is marked unchanged. The receipt is marked changed only when the JSON carried one,
    // so Unstored() reports it until it is stored.
    FChanged = {false, json.contains("receipt")};
}

void TVirtualDevice::ReceiptFromJson(const QJsonObject& json)
{
    FReceipt->FromJson(json);
    FNonFiscalOpen = json.value("nonFiscal").toBool();
    FDatePending = json.value("datePending").toBool();
    // A missing or malformed pending date gives an invalid QDate.
    FPendingDate = QDate::fromString(json.value("pendingDate").toString(), Qt::ISODate);
}

QByteArray TVirtualDevice::ReceiptBytes() const
{
    return FReceipt->Bytes(TReceiptPartExtras{FNonFiscalOpen, FDatePending, FPendingDate});
}

// When Restore fails, the device's own receipt fields stay as they were and outOfRange holds
// Restore's reason. On success the receipt matches the stored bytes, so it is no longer marked
// changed.
bool TVirtualDevice::RestoreReceipt(const QByteArray& bytes, QString& outOfRange)
{
    TReceiptPartExtras extras;
    if (!FReceipt->Restore(bytes, extras, outOfRange))
        return false;
    FNonFiscalOpen = extras.NonFiscalOpen;
    FDatePending = extras.DatePending;
    FPendingDate = extras.PendingDate;
    FChanged.Receipt = false;
    return true;
}

QString TVirtualDevice::ReceiptOutOfRange() const { return FReceipt->OutOfRange(); }

void TVirtualDevice::RestoreTables(const QJsonObject& json)
{
    // The tables are rebuilt for the config's layout before reading, so the config must already be
    // restored.
    FTables = TDeviceTables(FConfig.AltTableLayout);
    FTables.FromJson(json);
}

void TVirtualDevice::RestoreRegisters(const QJsonObject& json) { FRegisters.FromJson(json); }

void TVirtualDevice::CountStoredDocuments() { FFN.DocumentCount = FFN.LastDocumentNumber(); }

bool TVirtualDevice::DeriveSummary() { return FFN.DeriveSummary(); }

// Pending new documents are dropped so that documents read from the store are not written back as
// new.
bool TVirtualDevice::RestoreDocuments(const QVector<TFNDocument>& documents)
{
    FNewDocuments.clear();
    FDocumentsRewritten = false;
    return FFN.RestoreDocuments(documents);
}

bool TVirtualDevice::HoldStoredDocuments(
    int count, const QVector<TFNDocument>& latest, const TFiscalStorage::TStoredReader& reader)
{
    FNewDocuments.clear();
    FDocumentsRewritten = false;
    return FFN.HoldStored(count, latest, reader);
}

} // namespace emulator
