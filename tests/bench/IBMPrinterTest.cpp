/*
 * Checks the text lines the IBM status page builds from a TIBMStatus, in short and long form, and
 * that its two request buttons fill the memo only when the driver answers. The short form lists
 * each status byte's value. Then, after the flags, it lists each byte's bits as "byte.bit [x]"
 * lines between rules of 37 dashes. The long form puts each value, padded, before its label.
 */
#include "bench/pages/device/fmuIBMPrinter.h"
#include "tests/bench/PageFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace bench;

namespace {

// Returns the position as an int, or -1 when the line is absent.
int IndexOf(const QStringList& lines, const QString& line) { return static_cast<int>(lines.indexOf(line)); }

} // namespace

TEST(IBMStatusLines, StatusBytesAndTheirBits)
{
    TIBMStatus status;
    status.StatusBytes = {129, 0, 0, 0, 0, 12, 0, 0};
    const QStringList lines = ShortIBMStatusLines(status);
    EXPECT_EQ(lines.at(0), QStringLiteral("Номер оператора: 0"));
    EXPECT_EQ(lines.at(1), QString(37, '-'));
    EXPECT_EQ(lines.at(2), QStringLiteral("Байт состояния 1: 129 = 0x81h"));
    EXPECT_EQ(lines.at(3), QStringLiteral("Байт состояния 2: 0 = 0x0h"));
    EXPECT_EQ(lines.at(10), QString(37, '-'));
    EXPECT_EQ(lines.at(11), QStringLiteral("Флаги: 0"));
    EXPECT_EQ(lines.at(12), QStringLiteral("[ ] Буфер печати пуст"));

    // The byte-1 header also appears in the summary at index 2, so the search starts past index 12
    // and adds 13 back to index the full list.
    const int byte1 = IndexOf(lines.mid(13), QStringLiteral("Байт состояния 1: 129 = 0x81h")) + 13;
    EXPECT_EQ(lines.at(byte1 + 1), QStringLiteral("1.0 [x] Command complete"));
    EXPECT_EQ(lines.at(byte1 + 2), QStringLiteral("1.1 [ ] Cash receipt right home position"));
    EXPECT_EQ(lines.at(byte1 + 8), QStringLiteral("1.7 [x] Command reject"));
    EXPECT_EQ(lines.at(byte1 + 9), QString(37, '-'));
    EXPECT_EQ(lines.at(byte1 + 10), QStringLiteral("Байт состояния 2: 0 = 0x0h"));
    EXPECT_EQ(lines.at(byte1 + 11), QStringLiteral("2.0 [ ] Document ready"));

    // Bytes 4 and 6 have no bit lines; byte 6 is the line count.
    const int byte4 = IndexOf(lines.mid(13), QStringLiteral("Байт состояния 4: 0 = 0x0h")) + 13;
    EXPECT_EQ(lines.at(byte4 + 1), QString(37, '-'));
    const int byte6 = IndexOf(lines.mid(13), QStringLiteral("Байт состояния 6: 12 = 0xCh")) + 13;
    EXPECT_EQ(lines.at(byte6 + 1), QStringLiteral("    Contains the current line count"));
    EXPECT_EQ(lines.at(byte6 + 2), QString(37, '-'));
    EXPECT_EQ(lines.last(), QString(37, '-'));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("8.7 [ ] Reserved"));
}

TEST(IBMStatusLines, LongStatusValuesComeBeforeTheirLabels)
{
    TIBMStatus status;
    status.OperatorNumber = 30;
    status.DocumentNumber = 123456789012LL;
    status.SessionDay = 5;
    status.SessionMonth = 3;
    status.SessionYear = 2024;
    status.SessionHour = 9;
    status.SessionMin = 7;
    // The date and time fields show their values modulo 256: the year 2024 appears as 232 and 300
    // seconds as 44.
    status.SessionSec = 300;
    status.Cash = "100.00";
    // 0b01010 is 10, with bits 1 and 3 set, so the second and fourth flag lines are ticked.
    status.Flags = 0b01010;
    const QStringList lines = LongIBMStatusLines(status);
    // Each value is left-justified to ten characters and followed by a space; a longer one, like
    // the twelve-digit document number, is not cut and keeps a single space.
    EXPECT_EQ(lines.at(0), QStringLiteral("30         Номер оператора"));
    EXPECT_EQ(lines.at(4), QStringLiteral("123456789012 Номер документа"));
    EXPECT_EQ(lines.at(9), QStringLiteral("05.03.232  Дата начала открытой смены"));
    EXPECT_EQ(lines.at(10), QStringLiteral("09:07:44   Время начала открытой смены"));
    EXPECT_EQ(lines.at(11), QStringLiteral("100.00     Наличные в кассе"));
    const int flags = IndexOf(lines, QStringLiteral("Флаги: 10"));
    ASSERT_GT(flags, 0);
    EXPECT_EQ(lines.mid(flags + 1, 5),
        (QStringList{"[ ] Сериализована", "[x] Фискализирована", "[ ] Активизирована", "[x] Смена открыта",
            "[ ] 24 часа кончились"}));
}

class IBMPrinterPage : public PageFixture<TfmIBMPrinter> {
protected:
    // Text of the page's memo, where both requests write their report.
    QString Text() const { return Find<QPlainTextEdit>("Memo")->toPlainText(); }
};

TEST_F(IBMPrinterPage, RequestsFillTheMemoOnlyWhenAnswered)
{
    Press("btnGetIBMStatus");
    EXPECT_TRUE(Text().startsWith(QStringLiteral("30         Номер оператора\n"))) << Text().toStdString();
    EXPECT_TRUE(Text().contains(QStringLiteral("1.0 [x] Command complete")));
    EXPECT_TRUE(Text().contains(QStringLiteral("[x] Сериализована")));

    Press("btnGetShortIBMStatus");
    EXPECT_TRUE(Text().startsWith(QStringLiteral("Номер оператора: 30\n")));
    EXPECT_TRUE(Text().contains(QStringLiteral("[x] Буфер печати пуст")));

    // A scripted -1 makes the next GetIBMStatus fail, and the memo is then empty rather than
    // keeping the short report shown before.
    Emulator().ScriptResults("GetIBMStatus", QVector<int>{-1});
    Press("btnGetIBMStatus");
    EXPECT_EQ(Text(), QString());

    // Clear empties the memo whatever the short request wrote into it.
    Press("btnGetShortIBMStatus");
    Press("btnClear");
    EXPECT_EQ(Text(), QString());
}
