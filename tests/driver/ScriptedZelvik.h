/*
 * Stands in for the driver control in tests. Generated overrides send every property read and
 * write to a map keyed by DispId, and every method to Call. Call logs the call with a copy of that
 * map, runs the action set by OnCall, then answers the next result queued by Script, or 0. The
 * answer is also written to the ResultCode property, so callers read it back as a real control
 * would set it. Tests seed values with Put, make getters fail with FailGet and inspect the log
 * afterwards.
 */
#pragma once
// A driver control for tests: properties kept by DISPID, method results scripted per method,
// and a log of every call with the properties it saw.
#include "driver/LumeqLib_TLB.h"

#include <QMap>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace driver::testing {

class TScriptedZelvik : public IZelvik50 {
public:
    // One logged call: the method's name as the tables spell it, and the property map as it stood
    // when the call began, before its action ran. Property looks up by name and gives an empty
    // QVariant for a property never set.
    struct TCall {
        QString Method;
        QMap<int, QVariant> Properties;
        QVariant Property(const char* name) const { return Properties.value(ZelvikDispIdOfName(name)); }
    };

    // The next results of a method, one per call; after them the method answers 0.
    void Script(const QString& method, std::initializer_list<int> results)
    {
        std::lock_guard guard(FLock);
        // assign replaces whatever was still queued, so Script("Connect", {5}) followed by three
        // calls answers 5, 0, 0.
        FResults[method].assign(results.begin(), results.end());
    }
    // Runs on every call of the method before it answers (may set outputs or throw).
    void OnCall(const QString& method, std::function<void(TScriptedZelvik&)> action)
    {
        std::lock_guard guard(FLock);
        // A second action for the same method replaces the first.
        FActions[method] = std::move(action);
    }

    // Put and Value skip FailGet and reach the map directly, so a read-only property such as
    // ResultCode can be seeded here.
    void Put(const char* name, const QVariant& value)
    {
        std::lock_guard guard(FLock);
        FValues[ZelvikDispIdOfName(name)] = value;
    }
    QVariant Value(const char* name) const
    {
        std::lock_guard guard(FLock);
        return FValues.value(ZelvikDispIdOfName(name));
    }

    // A property whose reads fail with the text.
    void FailGet(const char* name, const QString& text)
    {
        std::lock_guard guard(FLock);
        FFailingGets[ZelvikDispIdOfName(name)] = text;
    }

    std::vector<TCall> Calls() const
    {
        std::lock_guard guard(FLock);
        return FCalls;
    }
    // Matches the name exactly, case included, against the table's spelling.
    std::vector<TCall> CallsOf(const QString& method) const
    {
        std::vector<TCall> calls;
        for (const auto& call : Calls())
            if (call.Method == method)
                calls.push_back(call);
        return calls;
    }

#define ZELVIK_METHOD(Name, DispId) \
    types::Integer Name() override { return Call(DispId); }
// The argument is stored before Call, so an OnCall action can already read it through
// LastArgument. Only the last argument of any method is kept.
#define ZELVIK_METHOD_IN(Name, DispId, Type)         \
    void Name(types::In<types::Type> Value) override \
    {                                                \
        {                                            \
            std::lock_guard guard(FLock);            \
            FArgument = QVariant::fromValue(Value);  \
        }                                            \
        Call(DispId);                                \
    }
// The scripted result reaches the caller only through ResultCode; the returned value is always
// default-constructed.
#define ZELVIK_METHOD_OUT(Name, DispId, Type) \
    types::Type Name() override               \
    {                                         \
        Call(DispId);                         \
        return types::Type{};                 \
    }
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT

// A property never set reads as the type's default, since value<T>() on an empty QVariant yields
// T{}.
#define ZELVIK_PROPERTY_RW(Name, DispId, Type)                                     \
    types::Type Get_##Name() override { return Get(DispId).value<types::Type>(); } \
    void Set_##Name(types::In<types::Type> Value) override { Set(DispId, QVariant::fromValue(Value)); }
#define ZELVIK_PROPERTY_RO(Name, DispId, Type) \
    types::Type Get_##Name() override { return Get(DispId).value<types::Type>(); }
#include "driver/properties.def"
#undef ZELVIK_PROPERTY_RW
#undef ZELVIK_PROPERTY_RO

    QVariant LastArgument() const
    {
        std::lock_guard guard(FLock);
        return FArgument;
    }

private:
    QVariant Get(int dispId)
    {
        std::lock_guard guard(FLock);
        // A failing read wins over any stored value, and the thrown error carries the text given
        // to FailGet.
        if (auto it = FFailingGets.find(dispId); it != FFailingGets.end())
            throw platform::EDispatchError(platform::DispatchStatus::MemberFailed, it.value());
        return FValues.value(dispId);
    }
    void Set(int dispId, const QVariant& value)
    {
        std::lock_guard guard(FLock);
        FValues[dispId] = value;
    }

    int Call(int dispId)
    {
        // Scripts and actions are keyed by this table name, not by the caller's spelling, so
        // CallMethod("beep") still takes the results scripted for "Beep".
        const QString name = QString::fromLatin1(FindZelvikMethod(dispId)->Name);
        std::function<void(TScriptedZelvik&)> action;
        {
            std::lock_guard guard(FLock);
            FCalls.push_back({name, FValues});
            action = FActions.value(name);
        }
        // The action runs without the lock held. If it throws, the queued result stays and
        // ResultCode is left as it was.
        if (action)
            action(*this);
        std::lock_guard guard(FLock);
        int result = 0;
        if (auto& queue = FResults[name]; !queue.empty()) {
            result = queue.front();
            queue.pop_front();
        }
        // Overwrites any value Put for ResultCode, so the property always shows the last call's
        // answer.
        FValues[ZelvikDispIdOfName("ResultCode")] = result;
        return result;
    }

    mutable std::recursive_mutex FLock;
    QVariant FArgument;
    QMap<int, QVariant> FValues;
    QMap<int, QString> FFailingGets;
    QMap<QString, std::deque<int>> FResults;
    QMap<QString, std::function<void(TScriptedZelvik&)>> FActions;
    std::vector<TCall> FCalls;
};

} // namespace driver::testing
