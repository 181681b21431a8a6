#include "common/LangUtils.h"

#include "platform/UserFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <mutex>
#include <optional>

namespace {

std::mutex LanguageLock;
std::optional<QString> CachedLanguage;
QString BoundFolder;

bool HasCatalogs(const QString& folder, const QString& domain)
{
    const QDir dir(folder);
    for (const QString& lang : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(dir.filePath(lang + "/LC_MESSAGES/" + domain + ".mo")))
            return true;
    return false;
}

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath();
}

QString CatalogFolderFor(const QString& domain)
{
    const QString besideProgram = ProgramFolder() + "/locale";
    if (HasCatalogs(besideProgram, domain))
        return besideProgram;
    return QDir::current().absoluteFilePath("locale");
}

} // namespace

QString GetUserVeldarPath()
{
    const QString path = platform::ConfigHome() + "/Veldar/Zelvik";
    platform::MakePrivateDirs(path);
    return path;
}

QString GetLanguageParamsFileName() { return GetUserVeldarPath() + "/locale.ini"; }

QString ReadLanguage()
{
    const QString fileName = GetLanguageParamsFileName();
    if (!QFileInfo::exists(fileName))
        return LangRU;
    const QSettings ini(fileName, QSettings::IniFormat);
    return ini.value("Locale/Lang").toString() == LangEN ? LangEN : LangRU;
}

QString GetLanguage()
{
    std::lock_guard guard(LanguageLock);
    if (!CachedLanguage)
        CachedLanguage = ReadLanguage();
    return *CachedLanguage;
}

void SetLanguage(const QString& lang)
{
    QSettings ini(GetLanguageParamsFileName(), QSettings::IniFormat);
    ini.setValue("Locale/Lang", lang);
    ini.sync();
}

void BindTranslationDomain(const QString& domain)
{
    const QString folder = CatalogFolderFor(domain);
    const QByteArray name = domain.toUtf8();
    ::bindtextdomain(name.constData(), QFile::encodeName(folder).constData());
    ::bind_textdomain_codeset(name.constData(), "UTF-8");
    ::textdomain(name.constData());
    std::lock_guard guard(LanguageLock);
    BoundFolder = folder;
}

QString TranslationFolder()
{
    std::lock_guard guard(LanguageLock);
    return BoundFolder;
}

// glibc picks the catalog language from LANGUAGE, but ignores it under the plain "C" locale,
// which has the same messages as C.UTF-8.
void UseLanguage(const QString& lang)
{
    const char* code = lang == LangEN ? "en" : "ru";
    const char* current = std::getenv("LANGUAGE");
    if (current && std::strcmp(current, code) == 0)
        return;
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    ::setenv("LANGUAGE", code, 1);
    // Setting the current domain again makes gettext forget the translations it looked up.
    ::textdomain(::textdomain(nullptr));
}

void InitTranslation(const QString& domain)
{
    BindTranslationDomain(domain);
    UseLanguage(GetLanguage());
}

QString GetRes(const char* text) { return QString::fromUtf8(::gettext(text)); }

QString GetRes(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const char* translated = ::gettext(utf8.constData());
    return translated == utf8.constData() ? text : QString::fromUtf8(translated);
}
