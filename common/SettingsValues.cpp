/*
 * Reads typed registry values so that a value of the wrong type falls back to its default instead
 * of stopping the read. ReadOrDefault wraps each typed read, turns a registry exception into the
 * fallback and reports it through TellOtherType. An absent value gives the fallback without any
 * report.
 */
#include "common/SettingsValues.h"

#include "common/LangUtils.h"

#include <QFile>
#include <QSet>
#include <cstdio>
#include <mutex>

namespace {

void TellOtherType(const platform::TRegistry& reg, const QString& name)
{
    const QString file = platform::TRegistry::FileNameOfKey(reg.CurrentPath());
    static std::mutex lock;
    static QSet<QString> told;
    std::lock_guard guard(lock);
    // The file and the name, joined by a line break, form the key of the set; the set is shared by
    // all threads under the lock, so each pair is reported once per process.
    if (told.contains(file + '\n' + name))
        return;
    told.insert(file + '\n' + name);
    const QString text = GetRes("%1: значение '%2' другого типа пропущено").arg(file, name);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

template <class TValue, class TRead>
TValue ReadOrDefault(const platform::TRegistry& reg, const QString& name, const TValue& fallback, TRead read)
{
    if (!reg.ValueExists(name))
        return fallback;
    try {
        return read();
    } catch (const platform::ERegistryException&) {
        TellOtherType(reg, name);
        return fallback;
    }
}

} // namespace

int ReadIntegerOrDefault(const platform::TRegistry& reg, const QString& name, int fallback)
{
    return ReadOrDefault(reg, name, fallback, [&] { return reg.ReadInteger(name); });
}

QString ReadStringOrDefault(const platform::TRegistry& reg, const QString& name, const QString& fallback)
{
    return ReadOrDefault(reg, name, fallback, [&] { return reg.ReadString(name); });
}

QByteArray ReadBinaryOrDefault(
    const platform::TRegistry& reg, const QString& name, qsizetype size, const QByteArray& fallback)
{
    return ReadOrDefault(reg, name, fallback, [&] {
        QByteArray data = reg.ReadBinaryData(name);
        // A wrong size is raised as a registry exception so that it takes the same
        // report-and-fallback path.
        if (data.size() != size)
            throw platform::ERegistryException(name);
        return data;
    });
}

std::runtime_error SettingsNotSaved(const QString& key)
{
    return std::runtime_error(GetRes("Настройки не сохранены: файл %1 не удаётся записать. Проверьте, что папка "
                                     "существует и доступна для записи.")
                                  .arg(platform::TRegistry::FileNameOfKey(key))
                                  .toStdString());
}
