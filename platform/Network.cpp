/*
 * Finds and loads the network module once per process, taking the first of its places that exists
 * and returning the object its exported function gives.
 */
#include "platform/Network.h"

#include "platform/LibraryAtFirstUse.h"
#include "platform/ProgramFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

INetwork& Network()
{
    static INetwork& network = [] () -> INetwork& {
        const QStringList places = NetworkModulePlaces(QCoreApplication::applicationDirPath());
        // With no place existing, the first is still tried, so the load error names it.
        QString module = places.first();
        for (const QString& place : places)
            if (QFileInfo::exists(place)) {
                module = place;
                break;
            }
        const QByteArray path = QFile::encodeName(module);
        return *LibraryFunction<decltype(KktNetworkModule)>(path.constData(), "KktNetworkModule")();
    }();
    return network;
}

} // namespace platform
