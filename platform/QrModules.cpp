/*
 * Encodes bytes into a QR module grid through libqrencode, loaded at the first call; the library's
 * code is freed by the unique_ptr's deleter after its bytes are copied.
 */
#include "platform/QrModules.h"

#include "platform/LibraryAtFirstUse.h"

#include <algorithm>
#include <memory>
#include <qrencode.h>

namespace platform {

namespace {

// libqrencode is loaded when the first code is drawn, not at every start of a program.
struct TQrencode {
    KKT_LIBRARY_FUNCTION(KKT_QRENCODE_SONAME, QRcode_encodeData)
    KKT_LIBRARY_FUNCTION(KKT_QRENCODE_SONAME, QRcode_free)
};

} // namespace

TQrModules QrModules(const QByteArray& data, int version, int level)
{
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    const TQrencode& qrencode = LibraryFunctions<TQrencode>();
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        qrencode.QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()),
            std::clamp(version, 0, 40), levels[std::clamp(level, 0, 3)]),
        qrencode.QRcode_free);
    if (!code)
        return {};
    TQrModules modules;
    modules.Side = code->width;
    modules.Dark.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < modules.Dark.size(); ++i)
        modules.Dark[i] = char(code->data[i] & 1);
    return modules;
}

} // namespace platform
