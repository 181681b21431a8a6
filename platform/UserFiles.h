#pragma once
// Where the programs keep per-user files, and how they write them: settings and device state may
// hold passwords, so folders we create are 0700 and files are 0600, replaced atomically.
#include <QByteArray>
#include <QString>

namespace platform {

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
QString ConfigHome();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
QString DataHome();

// Creates every missing folder of dir with mode 0700; false when one cannot be created.
bool MakePrivateDirs(const QString& dir);

// Writes data to a temporary file next to path (mode 0600) and renames it over path, so readers
// see the old or the new contents, never a part. Missing folders are created by MakePrivateDirs.
// With flush, the data reaches the disk before the rename, so a power cut leaves the old or the
// new file; without it the write is much faster but the file system decides. On failure returns
// false and, when error is given, sets it to the system's reason.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr, bool flush = true);

} // namespace platform
