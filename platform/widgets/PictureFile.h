#pragma once
// Picture files read whole. Qt's bitmap reader fills the rows a cut-off file lacks with whatever
// memory held, so a truncated file is told from the size its header announces.
#include <QImage>
#include <QString>

namespace platform {

// The picture in the file; a null image when Qt's reader fails or the file ends before the
// pixel rows its header announces.
QImage ReadWholePicture(const QString& fileName);

} // namespace platform
