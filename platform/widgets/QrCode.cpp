/*
 * Draws the module grid from QrModules into an RGB image at one pixel per module, dark modules
 * black on a white field with a border of quietModules on each side.
 */
#include "platform/widgets/QrCode.h"

#include "platform/QrModules.h"

namespace platform {

QImage QrCodeImage(const QByteArray& data, int quietModules, int version, int level)
{
    const TQrModules code = QrModules(data, version, level);
    // A side of 0 means the data did not fit.
    if (code.Side == 0)
        return {};
    const int side = code.Side + 2 * quietModules;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code.Side; ++y)
        for (int x = 0; x < code.Side; ++x)
            if (code.Dark[y * code.Side + x])
                image.setPixel(x + quietModules, y + quietModules, qRgb(0, 0, 0));
    return image;
}

} // namespace platform
