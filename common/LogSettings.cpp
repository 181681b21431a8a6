/*
 * Loads and stores each program's logging switches in a settings key. ApplyLogSettings reads the
 * key's values, uses the default for any value that is missing or of the wrong type, and passes
 * them to the global logger, switching it on only after the other settings are in place.
 * WriteMissingLogDefaults writes the defaults into a key that does not exist yet. Both functions
 * share the default file name and the fixed size and count limits.
 */
#include "common/LogSettings.h"

#include "common/LogFile.h"
#include "common/SettingsValues.h"
#include "platform/Registry.h"
#include "platform/UserFiles.h"

#include <QFileInfo>

namespace {

constexpr int DefaultMaxFileSize = 10;
constexpr int DefaultMaxFileCount = 5;

void WriteDefaults(platform::TRegistry& reg, const QString& programName)
{
    reg.WriteInteger("Enabled", 0);
    reg.WriteString("FileName", DefaultLogFileName(programName));
    reg.WriteInteger("MaxFileSize", DefaultMaxFileSize);
    reg.WriteInteger("MaxFileCount", DefaultMaxFileCount);
}

} // namespace

QString DefaultLogFileName(const QString& programName)
{
    // The program name appears twice, once as the folder and once as the file stem: "Bench" gives
    // <data home>/…/Bench/Logs/Bench.log.
    return platform::DataHome() + "/Veldar/" + programName + "/Logs/" + programName + ".log";
}

void ApplyLogSettings(const QString& key, const QString& programName)
{
    TLogFile& log = GlobalLogger();
    // Logging is switched off first, so a missing key, a failed read or an exception leaves it
    // off, and no line goes to a half-configured file.
    log.SetEnabled(false);
    try {
        platform::TRegistry reg;
        if (!reg.OpenKeyReadOnly(key))
            return;
        QString fileName = reg.ReadString("FileName");
        if (fileName.isEmpty())
            fileName = DefaultLogFileName(programName);
        const int maxFileSize = ReadIntegerOrDefault(reg, "MaxFileSize", DefaultMaxFileSize);
        const int maxFileCount = ReadIntegerOrDefault(reg, "MaxFileCount", DefaultMaxFileCount);
        // Any nonzero number switches logging on, so 2 does as well.
        const bool enabled = ReadIntegerOrDefault(reg, "Enabled", 0) != 0;
        // The folder of the log is created one level deep by the writer.
        if (enabled)
            platform::MakePrivateDirs(QFileInfo(fileName).absolutePath());
        log.SetFileName(fileName);
        log.SetMaxFileSize(maxFileSize);
        log.SetMaxFileCount(maxFileCount);
        log.SetEnabled(enabled);
    } catch (const platform::ERegistryException&) {
        log.SetEnabled(false);
    }
}

void WriteMissingLogDefaults(const QString& key, const QString& programName)
{
    try {
        platform::TRegistry reg;
        // Only an absent key is written; an existing key is left as it is, even when some of its
        // values are missing.
        if (!reg.KeyExists(key) && reg.OpenKey(key, true)) {
            WriteDefaults(reg, programName);
            reg.CloseKey();
        }
    } catch (const platform::ERegistryException&) {
        // Defaults that cannot be saved are written at the next start.
    }
}
