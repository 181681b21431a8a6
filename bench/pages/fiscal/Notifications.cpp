/*
 * A notification and the list that owns it keep each other in step. SetOwner moves a notification
 * between lists through the list's private InsertItem and RemoveItem, and only those two set
 * FOwner. The destructor leaves the list, so deleting a notification never leaves a dangling
 * entry.
 */
#include "Notifications.h"

#include "common/BinUtils.h"
#include "common/RegistrationNumbers.h"

#include <stdexcept>

TNotification::TNotification(TNotifications* owner) { SetOwner(owner); }

TNotification::~TNotification() { SetOwner(nullptr); }

void TNotification::SetOwner(TNotifications* owner)
{
    // Giving the current owner again does nothing, so a notification is never appended twice to
    // one list.
    if (owner == FOwner)
        return;
    if (FOwner)
        FOwner->RemoveItem(this);
    if (owner)
        owner->InsertItem(this);
}

quint16 TNotification::GetCRC() const
{
    // Keeps bytes 0-1 and everything from index 4 on, skipping the two checksum bytes so that they
    // do not enter their own sum.
    const QByteArray covered = FData.left(2) + FData.mid(4);
    return CRCCITT16(covered, 0x1021, 0xFFFF);
}

QByteArray TNotification::GetData() const { return Int2ValueTLV(201, 2) + Int2ValueTLV(FData.size(), 2) + FData; }

TNotifications::~TNotifications() { Clear(); }

void TNotifications::Clear()
{
    // Each delete runs the destructor, which removes that item from FList, so the list shrinks by
    // one on every pass until it is empty.
    while (!FList.isEmpty())
        delete FList.first();
}

void TNotifications::InsertItem(TNotification* notification)
{
    FList.append(notification);
    notification->FOwner = this;
}

void TNotifications::RemoveItem(TNotification* notification)
{
    notification->FOwner = nullptr;
    FList.removeOne(notification);
}

QByteArray Int2ValueTLV(qint64 value, int length)
{
    // Length 8 takes any value, negatives included. For example, length 2 accepts 0..65535 and
    // raises on 65536, and GetData raises the same way for data longer than 65535 bytes.
    const bool fits = length == 8 || (length >= 1 && length < 8 && value >= 0 && value < (qint64(1) << (8 * length)));
    if (!fits)
        throw std::runtime_error("to large data");
    return IntToBin(value, length);
}
