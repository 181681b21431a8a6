/*
 * Reports the build's version numbers from the project's version macros, the running file's path
 * and its pointer width.
 */
#include "common/VersionInfo.h"

#include "Version.h"

#include <QFileInfo>

TFileVersion GetFileVersionInfo()
{
    TFileVersion v;
    v.Major = KKT_VERSION_MAJOR;
    v.Minor = KKT_VERSION_MINOR;
    v.Release = KKT_VERSION_PATCH;
    // A build text that is not a number gives 0.
    v.Build = static_cast<quint16>(QString(KKT_VERSION_BUILD_TEXT).toUInt());
    return v;
}

QString FileVersionText(const TFileVersion& version)
{
    return QString::asprintf("%d.%d.%d.%d", version.Major, version.Minor, version.Release, version.Build);
}

QString GetFileVersionInfoStr() { return FileVersionText(GetFileVersionInfo()); }

// Resolves the Linux /proc/self/exe link to the program file.
QString GetModFileName() { return QFileInfo("/proc/self/exe").symLinkTarget(); }

QString BitnessText() { return QStringLiteral(" (%1-bit)").arg(QT_POINTER_SIZE * 8); }
