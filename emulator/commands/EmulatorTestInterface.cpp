/*
 * A process-wide singleton through which tests steer the emulator. It keeps scripted result codes,
 * lost answers and latencies under lower-cased method names, a creation failure that can repeat, a
 * call log and a dialog handler. It also passes calls through to the shared device set. Every
 * change to this state takes FLock, and FActive is recomputed after each change to scripts, lost
 * answers, latencies or logging. PlanCall is where calls use up what tests have queued.
 */
#include "emulator/commands/EmulatorTestInterface.h"

#include "emulator/commands/PropertyValues.h"
#include "emulator/model/DeviceSet.h"

#include <algorithm>

namespace emulator {

// A record without a property snapshot answers every name with an invalid QVariant.
QVariant TCallRecord::Property(const QString& name) const { return Properties ? Properties->Value(name) : QVariant(); }

TEmulatorTestInterface& TEmulatorTestInterface::Instance()
{
    static TEmulatorTestInterface instance;
    return instance;
}

void TEmulatorTestInterface::UpdateActive()
{
    // Called with FLock held. A pending creation failure and a dialog handler do not make the
    // interface active.
    FActive = !FScripts.isEmpty() || !FLostAnswers.isEmpty() || !FLatency.isEmpty() || FLogEnabled;
}

void TEmulatorTestInterface::Reset()
{
    std::lock_guard guard(FLock);
    FScripts.clear();
    FLostAnswers.clear();
    FLatency.clear();
    FCreationFailure.reset();
    FCreationFailures = 0;
    FLog.clear();
    FLogEnabled = false;
    FDialogHandler = nullptr;
    UpdateActive();
}

// An empty list removes the method's script instead of storing an empty one.
void TEmulatorTestInterface::ScriptResults(const QString& method, const QVector<int>& codes)
{
    std::lock_guard guard(FLock);
    if (codes.isEmpty())
        FScripts.remove(method.toLower());
    else
        FScripts[method.toLower()] = codes;
    UpdateActive();
}

void TEmulatorTestInterface::ScriptResults(const QString& method, const QString& codes)
{
    QVector<int> list;
    // Empty parts are skipped and text that is not a number reads as 0: "3,,abc" gives [3, 0].
    for (const QString& part : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list.append(part.trimmed().toInt());
    ScriptResults(method, list);
}

void TEmulatorTestInterface::LoseAnswer(const QString& method, int code)
{
    std::lock_guard guard(FLock);
    FLostAnswers[method.toLower()] = code;
    UpdateActive();
}

// The times count is used up by CreationFailure. Zero or less keeps the failure until
// ClearCreationFailure or Reset.
void TEmulatorTestInterface::FailCreation(const QString& message, int times)
{
    std::lock_guard guard(FLock);
    FCreationFailure = message;
    FCreationFailures = times;
}

void TEmulatorTestInterface::ClearCreationFailure()
{
    std::lock_guard guard(FLock);
    FCreationFailure.reset();
}

std::optional<QString> TEmulatorTestInterface::CreationFailure()
{
    std::lock_guard guard(FLock);
    if (!FCreationFailure)
        return std::nullopt;
    const QString message = *FCreationFailure;
    // With times 2, two calls return the message and the second one clears it, so the third gets
    // nullopt.
    if (FCreationFailures > 0 && --FCreationFailures == 0)
        FCreationFailure.reset();
    return message;
}

void TEmulatorTestInterface::SetLatency(const QString& method, int milliseconds)
{
    std::lock_guard guard(FLock);
    if (milliseconds > 0)
        FLatency[method.toLower()] = milliseconds;
    else
        FLatency.remove(method.toLower());
    UpdateActive();
}

TEmulatorTestInterface::TCallPlan TEmulatorTestInterface::PlanCall(const QString& method)
{
    std::lock_guard guard(FLock);
    TCallPlan plan;
    const QString key = method.toLower();
    // A latency set under the empty name applies to every method that has none of its own.
    plan.LatencyMs = FLatency.value(key, FLatency.value(QString()));
    if (const auto lost = FLostAnswers.find(key); lost != FLostAnswers.end()) {
        // A lost answer is used once: it is erased as soon as one call plans with it.
        plan.LostAnswer = *lost;
        FLostAnswers.erase(lost);
        UpdateActive();
    }
    auto it = FScripts.find(key);
    if (it != FScripts.end()) {
        // Script codes are used in order: a script [5, 0] gives 5, then 0, and is then removed, so
        // later calls get no scripted code.
        plan.Code = it->takeFirst();
        if (it->isEmpty())
            FScripts.erase(it);
        UpdateActive();
    }
    return plan;
}

void TEmulatorTestInterface::EnableCallLog(bool enabled)
{
    std::lock_guard guard(FLock);
    FLogEnabled = enabled;
    UpdateActive();
}

void TEmulatorTestInterface::LogCall(TCallRecord record)
{
    std::lock_guard guard(FLock);
    // Records are appended whether or not logging is enabled; FLogEnabled is not checked here.
    FLog.append(std::move(record));
}

QVector<TCallRecord> TEmulatorTestInterface::CallLog() const
{
    std::lock_guard guard(FLock);
    return FLog;
}

QStringList TEmulatorTestInterface::CalledMethods() const
{
    std::lock_guard guard(FLock);
    QStringList names;
    for (const auto& record : FLog)
        names.append(record.Method);
    return names;
}

void TEmulatorTestInterface::ClearCallLog()
{
    std::lock_guard guard(FLock);
    FLog.clear();
}

void TEmulatorTestInterface::SetDialogHandler(std::function<bool(QDialog&)> handler)
{
    std::lock_guard guard(FLock);
    FDialogHandler = std::move(handler);
}

void TEmulatorTestInterface::SetFirmwareVersion(const QString& version)
{
    // Every configured device gets the version. This goes through the device set and does not take
    // FLock.
    auto& set = TDeviceSet::Instance();
    QVector<TDeviceConfig> configs = set.Configs();
    for (TDeviceConfig& config : configs)
        config.FirmwareVersion = version;
    set.SetConfigs(configs);
}

std::function<bool(QDialog&)> TEmulatorTestInterface::DialogHandler() const
{
    std::lock_guard guard(FLock);
    return FDialogHandler;
}

void TEmulatorTestInterface::ResetDevices() { TDeviceSet::Instance().ResetAll(); }

std::shared_ptr<TVirtualDevice> TEmulatorTestInterface::Device(int id) { return TDeviceSet::Instance().Device(id); }

void TEmulatorTestInterface::ReloadDevices() { TDeviceSet::Instance().Reload(); }

void TEmulatorTestInterface::AdvanceClock(int deviceId, int seconds)
{
    const auto device = Device(deviceId);
    // An unknown id does nothing.
    if (!device)
        return;
    // The device's lock is held around the device set's Run, so the clock change does not
    // interleave with a command in progress.
    std::lock_guard guard(device->Lock());
    TDeviceSet::Instance().Run(*device, [seconds](TVirtualDevice& d) {
        d.AdvanceClock(seconds);
        return 0;
    });
}

void TEmulatorTestInterface::SetDeviceConfig(const TDeviceConfig& config)
{
    QVector<TDeviceConfig> configs = TDeviceSet::Instance().Configs();
    const auto same = std::find_if(configs.begin(), configs.end(), [&](const auto& c) { return c.Id == config.Id; });
    // A configuration with the same Id is replaced; otherwise the new one is appended, and the
    // whole list is stored back.
    if (same != configs.end())
        *same = config;
    else
        configs.append(config);
    TDeviceSet::Instance().SetConfigs(configs);
}

} // namespace emulator
