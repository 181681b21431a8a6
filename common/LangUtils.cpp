#include "common/LangUtils.h"

#include "platform/ProgramFiles.h"
#include "platform/UserFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

std::mutex LanguageLock;
std::atomic<bool> UsingSource = false;
std::atomic<bool> EnglishChosen = false;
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

QStringList ReadIniLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

bool IsSection(const QString& line) { return line.startsWith('[') && line.endsWith(']'); }

// Section and key names are compared without regard to case, as in Windows INI files.
int FindLocaleSection(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (IsSection(line) && line.mid(1, line.size() - 2).trimmed().compare("Locale", Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int FindLangLine(const QStringList& lines)
{
    const int section = FindLocaleSection(lines);
    if (section < 0)
        return -1;
    for (int i = section + 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (IsSection(line))
            break;
        if (line.contains('=') && line.section('=', 0, 0).trimmed().compare("Lang", Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString CatalogFolderFor(const QString& domain)
{
    for (const QString& folder : platform::CatalogFolderPlaces(QCoreApplication::applicationDirPath()))
        if (HasCatalogs(folder, domain))
            return folder;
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
    const QStringList lines = ReadIniLines(GetLanguageParamsFileName());
    const int at = FindLangLine(lines);
    if (at < 0)
        return LangRU;
    // As Windows reads INI files, one pair of quotes around a value is not part of it.
    QString value = lines[at].section('=', 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value == LangEN ? LangEN : LangRU;
}

QString GetLanguage()
{
    std::lock_guard guard(LanguageLock);
    if (!CachedLanguage)
        CachedLanguage = ReadLanguage();
    return *CachedLanguage;
}

// Other sections and keys of the file are kept.
void SetLanguage(const QString& lang)
{
    const QString fileName = GetLanguageParamsFileName();
    QStringList lines = ReadIniLines(fileName);
    const QString entry = "Lang=" + lang;
    const int at = FindLangLine(lines);
    if (at >= 0) {
        lines[at] = entry;
    } else {
        const int section = FindLocaleSection(lines);
        if (section >= 0)
            lines.insert(section + 1, entry);
        else
            lines << "[Locale]" << entry;
    }
    if (!platform::WriteFileAtomic(fileName, (lines.join('\n') + '\n').toUtf8()))
        throw std::runtime_error(GetRes("Язык не сохранён: файл %1 не удаётся записать. Проверьте, что папка "
                                        "существует и доступна для записи.")
                                     .arg(fileName)
                                     .toStdString());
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
// which has the same messages as C.UTF-8; that holds also when the user's environment already
// names our language. The environment changes only when the language does, so the repeated
// calls of every form's start-up leave other threads' gettext alone.
void UseLanguage(const QString& lang)
{
    const char* code = lang == LangEN ? "en" : "ru";
    UsingSource = lang != LangEN;
    EnglishChosen = lang == LangEN;
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    const char* current = std::getenv("LANGUAGE");
    if (current && std::strcmp(current, code) == 0)
        return;
    ::setenv("LANGUAGE", code, 1);
    // Setting the current domain again makes gettext forget the translations it looked up.
    ::textdomain(::textdomain(nullptr));
}

void InitTranslation(const QString& domain)
{
    BindTranslationDomain(domain);
    UseLanguage(GetLanguage());
}

QTranslator* InstallQtTranslations(const QString& lang, const QString& folder)
{
    if (lang == LangEN || !QCoreApplication::instance())
        return nullptr;
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"), from)
        || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

bool SourceLanguageInUse() { return UsingSource; }

QLocale InterfaceLocale()
{
    return EnglishChosen ? QLocale(QLocale::English, QLocale::UnitedStates)
                         : QLocale(QLocale::Russian, QLocale::Russia);
}

// gettext of an empty text would give the catalog's header.
QString GetRes(const char* text)
{
    if (!text || !*text)
        return QString();
    if (UsingSource)
        return QString::fromUtf8(text);
    return GetRes(QString::fromUtf8(text));
}

// Catalogs hold no carriage return (msgfmt refuses them): a text with CR LF line ends is looked
// up with LF and gets its CR LF back.
QString GetRes(const QString& text)
{
    if (text.isEmpty() || UsingSource)
        return text;
    const bool crlf = text.contains(QLatin1String("\r\n"));
    const QByteArray utf8 = (crlf ? QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")) : text).toUtf8();
    const char* translated = ::gettext(utf8.constData());
    if (translated == utf8.constData())
        return text;
    const QString result = QString::fromUtf8(translated);
    return crlf ? QString(result).replace(QLatin1Char('\n'), QLatin1String("\r\n")) : result;
}
