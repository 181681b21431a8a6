#include "common/LangUtils.h"
#include "common/forms/BaseForm.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The next start is a second run of this binary, limited to this test: it finds the parent's
// settings folder and the language it must show in these variables.
constexpr char StartedConfigHome[] = "NEXT_START_CONFIG_HOME";
constexpr char StartedExpects[] = "NEXT_START_EXPECTS";

// What a program does at start: read the stored language, bind the catalogs while the current
// folder is not the program's, translate a form.
void ShowFormAsAtStart()
{
    qputenv("XDG_CONFIG_HOME", qgetenv(StartedConfigHome));
    const QString expected = qEnvironmentVariable(StartedExpects);
    InitTranslation("LumeqTst");
    EXPECT_EQ(TranslationFolder().toStdString(), (QCoreApplication::applicationDirPath() + "/locale").toStdString());
    EXPECT_EQ(GetLanguage().toStdString(), expected.toStdString());

    TBaseForm form;
    form.setWindowTitle("О программе");
    auto* label = new QLabel("Версия драйвера:");
    (new QVBoxLayout(&form))->addWidget(label);
    form.TranslateForm();
    const bool english = expected == LangEN;
    EXPECT_EQ(form.windowTitle().toStdString(), english ? "About" : "О программе");
    EXPECT_EQ(label->text().toStdString(), english ? "Driver version:" : "Версия драйвера:");
    EXPECT_EQ(GetRes("[да]").toStdString(), english ? "[yes]" : "[да]");
}

TEST(LanguageStartTest, ChosenLanguageShowsAtTheNextStart)
{
    if (qEnvironmentVariableIsSet(StartedConfigHome)) {
        ShowFormAsAtStart();
        return;
    }
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    for (const QString& lang : {LangEN, LangRU}) {
        SCOPED_TRACE(lang.toStdString());
        SetLanguage(lang);
        QFile file(configHome + "/Veldar/Zelvik/locale.ini");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("Lang=" + lang.toUtf8()));

        QTemporaryDir elsewhere;
        QProcess next;
        next.setWorkingDirectory(elsewhere.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(StartedConfigHome, configHome);
        env.insert(StartedExpects, lang);
        next.setProcessEnvironment(env);
        next.setProcessChannelMode(QProcess::MergedChannels);
        next.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=LanguageStartTest.ChosenLanguageShowsAtTheNextStart"});
        ASSERT_TRUE(next.waitForFinished(30000));
        const QByteArray output = next.readAll();
        EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(next.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the second run found this test";
    }
    QFile::remove(GetLanguageParamsFileName());
}

} // namespace

// Qt's own texts follow the interface's language; a missing catalog costs nothing but them.
TEST(QtTranslations, RussianInstallsQtsCatalogAndEnglishOrAMissingCatalogNone)
{
    const QString cancel = QStringLiteral("Cancel");
    EXPECT_EQ(InstallQtTranslations(LangEN), nullptr);
    QTemporaryDir empty;
    EXPECT_EQ(InstallQtTranslations(LangRU, empty.path()), nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);

    QTranslator* russian = InstallQtTranslations(LangRU);
    if (!russian)
        GTEST_SKIP() << "Qt's Russian catalog is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    QCoreApplication::removeTranslator(russian);
    delete russian;
}
