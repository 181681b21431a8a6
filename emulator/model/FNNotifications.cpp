/*
 * Keeps the notifications owed for receipts that carry marking or product codes, each numbered and
 * checksummed, until a confirmation with its number and checksum removes it. AddFor builds one
 * from a receipt's stored tags, and Find and Confirm search the pending list in creation order.
 * ToJson and FromJson save and restore the list and the last number given out.
 */
#include "emulator/model/FNNotifications.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "common/RegistrationNumbers.h"
#include "emulator/model/FNDocumentData.h"
#include "emulator/model/FNTagValues.h"

#include <QJsonObject>

namespace emulator {

namespace {

constexpr int MarkingCodeTag = 2000;
constexpr int ProductCodeTag = 1162;
constexpr int Capacity = 1000; // notifications the storage holds
const QByteArray Head = QByteArray::fromHex("0101");

// Skips bytes 2 and 3, where the checksum itself goes, so the value is the same before and after
// it is written.
quint16 Crc(const QByteArray& data) { return CRCCITT16(data.left(2) + data.mid(4), 0x1021, 0xFFFF); }

bool IsMarking(int tag) { return tag == MarkingCodeTag || tag == ProductCodeTag; }

// The receipt's marking and product code TLV items: its own and those sent inside its items.
QByteArray MarkingItems(const TFNDocument& receipt)
{
    QByteArray items;
    for (const TFNTag& tag : receipt.Tags) {
        if (IsMarking(tag.Number)) {
            items += TagTLV(tag);
        } else if (tag.Type == FNTagType::STLV) {
            ForEachTLV(TagValueBytes(tag), [&items](int member, QByteArrayView value) {
                if (IsMarking(member))
                    items += TLVItem(member, value.toByteArray());
            });
        }
    }
    return items;
}

} // namespace

quint16 TFNNotification::CheckSum() const { return quint16(BinToInt(Data, 3, 2)); }

bool TFNNotifications::HasMarking(const TFNDocument& receipt) { return !MarkingItems(receipt).isEmpty(); }

void TFNNotifications::AddFor(const TFNDocument& receipt, const QString& fnSerial)
{
    if (receipt.Type != FNDoc::Receipt)
        return;
    const QByteArray marking = MarkingItems(receipt);
    if (marking.isEmpty())
        return;
    // Body: document number and time in four bytes each, the storage serial, then the marking
    // items.
    const QByteArray body
        = IntToBin(receipt.Number, 4) + IntToBin(receipt.When.toSecsSinceEpoch(), 4) + EncodeCP866(fnSerial) + marking;
    // The checksum slot is zeroed first, then filled once the CRC over the rest is known.
    QByteArray data = Head + QByteArray(2, '\0') + body;
    const QByteArray crc = IntToBin(Crc(data), 2);
    data[2] = crc[0];
    data[3] = crc[1];
    FPending.append(TFNNotification{++FLastNumber, receipt.When, data});
}

const TFNNotification* TFNNotifications::Find(int number) const
{
    for (const auto& n : FPending)
        if (n.Number == number)
            return &n;
    return nullptr;
}

bool TFNNotifications::Confirm(int number, quint16 checkSum)
{
    for (qsizetype i = 0; i < FPending.size(); ++i) {
        if (FPending[i].Number != number)
            continue;
        // Both the stored checksum and a fresh CRC of the data must match; on a mismatch the
        // notification stays pending.
        if (FPending[i].CheckSum() != checkSum || Crc(FPending[i].Data) != checkSum)
            return false;
        FPending.removeAt(i);
        return true;
    }
    return false;
}

// Integer percent of Capacity: 250 pending gives 25, 9 gives 0.
int TFNNotifications::FillPercentage() const { return int(FPending.size() * 100 / Capacity); }

QJsonObject TFNNotifications::ToJson() const
{
    QJsonArray pending;
    for (const auto& n : FPending)
        pending.append(QJsonObject{{"number", n.Number}, {"when", n.When.toString(Qt::ISODateWithMs)},
            {"data", QString::fromLatin1(n.Data.toHex())}});
    return QJsonObject{{"last", FLastNumber}, {"pending", pending}};
}

void TFNNotifications::FromJson(const QJsonObject& json)
{
    // The last number is restored so that new notifications continue after it.
    FLastNumber = json.value("last").toInt();
    FPending.clear();
    for (const auto& v : json.value("pending").toArray()) {
        const QJsonObject o = v.toObject();
        FPending.append(TFNNotification{o.value("number").toInt(),
            QDateTime::fromString(o.value("when").toString(), Qt::ISODateWithMs),
            QByteArray::fromHex(o.value("data").toString().toLatin1())});
    }
}

} // namespace emulator
