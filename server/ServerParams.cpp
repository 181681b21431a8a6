/*
 * Reads the server settings from the settings key or from the command line, writes them back, and
 * keeps one process-wide copy. Load chooses the source. Each loader first resets to defaults, so a
 * field its source leaves out keeps its default. GetServerParams and SetServerParams copy the
 * whole struct under paramsLock, so a reader never sees a set that is half written.
 */
#include "server/ServerParams.h"

#include "common/LogFile.h"
#include "common/SettingsValues.h"
#include "platform/Registry.h"
#include <algorithm>
#include <mutex>

namespace server {

namespace {

std::mutex paramsLock;
TServerParams params;

// Takes the text after the two-character switch. For example "/p30" gives 30, while "/p" or "/pxx"
// fails toInt and gives otherwise.
int NumberAfterSwitch(const QString& argument, int otherwise)
{
    bool ok = false;
    int value = argument.mid(2).toInt(&ok);
    return ok ? value : otherwise;
}

} // namespace

bool IsIntegerVariant(const QVariant& value)
{
    // The check is on the exact type id, so a double holding a whole number, or a numeric string,
    // gives false.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

void TServerParams::LoadFromRegistry()
{
    *this = TServerParams();
    try {
        platform::TRegistry reg;
        if (!reg.OpenKeyReadOnly(ServerParamsKey))
            return;
        // Bools are kept as integers. The field's current value, still its default here, goes in
        // as 1 or 0, and any nonzero value read back counts as true.
        const auto readBool = [&reg](const char* name, bool& field) {
            field = ReadIntegerOrDefault(reg, QLatin1String(name), field ? 1 : 0) != 0;
        };
        readBool("AutoRecCancel", AutoRecCancel);
        readBool("AutoPortClose", AutoPortClose);
        readBool("TCPEnabled", TCPEnabled);
        CloseTimeout = ReadIntegerOrDefault(reg, QStringLiteral("CloseTimeout"), CloseTimeout);
        TCPPort = ReadIntegerOrDefault(reg, QStringLiteral("TCPPort"), TCPPort);
    } catch (const std::exception& e) {
        // A file that cannot be read at all gives the defaults.
        GlobalLogger().Error(QStringLiteral("Server settings not read"), e);
        *this = TServerParams();
    }
}

bool TServerParams::SaveToRegistry() const
{
    try {
        platform::TRegistry reg;
        // OpenKey with true creates the key. A failure here is turned into an exception, so it
        // takes the same path as a failed write: logged, and false returned.
        if (!reg.OpenKey(ServerParamsKey, true))
            throw platform::ERegistryException(QStringLiteral("Failed to create settings file '%1'")
                                                   .arg(platform::TRegistry::FileNameOfKey(ServerParamsKey)));
        reg.WriteInteger(QStringLiteral("AutoRecCancel"), AutoRecCancel ? 1 : 0);
        reg.WriteInteger(QStringLiteral("AutoPortClose"), AutoPortClose ? 1 : 0);
        reg.WriteInteger(QStringLiteral("CloseTimeout"), CloseTimeout);
        reg.WriteInteger(QStringLiteral("TCPPort"), TCPPort);
        reg.WriteInteger(QStringLiteral("TCPEnabled"), TCPEnabled ? 1 : 0);
        reg.CloseKey();
        return true;
    } catch (const std::exception& e) {
        // The server runs on with what it has; the file is replaced whole or not at all.
        GlobalLogger().Error(QStringLiteral("Server settings not saved"), e);
        return false;
    }
}

void TServerParams::LoadFromCommandLine(const QStringList& arguments)
{
    *this = TServerParams();
    for (const QString& argument : arguments) {
        if (argument.size() < 2)
            continue;
        // Only the second character is looked at, so the first character is never checked, and
        // "/abc" acts as /a.
        switch (argument[1].unicode()) {
        case 'a':
            AutoPortClose = true;
            break;
        case 'p':
            // "/p30" gives 30 s, so 30000 ms. "/p" alone gives 10 s, so 10000 ms. "/p-5" is
            // clamped to 0, and "/p99999" to 32767 s.
            CloseTimeout = std::clamp(NumberAfterSwitch(argument, 10), 0, MaxCloseTimeoutSeconds) * 1000;
            break;
        case 'r':
            AutoRecCancel = true;
            break;
        case 't':
            // "/t" with no number gives 211. "/t0" gives port 0 and turns TCP off.
            TCPPort = NumberAfterSwitch(argument, 211);
            TCPEnabled = TCPPort != 0;
            break;
        default:
            break;
        }
    }
}

void TServerParams::Load(const QStringList& arguments)
{
    // An empty list means the registry, so the caller must already have left the program name out.
    if (arguments.isEmpty())
        LoadFromRegistry();
    else
        LoadFromCommandLine(arguments);
}

TServerParams GetServerParams()
{
    std::lock_guard guard(paramsLock);
    return params;
}

void SetServerParams(const TServerParams& value)
{
    std::lock_guard guard(paramsLock);
    params = value;
}

} // namespace server
