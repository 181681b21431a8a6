#pragma once
// The objects of one connection and the execution of its call blocks: CREATE by class id,
// INVOKE by DISPID, RELEASE, GETID and PING. Whatever the connection still holds is released,
// newest first, when the interpreter goes.
#include "platform/ObjectLayer.h"
#include <QByteArray>
#include <map>
#include <memory>

namespace server {

namespace datablock {
class TReader;
}

// Objects one connection may hold at once; a CREATE beyond it fails and creates nothing.
inline constexpr size_t MaxObjectsPerConnection = 64;

class TDataBlockInterpreter {
public:
    ~TDataBlockInterpreter() { ReleaseAll(); }

    // The result payload of a call; raises EMalformed.
    QByteArray Execute(quint8 op, const QByteArray& payload);
    // Newest first, as the client's own releases would go.
    void ReleaseAll();
    // Whether a server object of the connection holds a port lock or has opened a port.
    bool HoldsPort() const;

private:
    std::shared_ptr<platform::IDispatchObject> Find(quint32 handle) const;
    QByteArray Create(const QUuid& classId);
    QByteArray Invoke(datablock::TReader& r);
    QByteArray GetID(datablock::TReader& r);

    std::map<quint32, std::shared_ptr<platform::IDispatchObject>> FObjects;
    quint32 FLastHandle = 0;
};

} // namespace server
