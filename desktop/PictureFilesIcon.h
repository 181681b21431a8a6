#pragma once
// An icon drawn from picture files, one for each size it comes in, none of them read before a
// window system asks for that size: a program sets its icon at start, where reading every size
// would cost more than the rest of its window.
#include <QIcon>
#include <QString>

// The icon of the PNG files in folder, each named by the side of its square picture ("16.png",
// "256.png"); a null icon when the folder holds none.
QIcon PictureFilesIcon(const QString& folder);
