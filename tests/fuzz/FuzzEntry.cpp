#include "FuzzEntry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace fuzz {

std::map<QString, TEntry>& Entries()
{
    static std::map<QString, TEntry> entries;
    return entries;
}

bool List(const char* family, TEntry entry)
{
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
    static std::unique_ptr<QCoreApplication> app;
    if (app)
        return;
    const QString home = Folder().path();
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home + "/runtime").toUtf8());
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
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
