#pragma once
// An icon drawn from picture files, one for each size it comes in, none of them read before a
// window system asks for that size: a program sets its icon at start, where reading every size
// would cost more than the rest of its window.
#include <QIcon>
#include <QList>
#include <QString>

// The icon of the PNG files in folder named by the sides given, each file the square picture of
// that side ("16.png", "256.png"); a null icon when there is no such folder. The files are not
// looked for before they are drawn: even asking whether they are there costs more than the rest.
QIcon PictureFilesIcon(const QString& folder, const QList<int>& sides);
