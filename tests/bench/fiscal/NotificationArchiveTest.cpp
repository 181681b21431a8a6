/*
 * Tests the notification archive and its helpers: the TLV integer encoder, the owner-linked
 * notification list, and the file TFNNotificationArchive saves. Notifications are built with a
 * valid CITT checksum, added in order, and the file is read back and checked at fixed offsets. The
 * layout is a 66-byte title, a 256-byte name, a 20- and a 16-byte text field, one byte, three
 * 32-bit counters and a CRC32, then the records. The CRC32 at 371 covers every byte except its own
 * four.
 */
#include "bench/pages/fiscal/Notifications.h"
#include "bench/pages/fiscal/untFNNotificationArchive.h"
#include "common/RegistrationNumbers.h"
#include "tests/bench/fiscal/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Bit by bit, unlike the writer's table, so that the two cannot share a mistake.
quint32 ReferenceCrc32(const QByteArray& data)
{
    // Reflected CRC-32 with polynomial 0xEDB88320, an all-ones start and a final inversion.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    }
    return ~crc;
}

// Little-endian: the byte at offset + 3 ends up most significant.
quint32 UInt32At(const QByteArray& file, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(file[offset + i]);
    return value;
}

// A notification with a valid checksum: the head, the CRC little-endian, the body.
QByteArray MakeNotification(const QByteArray& head, const QByteArray& body)
{
    // The checksum covers head and body and is inserted between them. With a two-byte head it
    // lands at bytes 2 and 3.
    const quint16 crc = CRCCITT16(head + body, 0x1021, 0xFFFF);
    return head + char(crc & 0xFF) + char(crc >> 8) + body;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unopenable file gives an empty array, so size checks fail instead of reading a bad
    // handle.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NotificationArchive : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, removed with the fixture.
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir FDir;
};

} // namespace

TEST(Int2ValueTLV, LowBytesFirstAndRangeChecked)
{
    // Low byte first: 201 gives C9 00. -1 over eight bytes gives all FF. Lengths 0 and 9 are
    // refused, and so are values that do not fit the length, such as 65536 or -1 in two bytes.
    EXPECT_EQ(Int2ValueTLV(201, 2), QByteArray("\xC9\x00", 2));
    EXPECT_EQ(Int2ValueTLV(0x0102, 2), QByteArray("\x02\x01"));
    EXPECT_EQ(Int2ValueTLV(65535, 2), QByteArray("\xFF\xFF"));
    EXPECT_EQ(Int2ValueTLV(-1, 8), QByteArray(8, '\xFF'));
    struct Bad {
        qint64 value;
        int length;
    };
    for (const Bad& bad : {Bad{1, 0}, Bad{1, 9}, Bad{65536, 2}, Bad{-1, 2}})
        EXPECT_EQ(MessageOf([&] { Int2ValueTLV(bad.value, bad.length); }), QStringLiteral("to large data"))
            << bad.value << "/" << bad.length;
}

TEST(Notifications, OwnerChangesMoveTheNotification)
{
    // SetOwner takes b out of first's list and into second's. Deleting a notification removes it
    // from its list. SetOwner(nullptr) detaches b, so its delete touches no list.
    TNotifications first;
    TNotifications second;
    auto* a = new TNotification(&first);
    auto* b = new TNotification(&first);
    b->SetOwner(&second);
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_EQ(first.GetItem(0), a);
    EXPECT_EQ(second.GetItem(0), b);
    EXPECT_EQ(b->Owner(), &second);
    delete a; // leaves its list
    EXPECT_EQ(first.GetCount(), 0);
    b->SetOwner(nullptr);
    EXPECT_EQ(second.GetCount(), 0);
    delete b;
}

TEST_F(NotificationArchive, OneNotificationFileByteForByte)
{
    // Ten bytes: the 2-byte head, the 2-byte checksum and the 6-byte body. The file is 375 + 4 +
    // 10 = 389 bytes.
    const QByteArray data = MakeNotification("\x01\x02", "ABCDEF"); // 10 bytes
    TFNNotificationArchive archive("QZ-VOLTAR: Lumeq 1.2.3.4", 0x104, "9999078900001234", "0000000001045587");
    archive.Add(7, data);
    archive.SaveToFile(Path("a.bin"));

    const QByteArray file = ReadFile(Path("a.bin"));
    ASSERT_EQ(file.size(), 389);
    const QByteArray title("\x8E\xE2\xE7\xA5\xE2\x20\xAE\x20\xE0\xA5\xA0\xAB\xA8\xA7\xA0\xE6\xA8"
                           "\xA8\x20\xAC\xA0\xE0\xAA\xA8\xE0\xAE\xA2\xA0\xAD\xAD\xAE\xA3\xAE\x20"
                           "\xE2\xAE\xA2\xA0\xE0\xA0");
    // The title's fixed bytes are padded with spaces to 66.
    EXPECT_EQ(file.mid(0, 66), title + QByteArray(26, ' '));
    EXPECT_EQ(file.mid(66, 256), QByteArray("QZ-VOLTAR: Lumeq 1.2.3.4").leftJustified(256, ' '));
    // The fourth constructor argument, space-padded to 20 bytes; the third follows as 16 bytes.
    EXPECT_EQ(file.mid(322, 20), QByteArray("0000000001045587    "));
    EXPECT_EQ(file.mid(342, 16), QByteArray("9999078900001234"));
    // Low byte of the second constructor argument, 0x104.
    EXPECT_EQ(quint8(file[358]), 0x04);
    // Number of the first notification added, number of the last, and the count. Here one
    // notification gives 7, 7, 1.
    EXPECT_EQ(UInt32At(file, 359), 7u);
    EXPECT_EQ(UInt32At(file, 363), 7u);
    EXPECT_EQ(UInt32At(file, 367), 1u);
    // Each record is C9 00 (201 low byte first), then the data length 0A 00, then the
    // notification.
    EXPECT_EQ(file.mid(375), QByteArray("\xC9\x00\x0A\x00", 4) + data);
    EXPECT_EQ(UInt32At(file, 371), ReferenceCrc32(file.left(371) + file.mid(375)));
}

TEST_F(NotificationArchive, CountersAndRecordsFollowListOrder)
{
    TFNNotificationArchive archive("", 2, "", "");
    // A body of 65531 bytes plus 4 gives 65535, the largest length two bytes can hold.
    const QByteArray big = MakeNotification("\x10\x20", QByteArray(65531, 'x')); // 65535 bytes
    archive.Add(5, MakeNotification("\x01\x01", "a"));
    archive.Add(3, big);
    archive.Add(9, MakeNotification("\x02\x02", ""));
    archive.SaveToFile(Path("b.bin"));

    const QByteArray file = ReadFile(Path("b.bin"));
    EXPECT_EQ(file.mid(322, 20), QByteArray(20, ' '));
    // The counters follow the order of adding, not the numbers: first 5, last 9, even though 3 is
    // smaller.
    EXPECT_EQ(UInt32At(file, 359), 5u);
    EXPECT_EQ(UInt32At(file, 363), 9u);
    EXPECT_EQ(UInt32At(file, 367), 3u);
    const QByteArray records = QByteArray("\xC9\x00\x05\x00", 4) + MakeNotification("\x01\x01", "a")
        + QByteArray("\xC9\x00\xFF\xFF", 4) + big + QByteArray("\xC9\x00\x04\x00", 4)
        + MakeNotification("\x02\x02", "");
    EXPECT_EQ(file.mid(375), records);
    EXPECT_EQ(UInt32At(file, 371), ReferenceCrc32(file.left(371) + file.mid(375)));
}

TEST_F(NotificationArchive, ProgramNameIsCutAndWrittenInOemCodePage)
{
    TFNNotificationArchive cyrillic(QStringLiteral("Тест"), 4, "", "");
    cyrillic.Add(1, MakeNotification("\x01\x02", "x"));
    cyrillic.SaveToFile(Path("c.bin"));
    // Four letters become four single bytes in the OEM code page.
    EXPECT_EQ(ReadFile(Path("c.bin")).mid(66, 4), QByteArray("\x92\xA5\xE1\xE2"));

    TFNNotificationArchive longName(QString(300, 'N'), 4, QString(20, 'S'), QString(25, 'R'));
    longName.Add(1, MakeNotification("\x01\x02", "x"));
    longName.SaveToFile(Path("d.bin"));
    const QByteArray file = ReadFile(Path("d.bin"));
    // A notification with a one-byte body takes 2 + 2 + 1 = 5 bytes.
    EXPECT_EQ(file.size(), 375 + 4 + 5);
    EXPECT_EQ(file.mid(66, 256), QByteArray(256, 'N'));
    // The 25-character fourth argument is cut to 20, and the 20-character third argument to 16.
    EXPECT_EQ(file.mid(322, 20), QByteArray(20, 'R'));
    EXPECT_EQ(file.mid(342, 16), QByteArray(16, 'S'));
}

TEST_F(NotificationArchive, RefusesBadNotifications)
{
    TFNNotificationArchive archive("p", 4, "", "");
    QByteArray swapped = MakeNotification("\x01\x02", "ABCDEF");
    // Swapping the checksum bytes breaks it, because the two bytes differ.
    std::swap(swapped[2], swapped[3]);
    QByteArray corrupted = MakeNotification("\x01\x02", "ABCDEF");
    // Byte 6 lies in the body, after the head and the checksum.
    corrupted[6] = 'X';
    // A 65532-byte body makes the notification 65536 bytes, one more than the length field holds.
    const QByteArray tooLong = MakeNotification("\x01\x02", QByteArray(65532, 'x'));
    // Too short for a checksum field; FF FF and FF FF 00 even compute a checksum of 0.
    const QByteArray shortOnes[]
        = {QByteArray(), QByteArray("\xFF", 1), QByteArray("\xFF\xFF", 2), QByteArray("\xFF\xFF\x00", 3)};
    for (const QByteArray& data : shortOnes)
        EXPECT_EQ(MessageOf([&] { archive.Add(15, data); }), QStringLiteral("Notification 15: Invalid CRC"))
            << data.toHex().constData();

    EXPECT_EQ(MessageOf([&] { archive.Add(12, swapped); }), QStringLiteral("Notification 12: Invalid CRC"));
    EXPECT_EQ(MessageOf([&] { archive.Add(13, corrupted); }), QStringLiteral("Notification 13: Invalid CRC"));
    EXPECT_EQ(MessageOf([&] { archive.Add(14, tooLong); }), QStringLiteral("Notification 14: Data too long"));
    // No refused notification reaches the list.
    EXPECT_EQ(archive.Notifications().GetCount(), 0);
}

TEST_F(NotificationArchive, FailuresLeaveNoFile)
{
    TFNNotificationArchive empty("p", 4, "", "");
    // An archive with nothing in it refuses to save and creates no file.
    EXPECT_EQ(MessageOf([&] { empty.SaveToFile(Path("e.bin")); }), QStringLiteral("Нет ни одного уведомления"));
    EXPECT_FALSE(QFile::exists(Path("e.bin")));

    TFNNotificationArchive archive("p", 4, "", "");
    archive.Add(1, MakeNotification("\x01\x02", "x"));
    const QString missingFolder = Path("missing/f.bin");
    EXPECT_THROW(archive.SaveToFile(missingFolder), std::runtime_error);
    EXPECT_FALSE(QFile::exists(missingFolder));
    // Listing hidden files too shows that the failed save left nothing behind in the directory.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(NotificationArchive, OverwritesAnOlderLargerFileWhole)
{
    {
        QFile old(Path("g.bin"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1000, 'Z'));
    }
    TFNNotificationArchive archive("p", 4, "", "");
    archive.Add(1, MakeNotification("\x01\x02", "ABCDEF"));
    archive.SaveToFile(Path("g.bin"));
    // The older 1000-byte file is truncated to the new 389 bytes.
    EXPECT_EQ(ReadFile(Path("g.bin")).size(), 389);
}
