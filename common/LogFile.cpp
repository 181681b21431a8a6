/*
 * Writes log lines to one file through a POSIX descriptor that stays open between calls, under one
 * mutex. Each Write formats a header and opens the file on first need, then appends the line. Past
 * the size limit it rolls over: numbered copies move up one, the one at the count is deleted, and
 * a fresh file is opened. Changing the enabled state or the file name closes the descriptor, so
 * the next line opens the file under the new settings.
 */
#include "common/LogFile.h"

#include "common/StringUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 BytesPerMiB = 1048576;

QByteArray Native(const QString& path) { return path.toLocal8Bit(); }

QString NumberedName(const QString& fileName, int n) { return fileName + '.' + QString::number(n) + ".log"; }

// The numbers 1..maxCount of the numbered files beside fileName, highest first.
std::vector<int> ExistingNumbers(const QString& fileName, int maxCount)
{
    const QFileInfo info(fileName);
    const QString prefix = info.fileName() + '.';
    const QString suffix = QStringLiteral(".log");
    std::vector<int> numbers;
    // Hidden and system entries are listed too, so numbered copies of a log whose name starts with
    // a dot are still found.
    const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        bool ok = false;
        const int n = digits.toInt(&ok);
        // Only the spelling the rollover itself writes: "01" or "+1" are someone else's files.
        if (ok && n >= 1 && n <= maxCount && digits == QString::number(n))
            numbers.push_back(n);
    }
    // Highest first, so moving n to n + 1 never lands on a file not yet moved.
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    return numbers;
}

} // namespace

TLogFile::TLogFile() = default;

TLogFile::~TLogFile()
{
    std::lock_guard guard(FLock);
    CloseFile();
}

bool TLogFile::Enabled() const { return FEnabled; }

void TLogFile::SetEnabled(bool value)
{
    std::lock_guard guard(FLock);
    if (value != FEnabled) {
        CloseFile();
        FEnabled = value;
    }
}

QString TLogFile::FileName() const
{
    std::lock_guard guard(FLock);
    return FFileName;
}

void TLogFile::SetFileName(const QString& value)
{
    std::lock_guard guard(FLock);
    if (value != FFileName) {
        CloseFile();
        FFileName = value;
    }
}

int TLogFile::MaxFileSize() const
{
    std::lock_guard guard(FLock);
    return FMaxFileSize;
}

void TLogFile::SetMaxFileSize(int value)
{
    std::lock_guard guard(FLock);
    FMaxFileSize = value;
}

int TLogFile::MaxFileCount() const
{
    std::lock_guard guard(FLock);
    return FMaxFileCount;
}

void TLogFile::SetMaxFileCount(int value)
{
    std::lock_guard guard(FLock);
    FMaxFileCount = value;
}

void TLogFile::Trace(const QString& data) { Write("[TRACE] ", data); }
void TLogFile::Info(const QString& data) { Write("[ INFO] ", data); }
void TLogFile::Error(const QString& data) { Write("[ERROR] ", data); }
void TLogFile::Debug(const QString& data) { Write("[DEBUG] ", data); }

void TLogFile::Error(const QString& data, const std::exception& e) { Error(data + ' ' + QString::fromUtf8(e.what())); }

// The clock is read once, so a line written at midnight carries one moment.
QString TLogFile::LineHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The kernel's thread id, printed as eight digits after the day.month.year
    // hour:minute:second.millisecond stamp.
    const auto tid = static_cast<long>(::syscall(SYS_gettid));
    return QString::asprintf("[%.2d.%.2d.%.4d %.2d:%.2d:%.2d.%.3d] [%.8ld] ", d.day(), d.month(), d.year(), t.hour(),
        t.minute(), t.second(), t.msec(), tid);
}

void TLogFile::Write(const char* level, const QString& data)
{
    std::lock_guard guard(FLock);
    if (!FEnabled)
        return;
    // The line is encoded before the file is opened; when the file cannot be opened, the line is
    // dropped without an error.
    const QByteArray line = EncodeCP1251(LineHeader() + QLatin1String(level) + data + "\r\n");
    if (!OpenFile())
        return;
    qsizetype done = 0;
    // write may store fewer bytes than asked, so the loop continues from where it stopped, and an
    // error or a zero result ends it.
    while (done < line.size()) {
        const ssize_t n = ::write(FHandle, line.constData() + done, line.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    struct stat st {};
    // The size is checked after the line is written, so the file passes the limit by up to one
    // line before rolling over. A limit of 10 means 10485760 bytes, computed in 64 bits.
    if (FMaxFileSize > 0 && ::fstat(FHandle, &st) == 0 && st.st_size > FMaxFileSize * BytesPerMiB)
        RollOver();
}

// Device traffic can carry passwords, so a new log is readable by its owner only.
bool TLogFile::OpenFile()
{
    if (FHandle >= 0)
        return true;
    if (FFileName.isEmpty())
        return false;
    const QString folder = QFileInfo(FFileName).absolutePath();
    ::mkdir(Native(folder).constData(), 0700);
    // O_APPEND puts each write at the current end, and mode 0600 applies only when the file is
    // created.
    FHandle = ::open(Native(FFileName).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return FHandle >= 0;
}

void TLogFile::CloseFile()
{
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
}

// Only the numbered files that exist are moved: the count is a setting that can be huge, and the
// log lock is held meanwhile.
void TLogFile::RollOver()
{
    // With no count the file keeps growing, and every later line checks the size again.
    if (FMaxFileCount <= 0)
        return;
    for (int n : ExistingNumbers(FFileName, FMaxFileCount)) {
        const QByteArray from = Native(NumberedName(FFileName, n));
        // With a count of 3 and files 1 to 3, file 3 is deleted, 2 becomes 3 and 1 becomes 2, then
        // the log becomes 1.
        if (n == FMaxFileCount)
            ::unlink(from.constData());
        else
            ::rename(from.constData(), Native(NumberedName(FFileName, n + 1)).constData());
    }
    // The descriptor is closed before the rename, so the reopen below creates a new empty file
    // under the log's name.
    CloseFile();
    ::rename(Native(FFileName).constData(), Native(NumberedName(FFileName, 1)).constData());
    OpenFile();
}

TLogFile& GlobalLogger()
{
    // A function-local static is created once, even when several threads make the first call
    // together.
    static TLogFile logger;
    return logger;
}
