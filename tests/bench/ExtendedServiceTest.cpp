/*
 * Tests the extended service page against the emulated device. The free text helpers are checked
 * directly. The page tests press buttons and then read back one of three things: the emulator's
 * call log, the device's own tables, or the text left in the page's edits. Raw commands are judged
 * by the hex bytes handed to ExchangeBytes, table writes by the value that lands in the device
 * table, and failures are produced by scripting emulator results or by writing a registry value
 * the page reads.
 */
#include "bench/pages/device/fmuExtendedService.h"
#include "common/forms/ControlParams.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/VirtualDevice.h"
#include "platform/Registry.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Gives the driver view with the settings and FN members, through which these tests set and read
// Password and FNOSUSupportStatus.
auto& Driver() { return driver::DriverWith<driver::TSettingsMembers, driver::TFNMembers>(); }
} // namespace

using namespace bench;

// Each known OSU value maps to its hex code followed by a text, while an unlisted value such as 2
// is printed in decimal with the "unknown value" text.
TEST(ExtendedServiceTexts, OsuSupportAndBoardVersion)
{
    struct {
        int value;
        QString text;
    } osu[] = {
        {0, "0x00, ФН поддерживает ОСУ, режим ОСУ не активен"},
        {1, "0x01, ФН поддерживает ОСУ и ОСУ активна"},
        {255, "0xFF, ФН не поддерживает ОСУ"},
        {2, "2, Неизвестное значение"},
    };
    for (const auto& c : osu)
        EXPECT_EQ(OsuSupportValueToString(c.value), c.text) << c.value;

    // An answer of only the two header bytes holds no version, so the result is an empty string
    // rather than an error.
    EXPECT_EQ(BoardVersionOfAnswer(QByteArray("\xFE\x00", 2)), QString());
    // The nine bytes are the two header bytes followed by " \t1.3\x01 ". Only "1.3" comes back, so
    // the blanks and the 0x01 byte around the version are not part of it.
    EXPECT_EQ(BoardVersionOfAnswer(QByteArray("\xFE\x00 \t1.3\x01 ", 9)), QStringLiteral("1.3"));
}

class ExtendedServicePage : public PageFixture<TfmExtendedService> {
protected:
    QString Text(const char* edit) const { return Find(edit)->text(); }
    // Reads one field of row 1 of a table of device 1, so only the first row of each table is ever
    // checked here.
    qint64 TableValue(int table, int field) const
    {
        auto device = Emulator().Device(1);
        // Holds the device's lock while reading, and goes through a const reference so that the
        // read-only Tables() accessor is the one used.
        std::lock_guard guard(device->Lock());
        return std::as_const(*device).Tables().Int(table, 1, field);
    }
};

// Each raw service button must send its fixed six-byte frame with BinaryConversion 1 and succeed.
// The two 100 Mbit buttons differ only in their fourth byte, 01 against 00.
TEST_F(ExtendedServicePage, RawServiceCommandsSendTheirBytes)
{
    struct {
        const char* button;
        QString bytes;
    } cases[] = {
        {"btnSetDFU", "FE ED 00 00 00 00"},
        {"btnFormatSD", "FE 04 00 00 00 00"},
        {"btnEnable100Mbit", "FE 0E 01 01 00 00"},
        {"btnDisable100Mbit", "FE 0E 01 00 00 00"},
    };
    for (const auto& c : cases) {
        Press(c.button);
        const auto call = LastCall("ExchangeBytes");
        EXPECT_EQ(call.Property("TransferBytes").toString(), c.bytes) << c.button;
        EXPECT_EQ(call.Property("BinaryConversion").toInt(), 1) << c.button;
        EXPECT_EQ(call.ResultCode, 0) << c.button;
    }
    // The last-date command is checked only for its FE E2 prefix and a six-byte length. A second
    // press must send the same bytes as the first, so whatever fills the last four bytes does not
    // change between two presses.
    Press("SetLastFDDate");
    const QString first = LastCall("ExchangeBytes").Property("TransferBytes").toString();
    EXPECT_TRUE(first.startsWith("FE E2 ")) << first.toStdString();
    EXPECT_EQ(first.size(), QString("FE E2 00 00 00 00").size());
    Press("SetLastFDDate");
    EXPECT_EQ(LastCall("ExchangeBytes").Property("TransferBytes").toString(), first);
}

TEST_F(ExtendedServicePage, ServiceWritesUseTheServicePasswordAndPutTheOldOneBack)
{
    // The driver's password is set to 1 so that the test can see it put back after each service
    // write.
    Driver().Password = 1;
    // Combo index 2 and then 3 arrive as the value of table 10 field 15, so the selected index is
    // the value that is written.
    for (int item : {2, 3}) {
        Find<QComboBox>("cbLogSettings")->setCurrentIndex(item);
        Press("btnSetLogging");
        EXPECT_EQ(TableValue(10, 15), item);
    }
    // The write went out with DefaultServiceTablePassword, yet the driver still holds 1
    // afterwards.
    EXPECT_EQ(LastCall("WriteTable").Property("Password").toInt(), DefaultServiceTablePassword);
    EXPECT_EQ(static_cast<int>(Driver().Password), 1);

    // The timeout button and the sensitivity reset write the fixed values 30 and 130 into table
    // 10, fields 10 and 11.
    Press("btnSetFNTimeout30sec");
    EXPECT_EQ(TableValue(10, 10), 30);
    Press("btnResetReceiptSensorSensitive");
    EXPECT_EQ(TableValue(10, 11), 130);

    // A password the device does not know: the write fails, the old password comes back.
    {
        // The registry object lives only inside this block, so the stored password is written
        // before the button press reads it.
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(BenchParamsKey, true));
        reg.WriteInteger("ServiceTablePassword", 1234567);
    }
    // The page takes 1234567 from the registry and the device refuses it with WrongPassword. Table
    // 10 field 7 stays 0, and the driver's password is still restored to 1 even though the write
    // failed.
    Press("btnSetNarrowTape");
    EXPECT_EQ(LastCall("WriteTable").Property("Password").toInt(), 1234567);
    EXPECT_EQ(LastCall("WriteTable").ResultCode, emulator::Err::WrongPassword);
    EXPECT_EQ(TableValue(10, 7), 0);
    EXPECT_EQ(static_cast<int>(Driver().Password), 1);
}

TEST_F(ExtendedServicePage, PrintFormBatchesWriteEveryFieldAndStopAtTheFirstFailure)
{
    struct {
        const char* button;
        int form;
        int layout;
        int fonts;
        int totalFont;
    } cases[] = {
        {"bntEnableClassicPrint", 1, 4, 1, 2},
        {"bntEnableCompactPrint", 3, 2, 5, 4},
    };
    // Every batch writes the form to 1/16 and the layout to 1/29. It writes 0 to 17/56 for form 1
    // and 6 for any other form, and 1 to 8/1. The font value goes to fields 2, 17, 19 and 23 of
    // table 8, the total font to 8/18, and 5 to 8/24.
    for (const auto& c : cases) {
        Press(c.button);
        EXPECT_EQ(TableValue(1, 16), c.form) << c.button;
        EXPECT_EQ(TableValue(1, 29), c.layout) << c.button;
        EXPECT_EQ(TableValue(17, 56), c.form == 1 ? 0 : 6) << c.button;
        EXPECT_EQ(TableValue(8, 1), 1) << c.button;
        for (int field : {2, 17, 19, 23})
            EXPECT_EQ(TableValue(8, field), c.fonts) << c.button << " field " << field;
        EXPECT_EQ(TableValue(8, 18), c.totalFont) << c.button;
        EXPECT_EQ(TableValue(8, 24), 5) << c.button;
        EXPECT_EQ(LastCall("WriteTable").ResultCode, 0) << c.button;
    }

    // The third write fails: the two before it stay, nothing after it is tried.
    Emulator().ClearCallLog();
    // The first two writes are scripted to succeed and the third returns NoSuchTable. Exactly
    // three WriteTable calls follow, so the batch stops at the first refusal.
    Emulator().ScriptResults("WriteTable", QVector<int>{0, 0, emulator::Err::NoSuchTable});
    Press("bntEnableClassicPrint");
    EXPECT_EQ(Emulator().CalledMethods().count("WriteTable"), 3);
    // After the compact run left 3 and 2 here, the classic press changes them to 1 and 4. This
    // shows that the two writes before the refused one took effect.
    EXPECT_EQ(TableValue(1, 16), 1);
    EXPECT_EQ(TableValue(1, 29), 4);
    EXPECT_EQ(TableValue(17, 18), 6);
}

TEST_F(ExtendedServicePage, ReadOutsFillTheirFieldsOnlyOnSuccess)
{
    // The emulator answers with version 1.3.05. Scripting -1 for the next exchange must empty the
    // edit rather than leave the earlier text in place.
    Press("btnGetFwVersion");
    EXPECT_EQ(Text("edtFwVersion"), QStringLiteral("1.3.05"));
    Emulator().ScriptResults("ExchangeBytes", QVector<int>{-1});
    Press("btnGetFwVersion");
    EXPECT_EQ(Text("edtFwVersion"), QString());

    Press("btnFNOSUSupport");
    // The edit shows the same text the helper gives for the driver's FNOSUSupportStatus. A failed
    // FNGetOSUSupportStatus empties it.
    EXPECT_EQ(Text("edtOSUSupport"), OsuSupportValueToString(Driver().FNOSUSupportStatus));
    EXPECT_FALSE(Text("edtOSUSupport").isEmpty());
    Emulator().ScriptResults("FNGetOSUSupportStatus", QVector<int>{-1});
    Press("btnFNOSUSupport");
    EXPECT_EQ(Text("edtOSUSupport"), QString());
}
