/*
 * Reports a systemd unit's state with service-manager status codes. QueryService makes a unit
 * name, asks systemctl for the load, active and freezer state, first in the system scope and then
 * in the user scope, and maps the first loaded answer through ParseServiceShow. A bad name or no
 * loaded answer gives a default TServiceState.
 */
#include "platform/ServiceManager.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace platform {

namespace {

constexpr int kQueryTimeoutMs = 3000;

// Output only when systemctl starts and finishes, each within the timeout, and exits normally with
// code 0. On a timeout the process is killed and waited for. "--" keeps the unit from being read
// as an option.
std::optional<QString> RunSystemctl(const QStringList& scope, const QString& unit)
{
    QProcess process;
    QStringList args = scope;
    args << "show"
         << "-p"
         << "LoadState"
         << "-p"
         << "ActiveState"
         << "-p"
         << "FreezerState"
         << "--" << unit;
    process.start(QStringLiteral("systemctl"), args, QIODevice::ReadOnly);
    if (!process.waitForStarted(kQueryTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(kQueryTimeoutMs)) {
        process.kill();
        process.waitForFinished(kQueryTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// After trimming, 1 to 200 of letters, digits, ":", "_", ".", "\", "@" and "-", not starting with
// "-"; otherwise "". "k7d" becomes "k7d.service", while "k7d.socket" is kept.
QString ServiceUnitName(const QString& serviceName)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9:_.\\\\@-]{1,200}$"));
    static const QRegularExpression suffix(
        QStringLiteral("\\.(service|socket|target|timer|path|mount|automount|swap|slice|scope|device)$"));
    const QString name = serviceName.trimmed();
    if (!valid.match(name).hasMatch() || name.startsWith('-'))
        return {};
    return suffix.match(name).hasMatch() ? name : name + ".service";
}

TServiceState ParseServiceShow(const QString& output)
{
    QMap<QString, QString> props;
    // Lines with no key are skipped, and a repeated key keeps its last value.
    for (const QString& line : output.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            props.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    TServiceState state;
    if (props.value("LoadState") != "loaded")
        return state;
    state.Installed = true;
    const QString active = props.value("ActiveState");
    const QString freezer = props.value("FreezerState");
    // An inactive or failed unit keeps TServiceState's default Status while still counted as
    // installed.
    if (active == "active" || active == "reloading") {
        if (freezer == "frozen")
            state.Status = SERVICE_PAUSED;
        else if (freezer == "freezing")
            state.Status = SERVICE_PAUSE_PENDING;
        else if (freezer == "thawing")
            state.Status = SERVICE_CONTINUE_PENDING;
        else
            state.Status = SERVICE_RUNNING;
    } else if (active == "activating") {
        state.Status = SERVICE_START_PENDING;
    } else if (active == "deactivating") {
        state.Status = SERVICE_STOP_PENDING;
    }
    return state;
}

TServiceState QueryService(const QString& serviceName)
{
    const QString unit = ServiceUnitName(serviceName);
    if (unit.isEmpty())
        return {};
    for (const QStringList& scope : {QStringList{"--system"}, QStringList{"--user"}}) {
        if (const auto output = RunSystemctl(scope, unit)) {
            const TServiceState state = ParseServiceShow(*output);
            if (state.Installed)
                return state;
        }
    }
    return {};
}

int ServiceGetStatus(const QString& serviceName) { return QueryService(serviceName).Status; }

bool ServiceInstalled(const QString& serviceName) { return QueryService(serviceName).Installed; }

// True only for running; paused and pending states give false.
bool ServiceRunning(const QString& serviceName) { return ServiceGetStatus(serviceName) == SERVICE_RUNNING; }

} // namespace platform
