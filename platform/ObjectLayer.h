#pragma once
// The small object layer that stands in for COM automation: objects called by DISPID with
// variant arguments, and a class registry that creates them from a class id.
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <stdexcept>

namespace platform {

enum class DispatchKind : quint8 { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// Status values of a failed dispatch; the TCP data-block protocol sends them as they are.
enum class DispatchStatus : int {
    UnknownClass = -101,
    UnknownObject = -102,
    UnknownMember = -103,
    BadArguments = -104,
    MemberFailed = -105,
};

class EDispatchError : public std::runtime_error {
public:
    EDispatchError(DispatchStatus status, const QString& message)
        : std::runtime_error(message.toStdString()),
          FStatus(status)
    {}
    DispatchStatus Status() const { return FStatus; }
    QString Message() const { return QString::fromStdString(what()); }

private:
    DispatchStatus FStatus;
};

// An automation object. Out arguments are written back into args in place.
class IDispatchObject {
public:
    virtual ~IDispatchObject() = default;
    // DISPID of a member, names compared without regard to case; -1 when there is none.
    virtual int GetIDOfName(const QString& name) const = 0;
    // Raises EDispatchError for an unknown member, wrong arguments or a member that failed.
    virtual QVariant Invoke(int dispid, DispatchKind kind, QVariantList& args) = 0;
};

using ClassFactory = std::function<std::shared_ptr<IDispatchObject>()>;

// Class id -> factory, one registry per process. Safe to use from several threads.
class ClassRegistry {
public:
    static ClassRegistry& Instance();

    void Register(const QUuid& classId, const QString& className, ClassFactory factory);
    void Unregister(const QUuid& classId);
    bool IsRegistered(const QUuid& classId) const;
    QString ClassName(const QUuid& classId) const;
    // Raises EDispatchError(UnknownClass) when no factory is registered; a factory's own
    // exception reaches the caller unchanged.
    std::shared_ptr<IDispatchObject> Create(const QUuid& classId) const;

private:
    ClassRegistry() = default;
    struct Entry {
        QString name;
        ClassFactory factory;
    };
    mutable std::mutex FLock;
    std::map<QUuid, Entry> FEntries;
};

} // namespace platform
