#include "platform/Network.h"

#include "platform/LibraryAtFirstUse.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

INetwork& Network()
{
    static INetwork& network = [] () -> INetwork& {
        const QByteArray path
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KKT_NETWORK_MODULE)).toLocal8Bit();
        return *LibraryFunction<decltype(KktNetworkModule)>(path.constData(), "KktNetworkModule")();
    }();
    return network;
}

} // namespace platform
