#pragma once
// The fiscal storage's notifications about sold marked goods: made for every receipt that
// carries a marking code, kept until the cash register confirms them with their checksum.
// A notification is its 2-byte head, its CRC16-CCITT (little-endian) and its body; the
// checksum covers the head and the body.
#include "emulator/model/FiscalStorage.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QVector>

namespace emulator {

struct TFNNotification {
    int Number = 0;
    QDateTime When;
    QByteArray Data;

    quint16 CheckSum() const;
    bool operator==(const TFNNotification&) const = default;
};

class TFNNotifications {
public:
    // The tags that name a marking code in a receipt.
    static bool HasMarking(const TFNDocument& receipt);
    // A notification for the receipt when it carries a marking code.
    void AddFor(const TFNDocument& receipt, const QString& fnSerial);
    const QVector<TFNNotification>& Pending() const { return FPending; }
    const TFNNotification* Find(int number) const;
    // Takes the notification out when the checksum is its own; false otherwise.
    bool Confirm(int number, quint16 checkSum);
    // Percentage of the notification memory in use.
    int FillPercentage() const;

    QJsonObject ToJson() const;
    void FromJson(const QJsonObject& json);
    bool operator==(const TFNNotifications&) const = default;

private:
    int FLastNumber = 0;
    QVector<TFNNotification> FPending;
};

} // namespace emulator
