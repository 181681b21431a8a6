// The device's state as the store keeps it: every field that outlives a command, to JSON and back.
#include "emulator/VirtualDevice.h"

#include <QJsonArray>
#include <algorithm>

namespace emulator {

// Every config field is stored under its own key, and FromJson reads the same keys back.
QJsonObject TDeviceConfig::ToJson() const
{
    return QJsonObject{{"id", Id},     {"comNumber", ComNumber}, {"baudCode", BaudCode},
                       {"host", Host}, {"tcpPort", TcpPort},     {"factoryRegistered", FactoryRegistered},
                       {"altTableLayout", AltTableLayout}, {"ofdTicketDelay", OFDTicketDelay}, {"announce", Announce}};
}

TDeviceConfig TDeviceConfig::FromJson(const QJsonObject& json)
{
    TDeviceConfig c;
    c.Id = json.value("id").toInt(1);
    c.ComNumber = json.value("comNumber").toInt(1);
    c.BaudCode = json.value("baudCode").toInt(6);
    c.Host = json.value("host").toString(QStringLiteral("127.0.0.1"));
    c.TcpPort = json.value("tcpPort").toInt(7778);
    c.FactoryRegistered = json.value("factoryRegistered").toBool(true);
    c.AltTableLayout = json.value("altTableLayout").toBool(false);
    // A stored delay below OFDNever is raised to OFDNever.
    c.OFDTicketDelay = qMax(OFDNever, json.value("ofdTicketDelay").toInt(2));
    c.Announce = json.value("announce").toBool(true);
    return c;
}

// Reads and clears the flag in one step, so each change is reported to one caller only.
// TDeviceSet's commit relies on this to write the state once per change.
bool TVirtualDevice::TakeDirty()
{
    const bool dirty = FDirty;
    FDirty = false;
    return dirty;
}

// Money, quantity and tax amounts are stored as decimal strings, because JSON numbers are doubles
// and would lose 64-bit values above 2^53. ReceiptFromJson parses them back with toLongLong; for
// example, price 12345 is stored as "12345".
QJsonObject TVirtualDevice::ReceiptToJson() const
{
    QJsonArray lines;
    for (const auto& line : FReceipt.Lines) {
        const TItem& i = line.Item;
        // Each item's fiscal-storage fields sit in a nested fn object, and the four tax groups go
        // into an array in index order.
        lines.append(QJsonObject{{"kind", int(i.Kind)},
                                 {"price", QString::number(i.Price)},
                                 {"quantity", QString::number(i.QuantityMilli)},
                                 {"department", i.Department},
                                 {"taxes", QJsonArray{i.TaxGroups[0], i.TaxGroups[1], i.TaxGroups[2], i.TaxGroups[3]}},
                                 {"rate", i.TaxRate},
                                 {"text", i.Text},
                                 {"sum", QString::number(line.Sum)},
                                 {"tax", QString::number(line.Tax)},
                                 {"storno", line.Storno},
                                 {"fn", QJsonObject{{"taxGiven", i.TaxGiven},
                                                    {"taxValue", QString::number(i.TaxValue)},
                                                    {"paymentTypeSign", i.PaymentTypeSign},
                                                    {"paymentItemSign", i.PaymentItemSign},
                                                    {"assignedStatus", i.ProductAssignedStatus},
                                                    {"measureUnit", i.MeasureUnit},
                                                    {"divisional", i.Divisional},
                                                    {"numerator", i.Numerator},
                                                    {"denominator", i.Denominator},
                                                    {"tags", TagsToJson(line.Tags)}}}});
    }
    // The open non-fiscal document and the pending date are saved here alongside FReceipt. An
    // invalid pending date is written as an empty string and read back as an invalid date.
    return QJsonObject{{"open", FReceipt.Open},
                       {"kind", int(FReceipt.Kind)},
                       {"correction", FReceipt.Correction},
                       {"lines", lines},
                       {"discounts", QString::number(FReceipt.Discounts)},
                       {"charges", QString::number(FReceipt.Charges)},
                       {"operations", FReceipt.Operations},
                       {"nonFiscal", FNonFiscalOpen},
                       {"datePending", FDatePending},
                       {"pendingDate", FPendingDate.toString(Qt::ISODate)}};
}

void TVirtualDevice::ReceiptFromJson(const QJsonObject& json)
{
    // The receipt is reset first, so any key missing from the JSON leaves its field at the
    // TReceipt default, not at the previous value.
    FReceipt = {};
    FReceipt.Open = json.value("open").toBool();
    // Kinds outside 0..3 are clamped: 7 becomes 3 and -1 becomes 0, so a damaged file still yields
    // a valid kind.
    FReceipt.Kind = TReceiptKind(std::clamp(json.value("kind").toInt(), 0, 3));
    FReceipt.Correction = json.value("correction").toBool();
    for (const auto& v : json.value("lines").toArray()) {
        const QJsonObject o = v.toObject();
        TReceiptLine line;
        line.Item.Kind = TReceiptKind(std::clamp(o.value("kind").toInt(), 0, 3));
        // A missing or non-numeric string parses to 0.
        line.Item.Price = o.value("price").toString().toLongLong();
        line.Item.QuantityMilli = o.value("quantity").toString().toLongLong();
        // A missing department defaults to 1.
        line.Item.Department = o.value("department").toInt(1);
        const QJsonArray taxes = o.value("taxes").toArray();
        // At most four groups are read; a shorter array leaves the remaining groups at their TItem
        // defaults.
        for (int t = 0; t < 4 && t < taxes.size(); ++t)
            line.Item.TaxGroups[t] = taxes[t].toInt();
        line.Item.TaxRate = o.value("rate").toInt();
        line.Item.Text = o.value("text").toString();
        line.Sum = o.value("sum").toString().toLongLong();
        line.Tax = o.value("tax").toString().toLongLong();
        line.Storno = o.value("storno").toBool();
        const QJsonObject fn = o.value("fn").toObject();
        line.Item.TaxGiven = fn.value("taxGiven").toBool();
        line.Item.TaxValue = fn.value("taxValue").toString().toLongLong();
        // Missing keys give payment type sign 4 and payment item sign 1.
        line.Item.PaymentTypeSign = fn.value("paymentTypeSign").toInt(4);
        line.Item.PaymentItemSign = fn.value("paymentItemSign").toInt(1);
        line.Item.ProductAssignedStatus = fn.value("assignedStatus").toInt();
        line.Item.MeasureUnit = fn.value("measureUnit").toInt();
        line.Item.Divisional = fn.value("divisional").toBool();
        line.Item.Numerator = fn.value("numerator").toString();
        line.Item.Denominator = fn.value("denominator").toString();
        line.Tags = TagsFromJson(fn.value("tags").toArray());
        FReceipt.Lines.append(line);
    }
    FReceipt.Discounts = json.value("discounts").toString().toLongLong();
    FReceipt.Charges = json.value("charges").toString().toLongLong();
    FReceipt.Operations = json.value("operations").toInt();
    FNonFiscalOpen = json.value("nonFiscal").toBool();
    FDatePending = json.value("datePending").toBool();
    FPendingDate = QDate::fromString(json.value("pendingDate").toString(), Qt::ISODate);
}

// Byte arrays are saved as text (the font in Base64, the auth key in hex), and 64-bit counts as
// decimal strings.
QJsonObject TVirtualDevice::ToJson() const
{
    QJsonObject exchange;
    // JSON object keys are strings, so each exchange entry is keyed by its number in decimal;
    // FromJson turns the key back with toInt.
    for (auto it = FExchange.cbegin(); it != FExchange.cend(); ++it)
        exchange.insert(QString::number(it.key()),
                        QJsonObject{{"baud", it->BaudCode}, {"timeout", it->Timeout}, {"tcpPort", it->TcpPort}});
    return QJsonObject{{"config", FConfig.ToJson()},
                       {"serial", FSerial},
                       {"documentNumber", FDocumentNumber},
                       {"mode", FMode},
                       {"previousMode", FPreviousMode},
                       {"clockOffsetMs", QString::number(FClockOffsetMs)},
                       {"fn", FFN.ToJson()},
                       {"notifications", FNotifications.ToJson()},
                       {"payments", FPayments.ToJson()},
                       {"exchange", exchange},
                       {"lastDocument", QJsonArray::fromStringList(FLastDocument)},
                       {"zBuffer", QJsonArray::fromStringList(FZBuffer)},
                       {"receipt", ReceiptToJson()},
                       {"userFont", QString::fromLatin1(FUserFont.toBase64())},
                       {"servicePassword", FServicePassword},
                       {"authKey", QString::fromLatin1(FAuthKey.toHex())},
                       {"wares", WaresToJson()},
                       {"card", QJsonArray{QJsonObject{{"next", FCardNextBlock[0]}, {"bytes", QString::number(FCardBytes[0])}, {"closed", FCardClosed[0]}},
                                           QJsonObject{{"next", FCardNextBlock[1]}, {"bytes", QString::number(FCardBytes[1])}, {"closed", FCardClosed[1]}}}},
                       {"marking", MarkingToJson()}};
}

// Reads the keys ToJson writes. Lists and maps are cleared before filling, so no entry from the
// previous state stays in them.
void TVirtualDevice::FromJson(const QJsonObject& json)
{
    FConfig = TDeviceConfig::FromJson(json.value("config").toObject());
    // A missing serial keeps the device's current one.
    FSerial = json.value("serial").toString(FSerial);
    FDocumentNumber = json.value("documentNumber").toInt();
    // A missing mode gives 4.
    FMode = json.value("mode").toInt(4);
    FPreviousMode = json.value("previousMode").toInt();
    FClockOffsetMs = json.value("clockOffsetMs").toString().toLongLong();
    FFN.FromJson(json.value("fn").toObject());
    FNotifications.FromJson(json.value("notifications").toObject());
    FPayments.FromJson(json.value("payments").toObject());
    FExchange.clear();
    const QJsonObject exchange = json.value("exchange").toObject();
    for (auto it = exchange.begin(); it != exchange.end(); ++it) {
        const QJsonObject p = it.value().toObject();
        // Missing values default to baud code 6, timeout 100 and TCP port 7778; a non-numeric key
        // becomes entry 0.
        FExchange.insert(it.key().toInt(), TExchangeParams{p.value("baud").toInt(6), p.value("timeout").toInt(100),
                                                           p.value("tcpPort").toInt(7778)});
    }
    FLastDocument.clear();
    for (const auto& v : json.value("lastDocument").toArray())
        FLastDocument.append(v.toString());
    FZBuffer.clear();
    for (const auto& v : json.value("zBuffer").toArray())
        FZBuffer.append(v.toString());
    ReceiptFromJson(json.value("receipt").toObject());
    FUserFont = QByteArray::fromBase64(json.value("userFont").toString().toLatin1());
    FServicePassword = json.value("servicePassword").toInt();
    FAuthKey = QByteArray::fromHex(json.value("authKey").toString().toLatin1());
    WaresFromJson(json.value("wares").toObject());
    const QJsonArray card = json.value("card").toArray();
    // Two card file entries are restored, one per index.
    for (int f = 0; f < 2; ++f) {
        const QJsonObject file = card.at(f).toObject();
        FCardNextBlock[f] = file.value("next").toInt();
        FCardBytes[f] = file.value("bytes").toString().toLongLong();
        FCardClosed[f] = file.value("closed").toBool();
    }
    MarkingFromJson(json.value("marking").toObject());
    // The restored state counts as already stored: no new documents, no rewrite and not dirty, so
    // nothing loaded is reported as a change.
    FNewDocuments.clear();
    FDocumentsRewritten = false;
    FDirty = false;
}

// The tables are rebuilt for the layout FConfig selects before their values are read, so FConfig
// must be restored first.
void TVirtualDevice::RestoreTables(const QJsonObject& json)
{
    FTables = TDeviceTables(FConfig.AltTableLayout);
    FTables.FromJson(json);
}

void TVirtualDevice::RestoreRegisters(const QJsonObject& json) { FRegisters.FromJson(json); }

// Restored documents are queued neither as new nor as a rewrite, so they are not written back; the
// result comes from the fiscal storage.
bool TVirtualDevice::RestoreDocuments(const QVector<TFNDocument>& documents, bool all)
{
    FNewDocuments.clear();
    FDocumentsRewritten = false;
    return FFN.RestoreDocuments(documents, all);
}

} // namespace emulator
