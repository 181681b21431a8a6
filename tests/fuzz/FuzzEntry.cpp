/*
 * Keeps the table of listed entries and prepares the process a fuzz target runs in. List fills the
 * table from static initializers through Entries; PrepareProcess, run before each input, does its
 * setup only once; FileOf writes input bytes into the same temporary folder that PrepareProcess
 * points the XDG folders at.
 */
#include "FuzzEntry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {

std::map<QString, TEntry>& Entries()
{
    // A function-local static, so the map is built on first use by whichever listing runs first,
    // whatever order other files' statics start in.
    static std::map<QString, TEntry> entries;
    return entries;
}

bool List(const char* family, TEntry entry)
{
    // A second listing under the same family replaces the first; the true result only gives the
    // listing macro a static to initialize.
    Entries()[QString::fromLatin1(family)] = entry;
    return true;
}

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

void PrepareProcess()
{
    // The lambda runs once per process, on the first call; later calls only read the flag.
    [[maybe_unused]] static const bool prepared = [] {
        const QString home = Folder().path();
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (home + "/runtime").toUtf8());
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // Never deleted: at exit Qt's own globals may be gone before it.
        new QCoreApplication(argc, argv);
        return true;
    }();
}

QString FileOf(const QByteArray& bytes, const QString& suffix)
{
    const QString path = Folder().filePath(QStringLiteral("input") + suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace fuzz
