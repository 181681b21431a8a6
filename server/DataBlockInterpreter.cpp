/*
 * Decodes one call payload by op code and returns a result payload: a zero status followed by the
 * op's data, or a non-zero status and message built by Failure. Live objects sit in an ordered map
 * keyed by handles from a counter that only grows, so the map's last entry is always the newest.
 * Reader errors (short payload, trailing bytes, unknown tag or op) leave Execute as EMalformed.
 * Errors thrown while creating or invoking an object are returned as Failure payloads instead.
 */
#include "server/DataBlockInterpreter.h"
#include "server/DataBlockWire.h"
#include "server/oleMain.h"
#include "common/LangUtils.h"
#include <QUuid>
#include <vector>

namespace server {

using namespace datablock;
using platform::DispatchStatus;
using platform::EDispatchError;

namespace {

QByteArray Failure(DispatchStatus status, const QString& message) { return datablock::Failure(int(status), message); }

// Callers append their own results after the zero status this writer already holds.
TWriter Success()
{
    TWriter w;
    w.I32(0);
    return w;
}

QByteArray UnknownObject(quint32 handle)
{
    return Failure(DispatchStatus::UnknownObject, QStringLiteral("Неизвестный объект: %1").arg(handle));
}

} // namespace

QByteArray TDataBlockInterpreter::Execute(quint8 op, const QByteArray& payload)
{
    TReader r(payload);
    switch (op) {
    case opCreate: {
        const QByteArray id = r.Bytes(16);
        r.ExpectEnd();
        return Create(QUuid::fromRfc4122(id));
    }
    case opInvoke:
        return Invoke(r);
    case opRelease: {
        const quint32 handle = r.U32();
        r.ExpectEnd();
        // erase returns how many entries it removed, so zero means the connection never held this
        // handle; removing the entry drops the map's shared_ptr to the object.
        if (FObjects.erase(handle) == 0)
            return UnknownObject(handle);
        return Success().Data();
    }
    case opGetID:
        return GetID(r);
    case opPing:
        r.ExpectEnd();
        return Success().Data();
    default:
        throw EMalformed();
    }
}

bool TDataBlockInterpreter::HoldsPort() const
{
    // Objects that are not THubrik are skipped; the first one that reports holding a port ends the
    // scan.
    for (const auto& [handle, object] : FObjects)
        if (const auto* client = dynamic_cast<const THubrik*>(object.get()); client && client->HoldsPort())
            return true;
    return false;
}

void TDataBlockInterpreter::ReleaseAll()
{
    // Because handles only grow, the last map entry is the newest, so objects are dropped in
    // reverse order of creation.
    while (!FObjects.empty())
        FObjects.erase(std::prev(FObjects.end()));
}

std::shared_ptr<platform::IDispatchObject> TDataBlockInterpreter::Find(quint32 handle) const
{
    auto it = FObjects.find(handle);
    return it == FObjects.end() ? nullptr : it->second;
}

QByteArray TDataBlockInterpreter::Create(const QUuid& classId)
{
    // The limit is checked before creating anything, so a refused CREATE makes no object and uses
    // no handle.
    if (FObjects.size() >= MaxObjectsPerConnection)
        return Failure(DispatchStatus::MemberFailed,
            GetRes("Соединение держит больше объектов, чем можно: %1").arg(MaxObjectsPerConnection));
    std::shared_ptr<platform::IDispatchObject> object;
    try {
        object = platform::ClassRegistry::Instance().Create(classId);
    } catch (const EDispatchError& e) {
        return Failure(e.Status(), e.Message());
    } catch (const std::exception& e) {
        return Failure(DispatchStatus::MemberFailed, QString::fromUtf8(e.what()));
    }
    // The handle is taken only after a successful create; the pre-increment makes the first handle
    // 1.
    const quint32 handle = ++FLastHandle;
    FObjects.emplace(handle, std::move(object));
    TWriter w = Success();
    w.U32(handle);
    return w.Data();
}

QByteArray TDataBlockInterpreter::GetID(TReader& r)
{
    const quint32 handle = r.U32();
    bool byRef = false;
    const QVariant name = r.Value(&byRef);
    r.ExpectEnd();
    auto object = Find(handle);
    if (!object)
        return UnknownObject(handle);
    if (name.typeId() != QMetaType::QString)
        return Failure(DispatchStatus::BadArguments, QStringLiteral("Ожидалось имя члена"));
    const int dispid = object->GetIDOfName(name.toString());
    // -1 is the object's answer for a name it does not know.
    if (dispid == -1)
        return Failure(DispatchStatus::UnknownMember, QStringLiteral("Неизвестный член: %1").arg(name.toString()));
    TWriter w = Success();
    w.I32(dispid);
    return w.Data();
}

QByteArray TDataBlockInterpreter::Invoke(TReader& r)
{
    const quint32 handle = r.U32();
    const qint32 dispid = r.I32();
    const quint8 kind = r.U8();
    const quint8 count = r.U8();
    QVariantList args;
    args.reserve(count);
    std::vector<quint8> outIndices;
    // Every argument is parsed and the end is checked before the object is looked up, so a
    // malformed block raises EMalformed even for an unknown handle. The count is one byte, so
    // there are at most 255 arguments.
    for (quint8 i = 0; i < count; ++i) {
        bool byRef = false;
        args.append(r.Value(&byRef));
        if (byRef)
            outIndices.push_back(i);
    }
    r.ExpectEnd();

    auto object = Find(handle);
    if (!object)
        return UnknownObject(handle);
    if (kind != quint8(platform::DispatchKind::Method) && kind != quint8(platform::DispatchKind::PropertyGet)
        && kind != quint8(platform::DispatchKind::PropertyPut))
        return Failure(DispatchStatus::UnknownMember, QStringLiteral("Неизвестный вид члена: %1").arg(kind));
    QVariant result;
    try {
        result = object->Invoke(dispid, platform::DispatchKind(kind), args);
    } catch (const EDispatchError& e) {
        return Failure(e.Status(), e.Message());
    } catch (const std::exception& e) {
        return Failure(DispatchStatus::MemberFailed, QString::fromUtf8(e.what()));
    }
    // The result is laid out as: status 0, result value, number of by-reference arguments, then
    // each index followed by its value after the call. For example, args (5, ref "a") give
    // outIndices {1}, which writes the result, U8 1, U8 1 and the value of args[1]. Once a value
    // fails to encode, the && skips writing the rest, and the whole payload becomes a failure.
    TWriter w = Success();
    bool encoded = w.Value(result);
    w.U8(quint8(outIndices.size()));
    for (quint8 index : outIndices) {
        w.U8(index);
        encoded = encoded && index < args.size() && w.Value(args[index]);
    }
    if (!encoded)
        return Failure(DispatchStatus::MemberFailed, QStringLiteral("Значение нельзя передать"));
    return w.Data();
}

} // namespace server
