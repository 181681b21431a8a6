#include "platform/widgets/QrCode.h"

#include <algorithm>
#include <memory>
#include <qrencode.h>

namespace platform {

QImage QrCodeImage(const QByteArray& data, int quietModules, int version, int level)
{
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                          std::clamp(version, 0, 40), levels[std::clamp(level, 0, 3)]),
        QRcode_free);
    if (!code)
        return {};
    const int side = code->width + 2 * quietModules;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quietModules, y + quietModules, qRgb(0, 0, 0));
    return image;
}

} // namespace platform
