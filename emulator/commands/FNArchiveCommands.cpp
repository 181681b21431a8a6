// What leaves the fiscal storage in bulk: the notifications about sold marked goods, read block
// by block and confirmed by their checksum, and the archive of documents a file is made of.
#include "emulator/commands/CommandTable.h"

#include "emulator/commands/CommandValues.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNDocumentData.h"
#include "emulator/model/VirtualDevice.h"
#include "driver/members/FN.h"
#include "driver/members/Marking.h"

#include <QSaveFile>

namespace emulator {

namespace {

// Each read block carries at most this many bytes of a notification: a 70-byte notification comes
// out as blocks of 32, 32 and 6 bytes over three calls.
constexpr int NotificationBlockSize = 32;
// The MessageState that DoFNGetKMServerExchangeStatus reports while any notification is pending;
// with none pending it reports 0.
constexpr int WaitingForTicket = 2;

// The notifications being read out block by block: the next notification and its offset.
struct TNotificationRead {
    // Set only by DoFNBeginReadNotifications; while it is false, DoFNReadNotificationBlock answers
    // FNWrongState.
    bool Active = false;
    // Index is a position in the device's Pending() list, taken afresh on each call; Offset is the
    // byte offset inside that notification.
    int Index = 0;
    int Offset = 0;
};

// The read position has to outlive one call, because the begin command sets it and each block
// command advances it, so it lives in the context's state.
TNotificationRead& NotificationRead(TCommandContext& c) { return c.State<TNotificationRead>(); }

// The documents read for an archive file, in reading order.
struct TArchiveRead {
    bool Active = false;
    QVector<int> Numbers;
};

TArchiveRead& ArchiveRead(TCommandContext& c) { return c.State<TArchiveRead>(); }

// Reports the count, number and size of the first pending notification, and restarts reading at
// its first byte, so a second begin starts the read over. With nothing pending, all three are 0
// but the read is still active; the first block call then answers FNNoData and ends it.
int DoFNBeginReadNotifications(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const auto& pending = d.Notifications().Pending();
        c.Values.NotificationCount = int(pending.size());
        c.Values.NotificationNumber = pending.isEmpty() ? 0 : pending.first().Number;
        c.Values.NotificationSize = pending.isEmpty() ? 0 : int(pending.first().Data.size());
        NotificationRead(c) = {true, 0, 0};
        return Err::Ok;
    });
}

int DoFNReadNotificationBlock(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        if (!NotificationRead(c).Active)
            return Err::FNWrongState;
        const auto& pending = d.Notifications().Pending();
        auto& read = NotificationRead(c);
        // Past the last notification the read is ended, not just reported empty: any further block
        // call answers FNWrongState until the read is begun again.
        if (read.Index >= pending.size()) {
            read = {};
            return Err::FNNoData;
        }
        const TFNNotification& notification = pending[read.Index];
        // mid stops at the end of the data, so the last block of a notification may be shorter
        // than the block size.
        const QByteArray block = notification.Data.mid(read.Offset, NotificationBlockSize);
        c.Values.DataBlock = QString::fromLatin1(block);
        c.Values.DataOffset = read.Offset;
        c.Values.NotificationSize = int(notification.Data.size());
        c.Values.NotificationNumber = notification.Number;
        // The offset moves on by the length actually read. Once the notification is used up, the
        // read goes on with the next one at offset 0.
        read.Offset += int(block.size());
        if (read.Offset >= notification.Data.size()) {
            ++read.Index;
            read.Offset = 0;
        }
        return Err::Ok;
    });
}

int DoFNConfirmNotificationRead(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        // The device checks the confirmation; only the low 16 bits of CheckSum are passed to it.
        return d.ConfirmNotification(c.Values.NotificationNumber, quint16(c.Values.CheckSum));
    });
}

int DoFNGetKMServerExchangeStatus(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        const auto& pending = d.Notifications().Pending();
        // All the fields describe the first pending notification; with none pending, the date and
        // time are AutomationZero.
        c.Values.MessageState = pending.isEmpty() ? 0 : WaitingForTicket;
        c.Values.MessageCount = int(pending.size());
        c.Values.MessageNumber = pending.isEmpty() ? 0 : pending.first().Number;
        c.Values.Date = pending.isEmpty() ? AutomationZero() : DatePart(pending.first().When);
        c.Values.Time = pending.isEmpty() ? AutomationZero() : TimePart(pending.first().When);
        c.Values.FreeMemorySize = d.Notifications().FillPercentage();
        return Err::Ok;
    });
}

int DoFNBeginReadArchive(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice&) {
        // Begins a new archive: the list of documents read so far is emptied.
        ArchiveRead(c) = {true, {}};
        return Err::Ok;
    });
}

int DoFNReadArchiveItem(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        if (!ArchiveRead(c).Active)
            return Err::FNWrongState;
        // A number the storage does not hold answers FNNoData and is not added. The same number
        // read twice is added twice, and so its document appears twice in the archive.
        if (!d.FN().Find(c.Values.DocumentNumber))
            return Err::FNNoData;
        ArchiveRead(c).Numbers.append(c.Values.DocumentNumber);
        return Err::Ok;
    });
}

// The archive file is the user's, written on the driver's side from what the device gives: a
// path that cannot be written is known before the device hands the archive over.
int DoFNSaveArchive(TCommandContext& c)
{
    // The file is opened before the device is asked, so a path that cannot be written fails with a
    // file error and the device command never runs. QSaveFile writes to a temporary file and
    // replaces the target only on commit.
    QSaveFile file(c.Values.FileName);
    if (!file.open(QIODevice::WriteOnly))
        return c.FileError(file);
    // DataBlock serves as both input and output. The device command overwrites it with the archive
    // bytes, so the caller's value is saved and put back. The archive goes to the file, not to the
    // caller.
    const QString asked = c.Values.DataBlock;
    const int code = c.RunDeviceCommand(M_FNSaveArchive);
    const QByteArray contents = c.Values.DataBlock.toLatin1();
    c.Values.DataBlock = asked;
    // On a device error nothing is committed, and QSaveFile drops its temporary file when it is
    // destroyed.
    if (code != Err::Ok)
        return code;
    // A short write or a failed commit is reported as a file error, and the target stays as it
    // was.
    if (file.write(contents) != contents.size() || !file.commit())
        return c.FileError(file);
    return Err::Ok;
}

// The archive: the documents' TLV one after the other (type 0) or their texts (type 1), one byte
// per character of DataBlock.
int DoFNArchiveBytes(TCommandContext& c)
{
    return c.OnDevice(TAccess::Operator, [&c](TVirtualDevice& d) {
        if (!ArchiveRead(c).Active)
            return Err::FNWrongState;
        // Only types 0 (TLV) and 1 (text) are accepted.
        if (c.Values.FNArchiveType < 0 || c.Values.FNArchiveType > 1)
            return Err::BadParameters;
        const bool text = c.Values.FNArchiveType == 1;
        QByteArray contents;
        for (int number : ArchiveRead(c).Numbers) {
            const TFNDocument* document = d.FN().Find(number);
            // A document that is no longer found is skipped. So is one without marking when
            // MarkingOnly is set.
            if (!document || (c.Values.MarkingOnly && !TFNNotifications::HasMarking(*document)))
                continue;
            // Text entries are each followed by a blank line (two CRLF pairs). TLV entries are
            // joined with no separator.
            contents += text ? DocumentText(*document, d.FN().Serial, true).toUtf8() + "\r\n\r\n"
                             : DocumentTLV(*document, d.FN().Serial);
        }
        // One byte per character through Latin-1. The archive read then ends, so another archive
        // needs another begin.
        c.Values.DataBlock = QString::fromLatin1(contents);
        ArchiveRead(c) = {};
        return Err::Ok;
    });
}

} // namespace

// Method, handler and protocol code per command. The save entry pairs the driver-side
// DoFNSaveArchive with DoFNArchiveBytes.
std::span<const TCommandEntry> FNArchiveCommands()
{
    static const TCommandEntry entries[] = {
        {M_FNBeginReadNotifications, DoFNBeginReadNotifications, "FF60"},
        {M_FNReadNotificationBlock, DoFNReadNotificationBlock, "FD0D"},
        {M_FNConfirmNotificationRead, DoFNConfirmNotificationRead, "FF62"},
        {M_FNGetKMServerExchangeStatus, DoFNGetKMServerExchangeStatus, "FF63"},
        {M_FNBeginReadArchive, DoFNBeginReadArchive, "FF64"},
        {M_FNReadArchiveItem, DoFNReadArchiveItem, "FF65"},
        {M_FNSaveArchive, DoFNSaveArchive, "FF66", TRoad::Driver, DoFNArchiveBytes},
    };
    // The table is static, so the span stays valid after the call returns.
    return entries;
}

} // namespace emulator
