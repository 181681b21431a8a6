#pragma once
// The programs' own files (the network module, the translation catalogs): in the build folder
// they lie beside the programs, once installed at their places below the install prefix. Both
// are found from the program's folder, so that the programs work from any prefix.
#include <QStringList>

namespace platform {

// The places of the network module and of the catalogs' folder for a program in programDir, in the
// order to try: beside the program, then where the install rules put them, reached from the
// programs' install folder.
QStringList NetworkModulePlaces(const QString& programDir);
QStringList CatalogFolderPlaces(const QString& programDir);

} // namespace platform
