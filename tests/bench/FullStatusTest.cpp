/*
 * Runs the full status report page against the emulated device and checks the memo lines it
 * writes. It covers the framing rules, each section, the 256 cash and 256 operation registers,
 * amount formatting, how errors and a user stop end the report, and saving a partial report. The
 * fixture's Run presses the report button and returns the memo's lines, and IndexOf finds the
 * first line with a given start.
 */
#include "bench/pages/device/fmuFullStatus.h"
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Status.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace bench;
namespace {
auto& Driver() { return driver::DriverWith<driver::TStatusMembers>(); }
} // namespace

class FullStatusPage : public PageFixture<TfmFullStatus> {
protected:
    QStringList Run()
    {
        Press("btnFullEcrStatus");
        return MemoLines();
    }
    // The index of the first line starting with start, or -1 if none does.
    static int IndexOf(const QStringList& lines, const QString& start)
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(start))
                return i;
        return -1;
    }
};

TEST_F(FullStatusPage, CompleteReportHasEveryTableAndAllRegisters)
{
    const QStringList lines = Run();
    ASSERT_GT(lines.size(), 600);
    // An empty line, then the title between two 52-dash rules.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"", ' ' + QString(52, '-'), " Полное состояние", ' ' + QString(52, '-')}));
    EXPECT_EQ(lines.last(), ' ' + QString(52, '-'));
    for (const char* section : {" Запрос состояния:", " Краткий запрос состояния:", " Параметры принтера:", " ТАБЛИЦЫ:",
             " ДЕНЕЖНЫЕ РЕГИСТРЫ:", " ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"})
        EXPECT_GE(IndexOf(lines, section), 0) << section;
    EXPECT_GE(IndexOf(lines, " ТАБЛИЦА 1. "), 0);
    EXPECT_GE(IndexOf(lines, " 01.01. "), 0);

    const int cash = IndexOf(lines, " ДЕНЕЖНЫЕ РЕГИСТРЫ:");
    // Register 0 is two lines below its heading and register 255 is 257 lines below it, so each
    // block holds 256 rows.
    EXPECT_TRUE(lines.at(cash + 2).startsWith(QStringLiteral("   0.")));
    EXPECT_TRUE(lines.at(cash + 257).startsWith(QStringLiteral(" 255.")));
    const int operations = IndexOf(lines, " ОПЕРАЦИОННЫЕ РЕГИСТРЫ:");
    EXPECT_TRUE(lines.at(operations + 2).startsWith(QStringLiteral("   0.")));
    EXPECT_TRUE(lines.at(operations + 257).startsWith(QStringLiteral(" 255.")));
    // " : " sits at index 49: a leading space, a right-aligned three-digit number, a dot, and a
    // 44-character name.
    EXPECT_EQ(lines.at(operations + 2).indexOf(" : "), 1 + 3 + 1 + 44);
}

TEST_F(FullStatusPage, OperationRegisterCountsAreWrittenAsAmountsLikeOnTheRegisterPage)
{
    const QStringList lines = Run();
    // The status the run reads tells the amount format: the virtual device writes two decimals.
    ASSERT_TRUE(bool(Driver().PointPosition));
    const int operations = IndexOf(lines, " ОПЕРАЦИОННЫЕ РЕГИСТРЫ:");
    ASSERT_GE(operations, 0);
    // Zero written with the locale's decimal point and two decimals, the same text AmountToStr(0)
    // gives.
    const QString zero = QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("00");
    EXPECT_TRUE(lines.at(operations + 2).endsWith(" : " + zero)) << lines.at(operations + 2).toStdString();
    EXPECT_EQ(lines.at(operations + 2).mid(lines.at(operations + 2).indexOf(" : ") + 3), Driver().AmountToStr(0));
}

TEST_F(FullStatusPage, ErrorsEndTheReportWithTheirLine)
{
    // The tables end quietly on 93; cash register 200 failing names its error; any other call ends
    // with the silent-abort text.
    Emulator().ScriptResults("GetCashReg", QVector<int>(200, 0) << 2);
    QStringList lines = Run();
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral(" 199.")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("<Прервано в результате ошибки: 2 ")))
        << lines.last().toStdString();

    // A failing short status call ends the report with the generic abort line, before the short
    // status section is written.
    Emulator().ScriptResults("GetShortECRStatus", QVector<int>{2});
    lines = Run();
    EXPECT_EQ(lines.last(), QStringLiteral("Operation aborted"));
    EXPECT_LT(IndexOf(lines, " Краткий запрос состояния:"), 0);

    // An operation register the device does not give ends the run like any failure.
    Emulator().ScriptResults("GetOperationReg", QVector<int>(100, 0) << 51);
    lines = Run();
    EXPECT_EQ(lines.last(), QStringLiteral("Operation aborted"));
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral("  99.")));
    EXPECT_TRUE(Find<QPushButton>("btnFullEcrStatus")->isEnabled());
}

TEST_F(FullStatusPage, StopEndsTheReportAndThePartialReportCanBeSaved)
{
    // The queued click runs once the report lets events through, which stops it part way.
    QTimer::singleShot(0, Find<QPushButton>("btnInterrupt"), &QPushButton::click);
    const QStringList lines = Run();
    EXPECT_EQ(lines.last(), QStringLiteral("<Прервано пользователем>"));
    EXPECT_TRUE(Find<QPushButton>("btnSaveToFile")->isEnabled());

    QTemporaryDir dir;
    const QString name = dir.filePath("status.txt");
    dialogs.AnswerFile(name);
    Press("btnSaveToFile");
    EXPECT_TRUE(dialogs.Last().File.OverwritePrompt);
    // The memo's lines joined by CRLF, with a trailing CRLF, encoded as CP1251.
    EXPECT_EQ(ReadFileData(name, 1 << 20), EncodeCP1251(lines.join("\r\n") + "\r\n"));
}
