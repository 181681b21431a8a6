/*
 * Keeps the process's one map from class id to name and factory, every member taking the same
 * mutex; Create finds the factory under the lock and calls it after releasing it.
 */
#include "platform/ObjectLayer.h"

namespace platform {

ClassRegistry& ClassRegistry::Instance()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Register(const QUuid& classId, const QString& className, ClassFactory factory)
{
    std::lock_guard guard(FLock);
    // Registering an id again replaces its name and factory.
    FEntries[classId] = Entry{className, std::move(factory)};
}

void ClassRegistry::Unregister(const QUuid& classId)
{
    std::lock_guard guard(FLock);
    FEntries.erase(classId);
}

bool ClassRegistry::IsRegistered(const QUuid& classId) const
{
    std::lock_guard guard(FLock);
    return FEntries.count(classId) != 0;
}

QString ClassRegistry::ClassName(const QUuid& classId) const
{
    std::lock_guard guard(FLock);
    auto it = FEntries.find(classId);
    // An unknown id gives an empty name.
    return it == FEntries.end() ? QString() : it->second.name;
}

std::shared_ptr<IDispatchObject> ClassRegistry::Create(const QUuid& classId) const
{
    ClassFactory factory;
    {
        std::lock_guard guard(FLock);
        auto it = FEntries.find(classId);
        if (it == FEntries.end())
            throw EDispatchError(
                DispatchStatus::UnknownClass, QStringLiteral("Класс не зарегистрирован: %1").arg(classId.toString()));
        // Copied, so that an Unregister running meanwhile does not destroy the factory about to be
        // called.
        factory = it->second.factory;
    }
    // Outside the lock: a factory may itself look up other classes.
    return factory();
}

} // namespace platform
