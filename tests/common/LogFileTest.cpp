/*
 * Tests the log writer TLogFile and the TLogger front end by writing into temporary folders and
 * reading the files back. Each test names a file and enables the writer before writing. Each line
 * is checked for a header (timestamp and zero-padded thread id), then a level tag and the text,
 * stored in CP1251 and ended with CR LF. Rollover tests prepare numbered sibling files (the name
 * plus ".N.log") and check how they shift once a write crosses the size limit. LoggerTest points
 * the process-wide GlobalLogger at a temporary file in SetUp and turns it off again in TearDown.
 */
#include "common/LogFile.h"
#include "common/StringUtils.h"
#include "common/untLogger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here only leaves this helper; the calling test keeps running.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList Lines(const QString& path)
{
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty last element, which is checked and
    // dropped; an empty file gives an empty list.
    QStringList lines = DecodeCP1251(ReadAll(path)).split("\r\n");
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends with CR LF";
    lines.removeLast();
    return lines;
}

// Capture 1 is the timestamp, capture 2 the thread id of at least eight digits; the match ends
// after the trailing space, so capturedLength is where the level tag starts.
const QRegularExpression HeaderPattern(R"(^\[(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3})\] \[(\d{8,})\] )");

class LogFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
    // Declared after FDir, so the writer is destroyed before the temporary folder is removed.
    TLogFile FLog;
};

TEST_F(LogFileTest, LineIsHeaderLevelTextAndCrLfInCP1251)
{
    struct Case {
        // A pointer to member lets one loop call each level method in turn.
        void (TLogFile::*write)(const QString&);
        const char* tag;
    };
    const Case cases[] = {{&TLogFile::Trace, "[TRACE] "}, {&TLogFile::Info, "[ INFO] "}, {&TLogFile::Error, "[ERROR] "},
        {&TLogFile::Debug, "[DEBUG] "}};
    // The "sub" folder does not exist yet, so the writer has to create it.
    const QString file = Path("sub/trace.log");
    FLog.SetFileName(file);
    FLog.SetEnabled(true);
    // The bounds are widened by 1 ms on each side because the stamps have millisecond resolution.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    for (const Case& c : cases)
        (FLog.*c.write)("Чек №1");
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    const QByteArray raw = ReadAll(file);
    // The raw bytes are checked before decoding, so text stored in any other encoding fails here.
    EXPECT_TRUE(raw.contains("\xD7\xE5\xEA \xB9"
                             "1\r\n"))
        << "text is stored in CP1251";
    const QStringList lines = Lines(file);
    ASSERT_EQ(lines.size(), 4);
    // The thread id is padded with zeros to at least eight digits, e.g. 4321 becomes 00004321, to
    // match capture 2.
    const QString tid = QString::asprintf("%.8ld", static_cast<long>(::syscall(SYS_gettid)));
    for (int i = 0; i < 4; ++i) {
        const auto m = HeaderPattern.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        const QDateTime stamp = QDateTime::fromString(m.captured(1), "dd.MM.yyyy HH:mm:ss.zzz");
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        EXPECT_EQ(m.captured(2), tid);
        // The tags are all seven characters wide, so "INFO" is padded with a leading space.
        EXPECT_EQ(lines[i].mid(m.capturedLength()), QString(cases[i].tag) + "Чек №1");
    }
}

TEST_F(LogFileTest, ErrorWithExceptionAppendsItsMessage)
{
    FLog.SetFileName(Path("e.log"));
    FLog.SetEnabled(true);
    FLog.Error("Сбой", std::runtime_error("порт занят"));
    const QStringList lines = Lines(Path("e.log"));
    ASSERT_EQ(lines.size(), 1);
    // The exception's message follows the text after one space.
    EXPECT_TRUE(lines[0].endsWith("[ERROR] Сбой порт занят"));
}

TEST_F(LogFileTest, DisabledOrNamelessWriterWritesNothing)
{
    // The writer is not enabled yet, so not even the log's folder is created.
    FLog.SetFileName(Path("off/trace.log"));
    FLog.Info("x");
    EXPECT_FALSE(QDir(Path("off")).exists());

    // Enabled but with an empty name, the writer leaves the temporary folder empty.
    FLog.SetFileName("");
    FLog.SetEnabled(true);
    FLog.Info("x");
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

TEST_F(LogFileTest, NewLogIsPrivateToItsOwner)
{
    FLog.SetFileName(Path("logs/p.log"));
    FLog.SetEnabled(true);
    FLog.Info("x");
    struct stat st {};
    ASSERT_EQ(::stat(Path("logs/p.log").toLocal8Bit().constData(), &st), 0);
    // Only the permission bits are compared; 0600 means read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogFileTest, RenamingTheFileMovesLaterLinesAndAppendsToExistingFile)
{
    // b.log exists beforehand, so the writer must append to it rather than truncate it.
    WriteFile(Path("b.log"), "kept\r\n");
    FLog.SetEnabled(true);
    FLog.SetFileName(Path("a.log"));
    FLog.Info("first");
    FLog.SetFileName(Path("b.log"));
    FLog.Info("second");
    // After the rename a.log keeps only the line written before it.
    EXPECT_EQ(Lines(Path("a.log")).size(), 1);
    const QStringList b = Lines(Path("b.log"));
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0], "kept");
    EXPECT_TRUE(b[1].endsWith("second"));
}

TEST_F(LogFileTest, RolloverKeepsNumberedFilesAndFinishesTheLineInTheOldFile)
{
    const QString file = Path("trace.log");
    WriteFile(file + ".1.log", "old one\r\n");
    WriteFile(file + ".2.log", "old two\r\n");
    FLog.SetFileName(file);
    FLog.SetMaxFileSize(1);
    FLog.SetMaxFileCount(2);
    FLog.SetEnabled(true);

    // This single line pushes the file past the size limit set above.
    const QString big(1048576, u'x');
    FLog.Info("small");
    FLog.Info(big);
    FLog.Info("next");

    // Trace: "small" and the big line both go into the old file, which then becomes .1.log. The
    // old .1 becomes .2, and the old .2 is dropped because the count is 2. Finally "next" starts a
    // fresh file.
    const QStringList rolled = Lines(file + ".1.log");
    ASSERT_EQ(rolled.size(), 2);
    EXPECT_TRUE(rolled[0].endsWith("small"));
    EXPECT_TRUE(rolled[1].endsWith(big));
    EXPECT_EQ(ReadAll(file + ".2.log"), "old one\r\n");
    EXPECT_FALSE(QFile::exists(file + ".3.log"));
    const QStringList current = Lines(file);
    ASSERT_EQ(current.size(), 1);
    EXPECT_TRUE(current[0].endsWith("next"));
}

// A hand-edited count moves only the files that exist, and leaves files of other spellings or
// numbers past the count alone.
TEST_F(LogFileTest, RolloverWithAHugeFileCountShiftsTheExistingFiles)
{
    // With count 2000000: .1 becomes .2, .2 becomes .3, and .1999999 becomes .2000000. The old
    // .2000000 is dropped. ".01" and ".2000001" are not in the numbered range and stay as they
    // are.
    const QString file = Path("trace.log");
    const struct {
        const char* suffix;
        const char* text;
    } before[] = {
        {".1.log", "one"},
        {".2.log", "two"},
        {".1999999.log", "almost last"},
        {".2000000.log", "last"},
        {".01.log", "not numbered"},
        {".2000001.log", "past the count"},
    };
    for (const auto& b : before)
        WriteFile(file + b.suffix, b.text);
    FLog.SetFileName(file);
    FLog.SetMaxFileSize(1);
    FLog.SetMaxFileCount(2000000);
    FLog.SetEnabled(true);
    FLog.Info(QString(1048576, u'x'));

    const struct {
        const char* suffix;
        const char* text;
    } after[] = {
        {".2.log", "one"},
        {".3.log", "two"},
        {".2000000.log", "almost last"},
        {".01.log", "not numbered"},
        {".2000001.log", "past the count"},
    };
    for (const auto& a : after)
        EXPECT_EQ(ReadAll(file + a.suffix), a.text) << a.suffix;
    EXPECT_FALSE(QFile::exists(file + ".1999999.log"));
    EXPECT_EQ(Lines(file + ".1.log").size(), 1);
    // Seven files means the current file plus the six above; no file was created for the unused
    // numbers up to the count.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 7)
        << QDir(FDir.path()).entryList(QDir::Files).join(' ').toStdString();
}

TEST_F(LogFileTest, WithoutFileCountTheFileGrowsPastItsLimit)
{
    const QString file = Path("grow.log");
    // MaxFileCount is left unset here, so the file grows past the limit and no numbered file
    // appears.
    FLog.SetFileName(file);
    FLog.SetMaxFileSize(1);
    FLog.SetEnabled(true);
    FLog.Info(QString(1048576, u'x'));
    FLog.Info("next");
    EXPECT_EQ(Lines(file).size(), 2);
    EXPECT_FALSE(QFile::exists(file + ".1.log"));
}

TEST_F(LogFileTest, LinesFromManyThreadsNeverInterleave)
{
    const QString file = Path("mt.log");
    FLog.SetFileName(file);
    FLog.SetEnabled(true);
    std::vector<std::thread> threads;
    // Four threads write 200 lines each, each thread using its own letter from a to d, so there
    // are 800 lines in total.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i)
                FLog.Debug(QString(100, QChar(u'a' + t)));
        });
    for (auto& th : threads)
        th.join();
    const QStringList lines = Lines(file);
    ASSERT_EQ(lines.size(), 800);
    // The backreference \3 points past the two header captures to the letter, so a line matches
    // only if all 100 letters are the same.
    const QRegularExpression whole(HeaderPattern.pattern() + R"(\[DEBUG\] ([a-d])\3{99}$)");
    for (const QString& line : lines)
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
}

// TLogger writes through the process-wide writer, pointed at a temporary file here.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own file in its own temporary folder.
        GlobalLogger().SetFileName(FDir.filePath("logger.log"));
        GlobalLogger().SetEnabled(true);
    }
    void TearDown() override
    {
        // Turning the writer off and clearing its name keeps later users of GlobalLogger away from
        // the removed folder.
        GlobalLogger().SetEnabled(false);
        GlobalLogger().SetFileName("");
    }
    // Lines without their time and thread header.
    QStringList Written() const
    {
        QStringList result;
        for (const QString& line : Lines(FDir.filePath("logger.log")))
            result << line.mid(HeaderPattern.match(line).capturedLength());
        return result;
    }

    QTemporaryDir FDir;
};

TEST_F(LoggerTest, LinesStartWithTheLoggerName)
{
    TLogger log("Port1");
    const std::runtime_error e("нет ответа");
    log.Info("открыт");
    log.Error("сбой");
    log.Error("сбой", &e);
    log.WriteMethodName("Connect");
    log.WriteMethodValue("Timeout", 100);
    log.WriteMethodValue("Opened", true);
    log.WriteSeparator();
    TLogger("").Debug("x");
    // The name follows the tag, an exception's message goes in parentheses, a bool prints as True,
    // and the separator is 60 dashes at INFO level. An empty name leaves two spaces before the
    // text.
    const QStringList expected = {
        "[ INFO] Port1 открыт",
        "[ERROR] Port1 сбой",
        "[ERROR] Port1 сбой (нет ответа)",
        "[DEBUG] Port1 Connect",
        "[DEBUG] Port1 Timeout: 100",
        "[DEBUG] Port1 Opened: True",
        "[ INFO] Port1 " + QString(60, u'-'),
        "[DEBUG]  x",
    };
    EXPECT_EQ(Written(), expected);
}

TEST_F(LoggerTest, HexDumpWritesTwentyBytesALine)
{
    TLogger log("L");
    QByteArray data;
    // The byte values run C0 to CF and repeat, 41 bytes in all.
    for (int i = 0; i < 41; ++i)
        data.append(char(0xC0 + i % 16));
    // Forty bytes make exactly two rows; the second row starts at byte 20, and 20 % 16 = 4 gives
    // C4. The 41st byte gets a row of its own, and empty Tx data writes the arrow alone.
    log.WriteRxData(data.left(40));
    log.WriteRxData(data);
    log.WriteTxData({});
    const QString row = "<- C0 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF C0 C1 C2 C3";
    const QStringList expected = {
        "[DEBUG] L " + row,
        "[DEBUG] L <- C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF C0 C1 C2 C3 C4 C5 C6 C7",
        "[DEBUG] L " + row,
        "[DEBUG] L <- C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF C0 C1 C2 C3 C4 C5 C6 C7",
        "[DEBUG] L <- C8",
        "[DEBUG] L -> ",
    };
    EXPECT_EQ(Written(), expected);
}

} // namespace
