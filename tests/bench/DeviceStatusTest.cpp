/*
 * Tests the bench's device-status page against the emulated device: first the text helpers for
 * key-update codes, then the report each button writes into the page's memo. The fixture builds
 * the page over the emulator. Press clicks a named button, MemoLines reads the memo back line by
 * line, and Emulator() scripts result codes or reads the call log. Expected values come from the
 * same driver view the page reads, so the tests check formatting and control flow rather than
 * fixed device data. Most reports open with an empty line, a rule of 40 dashes and a heading, each
 * line indented by one space.
 */
#include "bench/pages/device/fmuDeviceStatus.h"
#include "bench/frame/UpdateKeysTexts.h"
#include "emulator/model/DeviceSet.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {
// Driver view with the result, settings and status members, holding the values the page prints;
// the tests compare memo lines against these.
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers>();
}
} // namespace

using namespace bench;

TEST(DeviceStatusTexts, KeyUpdateCodesAndStatus)
{
    // The second argument gives the key count in the text: 9 yields 2 keys, the same count
    // GetKeysCount(9) returns in the table below.
    EXPECT_EQ(UpdateKeysErrorCodeToStr(0, 9), QStringLiteral("ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ"));
    EXPECT_EQ(UpdateKeysErrorCodeToStr(254, 0), QStringLiteral("Обновление не производилось, потому что не требуется"));
    EXPECT_EQ(UpdateKeysErrorCodeToStr(255, 0), QStringLiteral("Нет связи с сервером АС ОКП"));
    EXPECT_EQ(UpdateKeysErrorCodeToStr(3, 0), QStringLiteral("Отказ ФН"));

    // Each status maps to a text and a key count. Status 8 gets no text yet still counts 2 keys,
    // and -1 falls to the urgent text with the count 0x3FFFFFFF.
    struct {
        int status;
        QString text;
        int keys;
    } cases[] = {
        {9, "Требуется обновление", 2},
        {2, "Требуется срочное обновление", 0},
        {3, "Требуется срочное обновление", 0},
        {8, "", 2},
        {-1, "Требуется срочное обновление", 0x3FFFFFFF},
    };
    for (const auto& c : cases) {
        // Streaming the status into the failure message makes a failing case name itself.
        EXPECT_EQ(UpdateKeysStatusToStr(c.status), c.text) << c.status;
        EXPECT_EQ(GetKeysCount(c.status), c.keys) << c.status;
    }
}

class DeviceStatusPage : public PageFixture<TfmDeviceStatus> {
protected:
    // Returns the first memo line that begins, after its one-space indent, with the label, or an
    // empty string when none does; an empty result is how the tests check that a row is absent.
    QString LineStartingWith(const QString& label) const
    {
        for (const QString& line : MemoLines()) {
            if (line.startsWith(' ' + label))
                return line;
        }
        return {};
    }
};

TEST_F(DeviceStatusPage, LongReportOfADeviceWithFiscalStorage)
{
    Press("btnEcrStatus");
    QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.at(0), QString());
    EXPECT_EQ(lines.at(1), ' ' + QString(40, '-'));
    EXPECT_EQ(lines.at(2), QStringLiteral(" Запрос состояния:"));
    EXPECT_EQ(lines.at(4), QStringLiteral(" Режим: "));
    // The mode value sits on the line after a bare heading, indented by two spaces, and begins
    // with the numeric mode and a comma.
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("  ") + QString::number(Driver().ECRMode) + ", "));

    // The flags row gives one value twice, as four hex digits with an h suffix and in decimal,
    // with the label padded to 26 characters before the colon.
    QRegularExpression flags(QStringLiteral("^ Флаги кассовой техники    : ([0-9A-F]{4})h, (\\d+)$"));
    QRegularExpressionMatch match = flags.match(LineStartingWith("Флаги кассовой техники"));
    ASSERT_TRUE(match.hasMatch()) << LineStartingWith("Флаги кассовой техники").toStdString();
    // Both renderings must agree, so 0010h must be followed by 16.
    EXPECT_EQ(match.captured(1).toInt(nullptr, 16), match.captured(2).toInt());
    EXPECT_EQ(match.captured(2).toInt(), static_cast<int>(Driver().ECRFlags));

    // With fiscal storage present, the fiscal-memory and ЭКЛЗ rows are left out, so each lookup in
    // the loop below must come back empty.
    EXPECT_TRUE(Driver().CapFN());
    // Indent 1, label padded to 33, then ": " and "[нет]": 1 + 33 + 2 + 5 = 41 characters.
    EXPECT_EQ(LineStartingWith("Денежный ящик открыт").size(), 1 + 33 + 2 + QString("[нет]").size());
    for (const char* fiscalMemoryRow : {"Версия ПО ФП", "Количество фискализаций", "Свободных записей в ФП",
             "ЭКЛЗ почти заполнена", "ЭКЛЗ есть", "Флаги ФП", "ФП1 есть"})
        EXPECT_TRUE(LineStartingWith(fiscalMemoryRow).isEmpty()) << fiscalMemoryRow;
    EXPECT_EQ(LineStartingWith("Заводской номер"),
        QStringLiteral(" Заводской номер           : ") + Driver().SerialNumber);
}

TEST_F(DeviceStatusPage, ALabelLongerThanItsColumnIsWrittenInFull)
{
    // A model of the alternative table layout reports the extra status rows.
    emulator::TDeviceConfig config = emulator::TDeviceSet::Instance().Configs().first();
    config.AltTableLayout = true;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    Press("btnEcrStatus");
    // The default layout is restored right after the press so later tests see it; the memo keeps
    // the report already written.
    config.AltTableLayout = false;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);

    // A label shorter than the 33-character column is padded, while the longer lock label on the
    // next line runs past the column and the colon follows it with no padding.
    EXPECT_EQ(LineStartingWith("Режим АСПД"), QStringLiteral(" Режим АСПД").leftJustified(1 + 33) + ": [нет]");
    EXPECT_EQ(LineStartingWith("Блокировка ККТ"), QStringLiteral(" Блокировка ККТ по неверному паролю НИ: [нет]"));
    EXPECT_TRUE(LineStartingWith("Тип последней записи ФП").isEmpty());
}

TEST_F(DeviceStatusPage, AFailedFirstCallLeavesTheMemoEmpty)
{
    // The serial number too: a failed read must not show a number left from an earlier one.
    const struct {
        const char* method;
        const char* button;
    } cases[] = {
        {"GetECRStatus", "btnEcrStatus"},
        {"GetShortECRStatus", "btnShortEcrStatus"},
        {"GetDeviceMetrics", "btnDeviceMetrics"},
        {"GetDeviceMetrics", "btnGetModelParams"},
        {"GetDeviceMetrics", "btnErrorList"},
        {"ReadSerialNumber", "btnSerial"},
    };
    for (const auto& c : cases) {
        // A successful serial read fills the memo first, so an empty memo afterwards proves the
        // failing press cleared it.
        Press("btnSerial");
        ASSERT_FALSE(MemoLines().join("").isEmpty());
        // The next call of this method returns result code 2.
        Emulator().ScriptResults(c.method, QVector<int>{2});
        Press(c.button);
        // A memo holding a single empty line is a cleared memo.
        EXPECT_EQ(MemoLines(), QStringList{QString()}) << c.button;
    }
    // None of these failures raises a dialog.
    EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(DeviceStatusPage, SerialNumberLineAfterASuccessfulRead)
{
    Press("btnSerial");
    EXPECT_EQ(
        MemoLines(), QStringList{QStringLiteral(" Заводской номер           : ") + Driver().SerialNumber});
}

TEST_F(DeviceStatusPage, DriverVersionAddsToTheLastReport)
{
    // The block the version button writes: blank line, rule, heading, rule, major version; the
    // full version is the memo's last line.
    const QStringList version = {
        QString(),
        ' ' + QString(40, '-'),
        QStringLiteral(" Версия драйвера:"),
        ' ' + QString(40, '-'),
        QStringLiteral(" Версия        : ") + QString::number(Driver().DriverMajorVersion),
    };
    Press("btnDriverVersion");
    EXPECT_EQ(MemoLines().mid(0, version.size()), version);
    EXPECT_EQ(MemoLines().last(), QStringLiteral(" Полная версия : ") + Driver().DriverVersion);

    // After a serial report, the version block is appended below it rather than replacing it.
    Press("btnSerial");
    const QString serialLine = QStringLiteral(" Заводской номер           : ") + Driver().SerialNumber;
    Press("btnDriverVersion");
    EXPECT_EQ(MemoLines().first(), serialLine);
    EXPECT_EQ(MemoLines().mid(1, version.size()), version);

    // A serial read replaces the whole memo, dropping the appended version block.
    Press("btnSerial");
    EXPECT_EQ(MemoLines(), QStringList{serialLine});
}

TEST_F(DeviceStatusPage, ResetAndTablesLeaveTheMemo)
{
    const struct {
        const char* button;
        const char* method;
        // Property names the page writes before the call; the tables dialog gets ParentWnd, and
        // reset writes none.
        QStringList written;
    } cases[] = {
        {"btnResetPrinter", "ResetECR", {}},
        {"btnTables", "ShowTablesDlg", {"ParentWnd"}},
    };
    Press("btnSerial");
    const QStringList report = MemoLines();
    for (const auto& c : cases) {
        // Clears the log so that exactly one call per press can be counted.
        Emulator().ClearCallLog();
        Press(c.button);
        QVector<emulator::TCallRecord> calls = Emulator().CallLog();
        ASSERT_EQ(calls.size(), 1) << c.button;
        EXPECT_EQ(calls.first().Method, QString::fromLatin1(c.method)) << c.button;
        EXPECT_EQ(calls.first().Written, c.written) << c.button;
        // Neither button touches the memo, so the serial report stays.
        EXPECT_EQ(MemoLines(), report) << c.button;
    }
}

TEST_F(DeviceStatusPage, ErrorListStopsAtTheFirstCodeNotAnswered)
{
    // The first three description reads succeed and the fourth returns 1.
    Emulator().ScriptResults("ReadErrorDescription", "0, 0, 0, 1");
    Press("btnErrorList");
    QStringList lines = MemoLines();
    // Four header lines plus one line for each answered code, 00 to 02.
    ASSERT_EQ(lines.size(), 4 + 3);
    EXPECT_EQ(lines.at(2), QStringLiteral(" Описания ошибок"));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral(" 00: ")));
    EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral(" 02: ")));
    // The failing read still counts as a call: the loop asks for code 03 and stops on its failure.
    EXPECT_EQ(Emulator().CalledMethods().count("ReadErrorDescription"), 4);
}

TEST_F(DeviceStatusPage, ErrorListAsksForAtMost256Codes)
{
    Press("btnErrorList");
    // With every read succeeding, the loop covers codes 00 to FF, which is 256 calls, and the last
    // line is FF.
    EXPECT_EQ(Emulator().CalledMethods().count("ReadErrorDescription"), 256);
    EXPECT_TRUE(MemoLines().last().startsWith(QStringLiteral(" FF: ")));
}

TEST_F(DeviceStatusPage, ModelParametersInA44CharacterColumn)
{
    Press("btnGetModelParams");
    QStringList lines = MemoLines();
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines.at(2), QStringLiteral(" Параметры Модели:"));
    // A row is the parameter number, preceded by up to three spaces, then a dot and the name.
    QRegularExpression row(QStringLiteral("^ ( {0,3}\\d+)\\. .*$"));
    EXPECT_TRUE(row.match(lines.at(4)).hasMatch()) << lines.at(4).toStdString();
    // The name column is 44 characters wide after the one-space indent, so ": " starts at index
    // 45.
    EXPECT_EQ(lines.at(4).indexOf(QStringLiteral(": ")), 1 + 44);
}

TEST_F(DeviceStatusPage, ModelParameterLoopEndsQuietlyOnAFailure)
{
    // The first parameter read succeeds and the second returns 5.
    Emulator().ScriptResults("ReadModelParam", "0, 5");
    Press("btnGetModelParams");
    // Only the one parameter that was read follows the four header lines.
    EXPECT_EQ(MemoLines().size(), 4 + 1);
    // The failing code stays in the driver's result, and no dialog is raised.
    EXPECT_EQ(Driver().ResultCode, 5);
    EXPECT_TRUE(dialogs.Log().empty());
}
