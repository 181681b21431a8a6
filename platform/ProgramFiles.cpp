/*
 * Builds the two candidate places of each program file from the program's folder: the name beside
 * the program, then the installed path, cleaned.
 */
#include "platform/ProgramFiles.h"

#include <QDir>

namespace platform {

namespace {

QStringList ProgramFilePlaces(const QString& programDir, const QString& besideProgram, const QString& installed)
{
    const QDir dir(programDir);
    // A relative path is joined to programDir; an absolute one is kept as it is.
    return {dir.filePath(besideProgram), QDir::cleanPath(dir.filePath(installed))};
}

} // namespace

QStringList NetworkModulePlaces(const QString& programDir)
{
    return ProgramFilePlaces(
        programDir, QStringLiteral(KKT_NETWORK_MODULE), QStringLiteral(KKT_INSTALLED_NETWORK_MODULE));
}

QStringList CatalogFolderPlaces(const QString& programDir)
{
    return ProgramFilePlaces(programDir, QStringLiteral("locale"), QStringLiteral(KKT_INSTALLED_CATALOGS));
}

} // namespace platform
