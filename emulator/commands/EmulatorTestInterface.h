#pragma once
// How tests steer the virtual KKT: result codes scripted per method ("80, 80, 0"), an answer
// lost after the device acted, a failing creation, a log of the calls with the properties each
// call saw, a latency per call, and the devices behind it. One per process; safe from several threads.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QDialog;

namespace emulator {

class TVirtualDevice;
struct TDeviceConfig;
struct TPropertyValues;

struct TCallRecord {
    QString Method;
    int ResultCode = 0;
    // Properties the caller wrote since the previous call, in order of writing.
    QStringList Written;
    // Every property as the call saw it on entry.
    std::shared_ptr<const TPropertyValues> Properties;

    QVariant Property(const QString& name) const;
};

class TEmulatorTestInterface {
public:
    static TEmulatorTestInterface& Instance();

    // Back to no scripts, no failure, no latency, an empty log that is off.
    void Reset();

    // The next calls of the method answer these codes in turn, then the model answers again.
    // A scripted 0 lets the model run; any other code is answered without touching the device.
    void ScriptResults(const QString& method, const QVector<int>& codes);
    // The same from text: "80, 80, 0".
    void ScriptResults(const QString& method, const QString& codes);
    // The next call of the method runs on the device as usual, and then answers this code instead
    // of the device's: the answer lost on its way back after the device acted.
    void LoseAnswer(const QString& method, int code);

    // Creating the control fails with this message, for the next times creations (-1: until cleared).
    void FailCreation(const QString& message, int times = -1);
    void ClearCreationFailure();

    // Every call of the method (an empty name: of every method) takes this long.
    void SetLatency(const QString& method, int milliseconds);

    void EnableCallLog(bool enabled);
    QVector<TCallRecord> CallLog() const;
    QStringList CalledMethods() const;
    void ClearCallLog();

    // ShowProperties hands its dialog to this function instead of showing it modally; the
    // function returns whether the dialog was accepted.
    void SetDialogHandler(std::function<bool(QDialog&)> handler);

    // Every device reports this firmware version (empty: the model's own), as one on older firmware:
    // the devices' configurations change.
    static void SetFirmwareVersion(const QString& version);

    // The devices: factory state for the whole set (the store removed), one device, a restart.
    static void ResetDevices();
    static std::shared_ptr<TVirtualDevice> Device(int id);
    static void ReloadDevices();
    // Changes the settings of the device with the config's id (adding it when there is none),
    // as the properties dialog does: the port, rate and address it answers at, its model's layout.
    static void SetDeviceConfig(const TDeviceConfig& config);
    // Moves the device's clock on, as if the time had passed: what waits for a moment (the
    // operator's tickets) comes without the test waiting.
    static void AdvanceClock(int deviceId, int seconds);

    // Hooks of the control.
    bool Active() const { return FActive.load(std::memory_order_relaxed); }
    std::optional<QString> CreationFailure();
    struct TCallPlan {
        int LatencyMs = 0;
        std::optional<int> Code;
        std::optional<int> LostAnswer;
    };
    TCallPlan PlanCall(const QString& method);
    bool LogEnabled() const { return FLogEnabled.load(std::memory_order_relaxed); }
    void LogCall(TCallRecord record);
    std::function<bool(QDialog&)> DialogHandler() const;

private:
    TEmulatorTestInterface() = default;
    void UpdateActive();

    mutable std::mutex FLock;
    std::atomic<bool> FActive{false};
    std::atomic<bool> FLogEnabled{false};
    QHash<QString, QVector<int>> FScripts; // lower-case method name
    QHash<QString, int> FLostAnswers;
    QHash<QString, int> FLatency;
    std::optional<QString> FCreationFailure;
    int FCreationFailures = 0;
    QVector<TCallRecord> FLog;
    std::function<bool(QDialog&)> FDialogHandler;
};

} // namespace emulator
