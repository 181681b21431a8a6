#include "bench/pages/device/fmuCommand.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers>(); }
} // namespace

using namespace bench;

class CommandPage : public PageFixture<TfmCommand> {
protected:
    QStringList Lines() const { return MemoLines("memOut"); }
};

TEST_F(CommandPage, SendsTheTypedBytesAndShowsTheAnswer)
{
    struct {
        QString sent;
        QString answer;
        int code;
    } cases[] = {
        {"13 1E 00 00 00", "13 00", 0}, // beep, with operator 30's password
        {"13 2A 3C 5E 07", "13 4F", 79}, // the page's default password is none of this device's
        {"0a", "0A 37", 55}, // a code the device does not know
        {"FF 01 1E 00 00 00", "FF 01 00", 0},
        // An own command's refusal is read from its error byte, not taken for success.
        {"EA 5E 0D", "EA 00", 0},
        {"EA 94 0C 00 00 00 00", "EA 4F", 79},
        // An own command refused beyond an error byte's range: its low byte, as on the line, read
        // back as the virtual device's own result.
        {"EA 5E 0D 1E 00 00 00", "EA E1", -31},
    };
    for (const auto& c : cases) {
        Find("edtTxData")->setText(c.sent);
        Press("btnSend");
        EXPECT_EQ(Find("edtRxData")->text(), c.answer) << c.sent.toStdString();
        EXPECT_EQ(static_cast<int>(Driver().ResultCode), c.code) << c.sent.toStdString();
        EXPECT_EQ(QString(Driver().ECROutput), c.answer) << c.sent.toStdString();
    }
    EXPECT_EQ(QString(Driver().ResultCodeDescription), QStringLiteral("Платеж не найден"));
    EXPECT_EQ(Emulator().CallLog().last().Property("BinaryConversion").toInt(), 1);
}

TEST_F(CommandPage, TheResultPanelShowsTheTypedBytesAndTheAnswer)
{
    Find("edtTxData")->setText("FC");
    Press("btnSend");
    EXPECT_EQ(QString(Driver().ECRInput), QStringLiteral("FC"));
    EXPECT_EQ(QString(Driver().ECROutput), QStringLiteral("FC 00"));
}

TEST_F(CommandPage, TheScanListsTheCodesTheDeviceDoesNotKnow)
{
    Press("btnSupportedCommands");
    const QStringList lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("Неподдерживаемые команды"));
    // "FF" alone is the prefix of a two-byte code: its answer of two bytes carries no error byte
    // by the rule the server reads answers with, so it is no unknown code on either road.
    for (const char* unknown : {"00", "0A", "E8", "E9"})
        EXPECT_TRUE(lines.contains(unknown)) << unknown;
    for (const char* known : {"10", "11", "13", "16", "FC"})
        EXPECT_FALSE(lines.contains(known)) << known;
    EXPECT_EQ(CallCount("ExchangeBytes"), 255);
}

TEST_F(CommandPage, ANegativeResultEndsTheScan)
{
    QVector<int> results(0x40 - 1, 0); // 00 to 3F without 16
    results << -1;
    Emulator().ScriptResults("ExchangeBytes", results);
    Press("btnSupportedCommands");
    EXPECT_EQ(Lines().last(), QStringLiteral("Error: FFFFFFFF"));
    EXPECT_EQ(CallCount("ExchangeBytes"), 0x40);
    EXPECT_EQ(Emulator().CallLog().last().Property("TransferBytes").toString(), QStringLiteral("40"));
}

TEST_F(CommandPage, PingFillsItsFieldsOnlyWhenTheHostIsReached)
{
    struct {
        const char* url;
        bool reached;
    } cases[] = {
        {"127.0.0.1", true},
        {"localhost", true},
        {"nonexistent.invalid", false},
        {"http://nonexistent.invalid/path", false},
    };
    for (const auto& c : cases) {
        Find("edtPingResult")->setText("old");
        Find("edtPingTime")->setText("old");
        Find("edtURL")->setText(c.url);
        Press("TntBitBtn1");
        EXPECT_EQ(static_cast<int>(Driver().ResultCode) == 0, c.reached) << c.url;
        EXPECT_EQ(Find("edtPingResult")->text(), c.reached ? QStringLiteral("0") : QStringLiteral("old")) << c.url;
        bool number = false;
        Find("edtPingTime")->text().toUInt(&number);
        EXPECT_EQ(number, c.reached) << c.url;
    }
}
