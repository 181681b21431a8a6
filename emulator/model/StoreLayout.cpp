#include "emulator/model/StoreLayout.h"

#include <QRegularExpression>
#include <cstring>

namespace emulator {

namespace {

struct TAddedMember {
    const char* Part;
    // The member's path, with any index of an array as "[]".
    const char* Member;
    // The first layout whose stores hold it.
    int Layout;
};

// A member added to a part of the store goes here, with the layout (TDeviceStore::Layout, raised
// by one with it) from which on every store holds it.
constexpr TAddedMember AddedMembers[] = {
    {"state", "config.firmwareVersion", 3},
    {"state", "fn.documentCount", 3},
    {"state", "fn.firstUnsent", 4},
    {"state", "fn.unsentInOrderFrom", 4},
    {"state", "fn.unsentLatestBefore", 4},
    {"state", "fn.registrations", 4},
};

} // namespace

bool AddedAfter(int storeLayout, const char* part, const QString& member)
{
    static const QRegularExpression index(QStringLiteral("\\[[0-9]+\\]"));
    const QString path = QString(member).replace(index, QStringLiteral("[]"));
    for (const TAddedMember& added : AddedMembers)
        if (storeLayout < added.Layout && std::strcmp(part, added.Part) == 0 && path == QLatin1String(added.Member))
            return true;
    return false;
}

} // namespace emulator
