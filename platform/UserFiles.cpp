/*
 * Finds the XDG base folders and writes per-user files privately. MakePrivateDirs walks a path
 * from the root, creating each missing folder with mode 0700. WriteFileAtomic uses it for the
 * target's folder, writes into an mkstemp file beside the target, then renames that file over the
 * target.
 */
#include "platform/UserFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString XdgHome(const char* variable, const char* fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // An empty or relative value is not used; the folder under home takes its place.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + "/" + fallbackUnderHome);
}

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool WriteAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on after them, and it retries
        // when a signal interrupts the call.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

QString ConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

QString DataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }

bool MakePrivateDirs(const QString& dir)
{
    // A relative dir is made absolute against the current folder before the split, so the walk
    // always starts at the root. For example, "/a/b" creates or checks "/a" and then "/a/b".
    // Folders that already exist keep their mode.
    const QString clean = QDir::cleanPath(QDir::isAbsolutePath(dir) ? dir : QDir::current().absoluteFilePath(dir));
    const QStringList parts = clean.split('/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += "/" + part;
        const QByteArray native = QFile::encodeName(path);
        // An existing entry passes only when stat shows a folder; a file in the way fails the
        // whole call.
        if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
            struct stat st {};
            if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error, bool flush)
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!MakePrivateDirs(dir))
        return fail(QStringLiteral("cannot create folder %1: %2").arg(dir, SystemError(errno)));

    QByteArray temp = QFile::encodeName(dir + "/." + info.fileName() + ".XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(QStringLiteral("cannot create a file in %1: %2").arg(dir, SystemError(errno)));
    const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, data) && (!flush || ::fsync(fd) == 0);
    // errno is saved before close, which may overwrite it, so the reason reported is that of the
    // step that failed.
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.constData());
        return fail(QStringLiteral("cannot write %1: %2").arg(path, SystemError(written ? errno : writeErrno)));
    }
    // rename within one folder replaces the target in one step. On any failure the temporary file
    // is unlinked, so no stray file stays behind.
    if (::rename(temp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const int renameErrno = errno;
        ::unlink(temp.constData());
        return fail(QStringLiteral("cannot replace %1: %2").arg(path, SystemError(renameErrno)));
    }
    return true;
}

} // namespace platform
