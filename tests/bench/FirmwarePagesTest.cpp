/*
 * Drives the firmware-update, authorization-key, check-attribute and minimize pages against the
 * emulated device through a page fixture. The tests press buttons by object name and read back the
 * driver's properties, the emulator's call log and the message boxes answered in advance. The
 * firmware tests queue answers for the warnings the update button raises. They then check which
 * warnings came, whether UpdateFirmware reached the device, and wait on the page's Timer until the
 * update ends. The table-backed pages get a value written into table 17 row 1 through the driver,
 * read it onto the page, and are checked on how checkbox clicks become the value written back.
 */
#include "bench/pages/device/fmuAuthKey.h"
#include "bench/pages/device/fmuFirmwareUpdate.h"
#include "bench/pages/device/fmuPrintCheckAttributeParams.h"
#include "bench/pages/device/fmuMinimizeEF.h"
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/PageFixture.h"
#include "tests/fixtures/DeviceFiles.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// The driver as seen through the result, connection, settings and receipts member sets, which is
// where the tests set Password or PortNumber and read ResultCode and table fields.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TConnectionMembers, driver::TSettingsMembers,
        driver::TReceiptsMembers>();
}
} // namespace

using namespace bench;

// Every firmware test starts with an image file, upd_app.bin, saved in a temporary directory and
// named in the file name field, so the update button always has a file to send.
class FirmwarePage : public PageFixture<TfmFirmwareUpdate> {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        Find("edtFileName")->setText(SaveFile(dir, QStringLiteral("upd_app.bin"), FirmwareImage(1000)));
    }
    // Holds the image file; a QTemporaryDir removes its directory when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(FirmwarePage, OverRS232WithAnOpenShiftEveryWarningComesAndCancelStartsNothing)
{
    // OpenSession opens the shift that the second warning is about.
    Driver().Password = 30;
    Driver().OpenSession();
    Emulator().ClearCallLog();
    // With cancelAt 0 the first warning is cancelled; with cancelAt 1 it is accepted and the
    // second is cancelled. Either way cancelAt + 1 boxes show and no UpdateFirmware call is
    // logged.
    for (int cancelAt = 0; cancelAt < 2; ++cancelAt) {
        // Both logs are cleared on each pass, so the counts below see only this press.
        dialogs.Clear();
        Emulator().ClearCallLog();
        for (int i = 0; i < cancelAt; ++i)
            dialogs.AnswerMessage(QMessageBox::Ok);
        dialogs.AnswerMessage(QMessageBox::Cancel);
        Press("btnUpdateFirmware");
        ASSERT_EQ(dialogs.Log().size(), size_t(cancelAt + 1));
        EXPECT_EQ(dialogs.Last().Caption, QStringLiteral("Внимание!"));
        // Cancel is the default button, so pressing Enter on a warning never starts an update.
        EXPECT_EQ(dialogs.Last().DefaultButton, QMessageBox::Cancel);
        EXPECT_FALSE(Methods().contains("UpdateFirmware"));
    }
    // These are the texts of the second pass, which showed both warnings in order.
    const QStringList texts = dialogs.MessageTexts();
    EXPECT_TRUE(texts.at(0).startsWith(
        QStringLiteral("Данный тип подключения не поддерживает прошивку по dfu.\nВыберите xmodem")));
    EXPECT_EQ(texts.at(1), QStringLiteral("Смена не закрыта. Продолжить?"));

    // Two OK answers get past both warnings, and the update starts.
    dialogs.Clear();
    for (int i = 0; i < 2; ++i)
        dialogs.AnswerMessage(QMessageBox::Ok);
    Press("btnUpdateFirmware");
    EXPECT_EQ(Methods().last(), QStringLiteral("UpdateFirmware"));
    // The Timer polls the update; once it stops, the status field holds the final state, state 2.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Find<QTimer>("Timer")->isActive(); }, 5000));
    EXPECT_EQ(Find("edtFWUpdateStatus")->text(), QStringLiteral("2, Обновление завершено"));
}

TEST(FirmwareChecks, FNVersionForFFD12IsFoundCaseSensitively)
{
    // The version string is searched for lower-case markers anywhere in it; upper case does not
    // match, and neither does version 1.1.
    EXPECT_TRUE(FNVersionFitsFFD12(QStringLiteral("xx fn_v_1_2 yy")));
    EXPECT_TRUE(FNVersionFitsFFD12(QStringLiteral("fn 1.2")));
    EXPECT_FALSE(FNVersionFitsFFD12(QStringLiteral("FN_V_1_2")));
    EXPECT_FALSE(FNVersionFitsFFD12(QStringLiteral("fn 1.1")));
}

// A device error skips the check its answer feeds; a link failure (a negative result) stops the
// handler before the update.
TEST_F(FirmwarePage, ADeviceErrorSkipsItsCheckALinkFailureStops)
{
    const QString rs232 = QStringLiteral("Выберите xmodem");
    const QString shift = QStringLiteral("Смена не закрыта");
    // method is the emulator call whose answers are scripted, results are its successive result
    // codes, warnings are the texts expected in order, and started says whether UpdateFirmware is
    // called. For example, {0, -2} passes the first status call, shows the RS-232 warning, then
    // the link fails and nothing starts.
    const struct {
        const char* method;
        QVector<int> results;
        QStringList warnings;
        bool started;
    } cases[] = {
        {"GetECRStatus", {0x50, 0x50}, {}, true},
        {"GetECRStatus", {-1}, {}, false},
        {"GetECRStatus", {0, -2}, {rs232}, false},
        {"FNGetVersion", {0x50}, {rs232, shift}, true},
        {"FNGetVersion", {-3}, {rs232}, false},
    };
    Driver().OpenSession();
    for (const auto& c : cases) {
        // A label such as "GetECRStatus -2" names the row in failure messages.
        const std::string where = std::string(c.method) + " " + std::to_string(c.results.last());
        Emulator().ClearCallLog();
        Emulator().ScriptResults(QString::fromLatin1(c.method), c.results);
        dialogs.Clear();
        // Three OK answers cover the most warnings any row can raise.
        for (int i = 0; i < 3; ++i)
            dialogs.AnswerMessage(QMessageBox::Ok);
        Press("btnUpdateFirmware");
        const QStringList texts = dialogs.MessageTexts();
        ASSERT_EQ(texts.size(), c.warnings.size()) << where << "\n" << texts.join("\n").toStdString();
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(texts[i].contains(c.warnings[i])) << where << ": " << texts[i].toStdString();
        EXPECT_EQ(Methods().contains("UpdateFirmware"), c.started) << where;
        // Stops a started update's polling so it does not run on into the next row.
        Find<QTimer>("Timer")->stop();
    }
}

TEST_F(FirmwarePage, AFailedStartLeavesNothingToPoll)
{
    // The device refuses the start with 0x33: the call is still made and its code stays in
    // ResultCode.
    Emulator().ScriptResults("UpdateFirmware", QVector<int>{0x33});
    // Two answers pass the connection and shift warnings raised on the default connection.
    dialogs.AnswerMessage(QMessageBox::Ok);
    dialogs.AnswerMessage(QMessageBox::Ok);
    Press("btnUpdateFirmware");
    EXPECT_EQ(Methods().last(), QStringLiteral("UpdateFirmware"));
    EXPECT_EQ(Driver().ResultCode, 0x33);
    EXPECT_FALSE(Find<QTimer>("Timer")->isActive());
}

TEST_F(FirmwarePage, TheUpdateRunsForItsFileAndCanBeStopped)
{
    // Four seconds on the device.
    Find("edtFileName")->setText(SaveFile(dir, QStringLiteral("big.bin"), FirmwareImage(400 * 1024)));
    // Port 2 comes with a third warning, which the third OK answers.
    Driver().PortNumber = 2;
    for (int i = 0; i < 3; ++i)
        dialogs.AnswerMessage(QMessageBox::Ok);
    Press("btnUpdateFirmware");
    auto* status = Find("edtFWUpdateStatus");
    // State 1 means the update is running. It is reached while the large image is still being
    // sent, which leaves time to cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith(QStringLiteral("1, ")); }, 5000))
        << status->text().toStdString();
    EXPECT_TRUE(Find<QTimer>("Timer")->isActive());
    auto* start = Find<QPushButton>("btnUpdateFirmware");
    // The start button stays disabled for the whole run and comes back once the cancel has ended
    // it.
    EXPECT_FALSE(start->isEnabled()) << "no second update while one runs";
    Press("btnCancelFirmwareUpdate");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Find<QTimer>("Timer")->isActive(); }, 5000));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("3, Обновление прервано"))) << status->text().toStdString();
    EXPECT_TRUE(start->isEnabled());
}

using AuthKeyPage = PageFixture<TfmAuthKey>;

TEST_F(AuthKeyPage, AWrittenKeyLeavesTheFieldAFailedOneStays)
{
    // Rewriting fails on a device with no key yet, and the field keeps its text. A successful
    // write clears the field, and the device then holds the key.
    auto* key = Find("edtAuthKey");
    key->setText("00112233445566778899AABBCCDDEEFF");
    Press("btnRewriteAuthKey");
    EXPECT_NE(Driver().ResultCode, 0);
    EXPECT_EQ(key->text(), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    Press("btnWriteAuthKey");
    EXPECT_EQ(Driver().ResultCode, 0);
    EXPECT_EQ(key->text(), QString());
    EXPECT_TRUE(emulator::TEmulatorTestInterface::Device(1)->HasAuthKey());
    // A Tag of 1000 keeps the field out of the saved inputs.
    EXPECT_EQ(key->property("Tag").toInt(), 1000) << "the key is never saved with the inputs";
}

using AttributesPage = PageFixture<TfmPrintCheckAttributeParams>;
using MinimizePage = PageFixture<TfmMinimizeEF>;

TEST_F(AttributesPage, AReadValueChecksItsBoxesWithoutTheirHandler)
{
    // Value 5 in table 17, row 1, field 12 sets bits 0 and 2.
    Driver().WriteTableInt(17, 1, 12, 5);
    Press("btnReadValue");
    EXPECT_EQ(Find("edtValue")->text(), QStringLiteral("5"));
    // Only boxes 0 and 2 are ticked after the read. Clicking box 1 afterwards gives 5 | 2 = 7, so
    // the read set the boxes without their click handler rewriting the value.
    for (int bit = 0; bit <= 18; ++bit)
        EXPECT_EQ(
            Find<QCheckBox>(QStringLiteral("chkAttribute%1").arg(bit).toLatin1())->isChecked(), bit == 0 || bit == 2)
            << bit;
    Find<QCheckBox>("chkAttribute1")->click();
    EXPECT_EQ(Find("edtValue")->text(), QStringLiteral("7"));
    // A click on a caption toggles its box, which a screen reader names by the caption.
    auto* caption = Find<QLabel>("lblchkAttribute10");
    // The page must be shown for a mouse click on the caption to land.
    page->show();
    QTest::mouseClick(caption, Qt::LeftButton);
    EXPECT_TRUE(Find<QCheckBox>("chkAttribute10")->isChecked());
    // 7 | 1 << 10 = 1031.
    EXPECT_EQ(Find("edtValue")->text(), QString::number(7 | 1 << 10));
    EXPECT_EQ(Find<QCheckBox>("chkAttribute10")->accessibleName(), caption->text());
}

TEST_F(MinimizePage, BitsWithoutABoxKeepWhatTheDeviceHeld)
{
    // Bits 0, 7, 20 and 31, which is 2148532353 unsigned. Bit 31 makes it negative as an int, so
    // the table read below is compared as quint32.
    const quint32 held = (1u << 7) | (1u << 20) | (1u << 31) | 1u;
    Driver().WriteTableInt(17, 1, 28, static_cast<int>(held));
    Press("btnReadValue");
    EXPECT_EQ(Find("edtValue")->text(), QString::number(held));
    Find<QCheckBox>("chkBit0")->click();
    Find<QCheckBox>("chkBit12")->click();
    // Bit 0 is cleared and bit 12 is set, while bits 7, 20 and 31 have no box and keep their
    // values: 2148532353 - 1 + 4096 = 2148536448.
    const quint32 expected = (held & ~1u) | (1u << 12);
    EXPECT_EQ(Find("edtValue")->text(), QString::number(expected));
    Press("btnWriteValue");
    EXPECT_EQ(static_cast<quint32>(Driver().ReadTableInt(17, 1, 28)), expected);
}

TEST_F(MinimizePage, WritingBeforeAnyReadWritesTheBoxes)
{
    // With nothing read, the written value is only the ticked box: 1 << 11 = 2048.
    Find<QCheckBox>("chkBit11")->click();
    Press("btnWriteValue");
    EXPECT_EQ(Driver().ReadTableInt(17, 1, 28), 1 << 11);
}
