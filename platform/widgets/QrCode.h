#pragma once
// The QR encoder: a code as a picture of one pixel per module, black on white.
#include <QByteArray>
#include <QImage>

namespace platform {

// version 0 picks the smallest that holds the data; level 0 to 3 is L, M, Q, H. A null picture
// when the data does not fit.
QImage QrCodeImage(const QByteArray& data, int quietModules, int version = 0, int level = 0);

} // namespace platform
