/*
 * Names each connection that opens a document with a string "pid:start time:counter" and tells
 * whether such a name still belongs to a living connection. Names made here are kept in a
 * process-wide set, guarded by one mutex, from NewDocumentHolder until ReleaseDocumentHolder.
 * DocumentHolderAlive checks a name of this process against that set. It checks a name of another
 * process only by whether that process still runs with the same start time.
 */
#include "emulator/model/DocumentHolder.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <atomic>
#include <mutex>
#include <unistd.h>

namespace emulator {

namespace {

std::mutex& LiveLock()
{
    static std::mutex lock;
    return lock;
}

QSet<QByteArray>& Live()
{
    static QSet<QByteArray> live;
    return live;
}

// The process's start time from /proc (empty when it has ended): a pid the system gave again to
// another process starts at another time.
QByteArray StartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // After the command name in parentheses: state (field 3) ... start time (field 22).
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // The text after ") " begins at field 3, so field 22 is index 19; a zombie or dead state
    // counts as ended.
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return {};
    return fields[19];
}

QByteArray ProcessName()
{
    // Made once per process; it is the first two parts of every holder this process hands out.
    static const QByteArray name = QByteArray::number(qint64(::getpid())) + ':' + StartTime(::getpid());
    return name;
}

} // namespace

QByteArray NewDocumentHolder()
{
    static std::atomic<qint64> next{1};
    const QByteArray holder = ProcessName() + ':' + QByteArray::number(next++);
    std::lock_guard guard(LiveLock());
    Live().insert(holder);
    return holder;
}

void ReleaseDocumentHolder(const QByteArray& holder)
{
    std::lock_guard guard(LiveLock());
    Live().remove(holder);
}

bool DocumentHolderWellFormed(const QByteArray& holder)
{
    const QList<QByteArray> parts = holder.split(':');
    if (parts.size() != 3)
        return false;
    for (const QByteArray& part : parts) {
        bool number = false;
        if (part.isEmpty() || part.size() > 20 || part.toULongLong(&number) == 0 || !number)
            return false;
    }
    return true;
}

bool DocumentHolderAlive(const QByteArray& holder)
{
    const QList<QByteArray> parts = holder.split(':');
    if (parts.size() != 3)
        return false;
    if (parts[0] + ':' + parts[1] == ProcessName()) {
        std::lock_guard guard(LiveLock());
        return Live().contains(holder);
    }
    const QByteArray started = StartTime(parts[0].toLongLong());
    return !started.isEmpty() && started == parts[1];
}

} // namespace emulator
