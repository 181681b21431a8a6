#include "emulator/model/StoreJournal.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emulator {

namespace {

// The record's text for a file: its device and inode.
QByteArray FileIdentity(const struct stat& file)
{
    return QByteArray::number(quint64(file.st_dev)) + ' ' + QByteArray::number(quint64(file.st_ino)) + '\n';
}

QString SystemReason(const char* what) { return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))); }

} // namespace

bool ClaimStoreJournal(const QString& path, QString& error)
{
    const QByteArray store = QFile::encodeName(path);
    struct stat file {};
    if (::stat(store.constData(), &file) != 0)
        return true; // nothing to claim: the opening names what is missing
    const QByteArray identity = FileIdentity(file);
    const int record = ::open((store + "-owner").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (record < 0) {
        // A folder that takes no new file: the journal is as the last program that could left it.
        if (errno == EACCES || errno == EROFS)
            return true;
        error = SystemReason("cannot open the journal's record");
        return false;
    }
    // One program at a time looks and removes, so that none removes the journal of a file another
    // program has just claimed.
    ::flock(record, LOCK_EX);
    char text[64] = {};
    const ssize_t read = ::pread(record, text, sizeof text - 1, 0);
    const QByteArray owner(text, read > 0 ? int(read) : 0);
    bool claimed = true;
    if (owner != identity) {
        if (!owner.isEmpty())
            for (const char* suffix : {"-wal", "-shm"})
                if (::unlink((store + suffix).constData()) != 0 && errno != ENOENT) {
                    error = SystemReason("cannot remove the journal of the file the store replaced");
                    claimed = false;
                }
        if (claimed
            && (::ftruncate(record, 0) != 0
                || ::pwrite(record, identity.constData(), size_t(identity.size()), 0) != identity.size())) {
            error = SystemReason("cannot write the journal's record");
            claimed = false;
        }
    }
    ::flock(record, LOCK_UN);
    ::close(record);
    return claimed;
}

} // namespace emulator
