/*
 * Exercises the storage archive page in two flows: exporting a range of documents to a file
 * through the driver, and exporting pending notifications to a file and then confirming them. Each
 * test answers the file dialog in advance with `dialogs.AnswerFile`, presses a page button and
 * then checks the emulator's call log, the messages shown and the files written into the fixture's
 * temporary directory. `MarkedReceipt` fills the emulated storage with one pending notification
 * per call. `PendingNotifications` reads the queue size back through the driver, so a test can see
 * whether an export confirmed anything.
 */
#include "bench/pages/fiscal/fmuFNArchive.h"
#include "common/BinUtils.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/fiscal/FNPageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <mutex>

using namespace bench;
namespace {
// The driver view with the status and FN members these tests set and read.
auto& Driver() { return driver::DriverWith<driver::TStatusMembers, driver::TFNMembers>(); }
} // namespace

class FNArchivePage : public FNPageTest<TfmFNArchive> {
protected:
    // Every file a test names lands in the fixture's temporary directory, which `QTemporaryDir`
    // removes when the fixture is destroyed.
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Counts how many times a method appears in the emulator's call list, so a test can assert
    // that a call was made once or never, for example `FNConfirmNotificationRead` after a
    // cancelled dialog.
    int Count(const QString& method) const { return int(Emulator().CalledMethods().count(method)); }
    // A receipt with a marking code of its item: the storage keeps a notification for it.
    void MarkedReceipt()
    {
        // An `ASSERT` in this helper returns only from the helper, so a failed tag send skips
        // `CloseReceipt` but lets the calling test go on.
        OpenReceipt();
        Driver().TagNumber = 1162;
        Driver().TagType = 7;
        Driver().TagValueStr = QStringLiteral("0104601234567890215abc");
        ASSERT_EQ(Driver().FNSendTagOperation(), 0);
        CloseReceipt();
    }
    int PendingNotifications()
    {
        // The failure of `FNBeginReadNotifications` is only an `EXPECT` here, so
        // `NotificationCount` is still returned and compared by the caller.
        EXPECT_EQ(Driver().FNBeginReadNotifications(), 0);
        return Driver().NotificationCount;
    }

    // Temporary directory for the files the page writes; each fixture instance gets its own.
    QTemporaryDir dir;
};

// The serial is trimmed and left-padded with zeros to 16 digits, and both numbers are padded to
// two digits: "42", 3, 4 gives Arc_0000000000000042_03_04.
TEST(FNArchiveNames, DefaultArchiveName)
{
    EXPECT_EQ(
        GetDefaultFileName(QStringLiteral(" 9999078900000001 "), 1, 12), QStringLiteral("Arc_9999078900000001_01_12"));
    EXPECT_EQ(GetDefaultFileName(QStringLiteral("42"), 3, 4), QStringLiteral("Arc_0000000000000042_03_04"));
}

TEST_F(FNArchivePage, ArchiveOfOneDocumentIsSavedByTheDriver)
{
    // The answer has no extension; the driver adds ".crpt", and the success message must show that
    // extended name rather than the one answered.
    dialogs.AnswerFile(Path("arc"));
    Press("btnReadFNArchive");
    EXPECT_EQ(dialogs.Log().front().File.FileName, GetDefaultFileName(Driver().SerialNumber, 1, 1));
    EXPECT_EQ(Count("FNReadArchiveItem"), 1);
    EXPECT_EQ(Find<QLabel>("lblPercent")->text(), QStringLiteral("100%"));
    // An empty range would draw the busy look.
    auto* progress = Find<QProgressBar>("Progress");
    EXPECT_LT(progress->minimum(), progress->maximum());
    EXPECT_EQ(progress->value(), progress->maximum());
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Файл успешно сохранен: " + Path("arc.crpt")})
        << "the name the driver wrote, with the extension it added";
    EXPECT_TRUE(QFile::exists(Path("arc.crpt")));

    // Second run with the marking-only box ticked: the driver call must carry archive type 1, the
    // marking flag, and the file name exactly as answered.
    dialogs.Clear();
    dialogs.AnswerFile(Path("arc.txt"));
    Find<QCheckBox>("chkIncludeMarkingOnly")->setChecked(true);
    Press("btnReadFNArchive");
    EXPECT_EQ(Emulator().CallLog().last().Property("FNArchiveType").toInt(), 1);
    EXPECT_EQ(Emulator().CallLog().last().Property("FileName").toString(), Path("arc.txt"));
    EXPECT_TRUE(Emulator().CallLog().last().Property("MarkingOnly").toBool());
}

// The range check runs only after the file dialog has been answered, and it stops the export
// before any archive read begins.
TEST_F(FNArchivePage, LastBelowFirstIsRefusedAfterTheDialog)
{
    Find<QSpinBox>("seFirstDocumentNumber")->setValue(3);
    Find<QSpinBox>("seLastDocumentNumber")->setValue(2);
    dialogs.AnswerFile(Path("arc"));
    Emulator().ClearCallLog();
    Press("btnReadFNArchive");
    EXPECT_EQ(dialogs.MessageTexts(),
        QStringList{"Номер последнего документа не может быть меньше номера первого документа"});
    // The only call the page made was the status query; no archive method ran.
    EXPECT_EQ(Emulator().CalledMethods(), QStringList{"FNGetStatus"});
}

// Two marked receipts leave two notifications. The first export is cancelled at the dialog, the
// second writes and confirms them, and the third finds the queue empty.
TEST_F(FNArchivePage, NotificationsAreConfirmedOnlyAfterTheFileIsWritten)
{
    MarkedReceipt();
    MarkedReceipt();
    dialogs.AnswerFile(std::nullopt);
    Press("btnSaveNotifications");
    EXPECT_EQ(PendingNotifications(), 2) << "a cancelled file confirms nothing";
    EXPECT_EQ(Count("FNConfirmNotificationRead"), 0);

    // The suggested notification file name starts with the serial stored in table 18, row 1, field
    // 4, trimmed of padding.
    const QString serial = QString::fromLatin1(Driver().ReadTableStr(18, 1, 4)).trimmed();
    dialogs.Clear();
    dialogs.AnswerFile(Path("notifications.crpt2"));
    Press("btnSaveNotifications");
    EXPECT_EQ(dialogs.Log().front().File.FileName, serial + "_1_2");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Файл успешно сохранен: " + Path("notifications.crpt2")});
    QFile file(Path("notifications.crpt2"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The three 4-byte integers at offsets 360, 364 and 368 must read 1, 2 and 2 for the two
    // notifications written.
    EXPECT_EQ(BinToInt(bytes, 360, 4), 1);
    EXPECT_EQ(BinToInt(bytes, 364, 4), 2);
    EXPECT_EQ(BinToInt(bytes, 368, 4), 2);
    EXPECT_EQ(PendingNotifications(), 0);
    EXPECT_EQ(Find<QLabel>("lblPercent")->text(), QStringLiteral("100%"));

    // With nothing pending, the export asks for no file and shows no message, and the progress bar
    // keeps a non-empty range.
    dialogs.Clear();
    Press("btnSaveNotifications");
    EXPECT_TRUE(dialogs.Log().empty()) << "without notifications nothing is asked or shown";
    EXPECT_LT(Find<QProgressBar>("Progress")->minimum(), Find<QProgressBar>("Progress")->maximum());
}

// With three notifications pending, only the second is exported. Its suggested name ends in "2_2",
// and afterwards the first and third remain, with number 1 at the head.
TEST_F(FNArchivePage, SomeNotificationsFromAGivenNumber)
{
    MarkedReceipt();
    MarkedReceipt();
    MarkedReceipt();
    // Clicking the box turns off the whole-queue choice, which enables the first-number and count
    // fields.
    Find<QCheckBox>("chkDownloadAll")->click();
    EXPECT_TRUE(Find("edtFirstNotification")->isEnabled());
    Find("edtFirstNotification")->setText("2");
    Find("edtNotificationCount")->setText("1");
    dialogs.AnswerFile(Path("some"));
    Press("btnSaveNotifications");
    EXPECT_EQ(dialogs.Log().front().File.FileName.section('_', 1), QStringLiteral("2_2"));
    ASSERT_EQ(Driver().FNBeginReadNotifications(), 0);
    EXPECT_EQ(int(Driver().NotificationCount), 2);
    EXPECT_EQ(int(Driver().NotificationNumber), 1);
}

// A stop requested while the archive is being read must prevent the save, show no message and
// leave the stop button disabled.
TEST_F(FNArchivePage, StoppedArchiveIsNotSaved)
{
    Find<QSpinBox>("seLastDocumentNumber")->setValue(1);
    dialogs.AnswerFile(Path("arc"));
    Emulator().ClearCallLog();
    // A queued click is delivered only once the page processes events during the read started by
    // `Press`, so the stop arrives in the middle of the export.
    QMetaObject::invokeMethod(Find<QPushButton>("btnStop"), &QPushButton::click, Qt::QueuedConnection);
    Press("btnReadFNArchive");
    EXPECT_EQ(Count("FNBeginReadArchive"), 1);
    EXPECT_EQ(Count("FNSaveArchive"), 0);
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
    EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
}

// One bit of the first pending notification is flipped in the emulated device's state. The export
// must then report the bad checksum, write no file and confirm none of the two notifications.
TEST_F(FNArchivePage, ANotificationWithABadChecksumStopsTheExportBeforeTheFile)
{
    MarkedReceipt();
    MarkedReceipt();
    {
        // The storage's copy of the first notification loses one bit of its body.
        auto device = emulator::TEmulatorTestInterface::Device(1);
        // The device lock is held from `ToJson` through `FromJson`, so the read-modify-write of
        // the state happens as one step.
        std::lock_guard guard(device->Lock());
        QJsonObject state = device->ToJson();
        QJsonObject notifications = state.value("notifications").toObject();
        QJsonArray pending = notifications.value("pending").toArray();
        QJsonObject first = pending[0].toObject();
        QByteArray data = QByteArray::fromHex(first.value("data").toString().toLatin1());
        // XOR with 1 flips the lowest bit of the last byte of the body.
        data[data.size() - 1] = char(data[data.size() - 1] ^ 1);
        first.insert("data", QString::fromLatin1(data.toHex()));
        pending[0] = first;
        notifications.insert("pending", pending);
        state.insert("notifications", notifications);
        // Writes the edited state back into the device, so its next read of this notification
        // returns the damaged body.
        device->FromJson(state);
    }
    dialogs.AnswerFile(Path("bad.crpt2"));
    Press("btnSaveNotifications");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Notification 1: Invalid CRC"});
    EXPECT_FALSE(QFile::exists(Path("bad.crpt2")));
    EXPECT_EQ(Count("FNConfirmNotificationRead"), 0);
    EXPECT_EQ(PendingNotifications(), 2);
}
