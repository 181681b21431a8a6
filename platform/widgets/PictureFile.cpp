#include "platform/widgets/PictureFile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// The file size a bitmap's header asks for (data offset plus the pixel rows); 0 when the file is
// no bitmap or its rows are compressed to an unknown size.
qint64 BitmapSize(const QByteArray& head)
{
    if (head.size() < 26 || !head.startsWith("BM"))
        return 0;
    const auto u16 = [&head](int at) { return qint64(qFromLittleEndian<quint16>(head.constData() + at)); };
    const auto u32 = [&head](int at) { return qint64(qFromLittleEndian<quint32>(head.constData() + at)); };
    const qint64 offset = u32(10);
    const qint64 infoSize = u32(14);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (infoSize == 12) {
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else if (infoSize >= 40 && head.size() >= 38) {
        width = std::abs(qint64(qFromLittleEndian<qint32>(head.constData() + 18)));
        height = std::abs(qint64(qFromLittleEndian<qint32>(head.constData() + 22)));
        bits = u16(28);
        compression = u32(30);
        // Run-length rows have the size the header gives, when it gives one.
        if (compression == 1 || compression == 2)
            return u32(34) ? offset + u32(34) : 0;
    } else {
        return 0;
    }
    if (compression != 0 && compression != 3 && compression != 6)
        return 0;
    // Below 2^31 each, width and bits make a stride below 2^47; a stride by a height past what
    // any file holds asks for more than any file has.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    if (stride > 0 && height > (std::numeric_limits<qint64>::max() - offset) / stride)
        return std::numeric_limits<qint64>::max();
    return offset + stride * height;
}

} // namespace

QImage ReadWholePicture(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() < BitmapSize(file.peek(54)))
        return {};
    return QImageReader(&file).read();
}

} // namespace platform
