#pragma once
// The user-interface language (Russian by default, English on request) and the translation
// catalogs. Texts in the code are Russian; a catalog maps them to English.
#include <QString>

class QLocale;
class QTranslator;

// $XDG_CONFIG_HOME/Veldar/Zelvik, created (mode 0700) when missing.
QString GetUserVeldarPath();
// locale.ini in that folder: [Locale] Lang=RU or EN.
QString GetLanguageParamsFileName();

inline const QString LangRU = QStringLiteral("RU");
inline const QString LangEN = QStringLiteral("EN");

// The language stored in locale.ini, read afresh: anything but exactly "EN" reads as "RU",
// and so does a missing or unreadable file.
QString ReadLanguage();
// ReadLanguage once a run: a later SetLanguage applies from the next start.
QString GetLanguage();
// Raises std::runtime_error naming the file when it cannot be written.
void SetLanguage(const QString& lang);

// Binds a translation domain to its catalogs, <folder>/<lang>/LC_MESSAGES/<domain>.mo: the
// "locale" folder next to the program when it holds the domain's catalogs, else the installed
// catalogs' folder when it does (platform/ProgramFiles.h), else ./locale.
// Makes the domain the current one.
void BindTranslationDomain(const QString& domain);
// The folder BindTranslationDomain chose, empty before the first call.
QString TranslationFolder();
// Switches the catalogs to a language code of GetLanguage.
void UseLanguage(const QString& lang);
// Binds the domain and uses the language of GetLanguage: the start-up step of a program.
void InitTranslation(const QString& domain);
// Qt's own texts (standard buttons, file dialogs) in a language code of GetLanguage, from Qt's
// catalogs in folder (the system's by default): installed on the running application. English
// needs none; a catalog missing leaves Qt's texts English. The installed catalog, or nullptr.
QTranslator* InstallQtTranslations(const QString& lang, const QString& folder = QString());
// True once UseLanguage chose Russian, the language the texts are written in: nothing then needs
// a catalog.
bool SourceLanguageInUse();
// The locale of the language UseLanguage chose, Russian before the first call: dates and numbers
// in the words of the interface, whatever the system's locale.
QLocale InterfaceLocale();

// A text translated through the current domain; the text itself when there is no translation.
QString GetRes(const char* text);
QString GetRes(const QString& text);
