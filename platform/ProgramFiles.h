#pragma once
// The programs' own files (the network module, the translation catalogs): in the build folder
// they lie beside the programs, once installed at their places below the install prefix. Both
// are found from the program's folder, so that the programs work from any prefix.
#include <QStringList>

namespace platform {

// The places of one file, in the order to try: besideProgram in programDir, then belowPrefix
// (a path below the install prefix) from the prefix the install rules put programDir under.
QStringList ProgramFilePlaces(const QString& programDir, const QString& besideProgram, const QString& belowPrefix);

// The places of the network module and of the catalogs' folder for a program in programDir.
QStringList NetworkModulePlaces(const QString& programDir);
QStringList CatalogFolderPlaces(const QString& programDir);

} // namespace platform
