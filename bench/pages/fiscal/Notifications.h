#pragma once
// Marking-code notifications as the fiscal storage gives them, and the list that owns them.
// Bytes 1-2 are the head, 3-4 the checksum (little-endian), 5 to the end the body.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

class TNotifications;

class TNotification {
public:
    // Joins the owner's list when one is given.
    explicit TNotification(TNotifications* owner = nullptr);
    // Leaves its owner's list first.
    ~TNotification();
    TNotification(const TNotification&) = delete;
    TNotification& operator=(const TNotification&) = delete;

    qint32 Number() const { return FNumber; }
    void SetNumber(qint32 number) { FNumber = number; }
    QByteArray Data() const { return FData; }
    void SetData(const QByteArray& data) { FData = data; }
    TNotifications* Owner() const { return FOwner; }

    void SetOwner(TNotifications* owner);
    // CRC16-CCITT over the notification without its checksum field.
    quint16 GetCRC() const;
    // The archive record: tag 201, the data length, the data (2-byte fields, little-endian).
    QByteArray GetData() const;

private:
    friend class TNotifications;
    qint32 FNumber = 0;
    QByteArray FData;
    TNotifications* FOwner = nullptr;
};

// Owns its notifications, in insertion order.
class TNotifications {
public:
    TNotifications() = default;
    ~TNotifications();
    TNotifications(const TNotifications&) = delete;
    TNotifications& operator=(const TNotifications&) = delete;

    void Clear();
    int GetCount() const { return int(FList.size()); }
    TNotification* GetItem(int index) const { return FList.at(index); }

private:
    friend class TNotification;
    void InsertItem(TNotification* notification);
    void RemoveItem(TNotification* notification);

    QList<TNotification*> FList;
};

// The low Length bytes of Value, least significant first. Raises "to large data" for a Length
// outside 1..8 or a Value that does not fit unsigned into Length bytes.
QByteArray Int2ValueTLV(qint64 value, int length);
