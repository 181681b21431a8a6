#include "platform/ProgramFiles.h"

#include <QDir>

namespace platform {

QStringList ProgramFilePlaces(const QString& programDir, const QString& besideProgram, const QString& belowPrefix)
{
    const QDir dir(programDir);
    return {dir.filePath(besideProgram),
        QDir::cleanPath(dir.filePath(QStringLiteral(KKT_PREFIX_FROM_BINDIR "/") + belowPrefix))};
}

QStringList NetworkModulePlaces(const QString& programDir)
{
    return ProgramFilePlaces(
        programDir, QStringLiteral(KKT_NETWORK_MODULE), QStringLiteral(KKT_INSTALLED_NETWORK_MODULE));
}

QStringList CatalogFolderPlaces(const QString& programDir)
{
    return ProgramFilePlaces(programDir, QStringLiteral("locale"), QStringLiteral(KKT_INSTALLED_LOCALEDIR));
}

} // namespace platform
