#include "common/SettingsValues.h"

#include "common/LangUtils.h"
#include <QFile>
#include <QSet>
#include <cstdio>
#include <mutex>

int ReadIntegerOrDefault(const platform::TRegistry& reg, const QString& name, int fallback)
{
    if (!reg.ValueExists(name))
        return fallback;
    try {
        return reg.ReadInteger(name);
    } catch (const platform::ERegistryException& e) {
        const QString file = platform::TRegistry::FileNameOfKey(reg.CurrentPath());
        static std::mutex lock;
        static QSet<QString> told;
        std::lock_guard guard(lock);
        if (!told.contains(file + '\n' + name)) {
            told.insert(file + '\n' + name);
            std::fprintf(stderr, "%s: %s: %d is used\n", QFile::encodeName(file).constData(), e.what(), fallback);
        }
        return fallback;
    }
}

std::runtime_error SettingsNotSaved(const QString& key)
{
    return std::runtime_error(GetRes("Настройки не сохранены: файл %1 не удаётся записать. Проверьте, что папка "
                                     "существует и доступна для записи.")
                                  .arg(platform::TRegistry::FileNameOfKey(key))
                                  .toStdString());
}
