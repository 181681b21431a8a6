/*
 * Tests translation, the stored language choice, the base form's button and Escape handling,
 * version texts and the About box. `TranslationTest` binds the test catalogs from a different
 * current folder, so lookup must rely on the program's own folder, and it switches back to Russian
 * after each test. `LanguageFileTest` removes the language file after each test. The Escape and
 * About tests start their key presses or checks from a zero-delay timer, which runs only once
 * `exec` or `ShowAboutBox` is inside its modal event loop.
 */
#include "Version.h"
#include "common/LangUtils.h"
#include "common/VersionInfo.h"
#include "common/forms/BaseForm.h"
#include "common/forms/fmuAbout.h"
#include "common/forms/untTranslate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <clocale>

namespace {

// The build puts the test bench's catalogs next to the test binary.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder outlives the bind call, and the current folder is restored before
        // it is removed at the end of SetUp.
        QTemporaryDir elsewhere;
        const QString home = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        BindTranslationDomain("LumeqTst");
        QDir::setCurrent(home);
    }
    // Switching back to Russian keeps a test that switched to English from changing the language
    // other tests start with.
    void TearDown() override { UseLanguage(LangRU); }
};

TEST_F(TranslationTest, CatalogIsFoundNextToTheProgramFromAnyFolder)
{
    EXPECT_EQ(TranslationFolder(), QCoreApplication::applicationDirPath() + "/locale");
    UseLanguage(LangEN);
    EXPECT_EQ(GetRes("[да]"), "[yes]");
    EXPECT_EQ(GetRes(QString("не задан")), "not set");
    // A text with no catalog entry comes back unchanged.
    EXPECT_EQ(GetRes("текст без перевода"), "текст без перевода");
    UseLanguage(LangRU);
    // Russian is the source language, so lookups return the key itself.
    EXPECT_EQ(GetRes("[да]"), "[да]");
}

// A program started from a shell with LANGUAGE=en and no locale still shows English.
TEST_F(TranslationTest, EnglishUnderThePlainLocaleWhenTheEnvironmentNamesIt)
{
    // The result is copied because the string `setlocale` returns may be overwritten by the next
    // call.
    const QByteArray saved = std::setlocale(LC_MESSAGES, nullptr);
    std::setlocale(LC_MESSAGES, "C");
    qputenv("LANGUAGE", "en");
    UseLanguage(LangEN);
    EXPECT_EQ(GetRes("[да]"), "[yes]");
    std::setlocale(LC_MESSAGES, saved.constData());
}

TEST_F(TranslationTest, FormTextsOfEveryKindAreTranslated)
{
    QWidget form;
    form.setWindowTitle("О программе");
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel("Версия драйвера:");
    label->setToolTip("не задан");
    auto* button = new QPushButton("[да]");
    auto* check = new QCheckBox("[нет]");
    auto* group = new QGroupBox("не введен");
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, "О программе");
    auto* combo = new QComboBox;
    combo->addItems({"[да]", "9600"});
    combo->setCurrentIndex(1);
    auto* list = new QListWidget;
    list->addItem("[нет]");
    // An empty label is added to check that empty texts are skipped, not looked up.
    auto* empty = new QLabel;
    layout->addWidget(empty);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button), static_cast<QWidget*>(check),
             static_cast<QWidget*>(group), static_cast<QWidget*>(tabs), static_cast<QWidget*>(combo),
             static_cast<QWidget*>(list)})
        layout->addWidget(w);

    UseLanguage(LangRU);
    // With Russian active, `TranslateComponent` leaves every source text as it is.
    EXPECT_TRUE(SourceLanguageInUse());
    TranslateComponent(&form);
    EXPECT_EQ(label->text(), "Версия драйвера:");
    EXPECT_EQ(combo->itemText(0), "[да]");

    UseLanguage(LangEN);
    EXPECT_FALSE(SourceLanguageInUse());
    TranslateComponent(&form);
    EXPECT_EQ(form.windowTitle(), "About");
    EXPECT_EQ(label->text(), "Driver version:");
    EXPECT_EQ(label->toolTip(), "not set");
    EXPECT_EQ(button->text(), "[yes]");
    EXPECT_EQ(check->text(), "[no]");
    EXPECT_EQ(group->title(), "not entered");
    EXPECT_EQ(tabs->tabText(0), "About");
    EXPECT_EQ(combo->itemText(0), "[yes]");
    EXPECT_EQ(combo->itemText(1), "9600");
    // Replacing the item texts keeps the selection on the untranslated "9600".
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(list->item(0)->text(), "[no]");
    EXPECT_EQ(empty->text(), "") << "an empty text is not looked up";
    EXPECT_EQ(GetRes(""), "");
}

class LanguageFileTest : public ::testing::Test {
protected:
    void TearDown() override { QFile::remove(GetLanguageParamsFileName()); }
};

TEST_F(LanguageFileTest, OnlyExactlyENGivesEnglish)
{
    // With no file present, the result is Russian.
    EXPECT_EQ(ReadLanguage(), LangRU) << "no locale.ini";
    struct Case {
        const char* contents;
        QString lang;
    };
    // Only a value of exactly `EN` (upper case) selects English. The section and key names match
    // without regard to case or surrounding spaces, CRLF line ends are accepted, and matching
    // single or double quotes are removed. An unclosed quote, a different section or any other
    // value gives Russian.
    const Case cases[] = {
        {"[Locale]\nLang=EN\n", LangEN},
        {"[Locale]\nLang=en\n", LangRU},
        {"[Locale]\nLang=RU\n", LangRU},
        {"[Locale]\nLang=DE\n", LangRU},
        {"[Other]\nLang=EN\n", LangRU},
        {"", LangRU},
        {"[locale]\r\n lang = EN \r\n", LangEN},
        {"[Locale]\n[Other]\nLang=EN\n", LangRU},
        {"[Locale]\nLang=\"EN\"\n", LangEN},
        {"[Locale]\nLang='EN'\n", LangEN},
        {"[Locale]\nLang=\"EN\n", LangRU},
    };
    for (const Case& c : cases) {
        QFile f(GetLanguageParamsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contents);
        f.close();
        EXPECT_EQ(ReadLanguage(), c.lang) << c.contents;
    }
}

TEST_F(LanguageFileTest, ChoiceIsStoredAndAppliesFromTheNextStart)
{
    // Removing the user folder makes the first `SetLanguage` create the folder and the file
    // itself.
    QDir(GetUserVeldarPath()).removeRecursively();
    const QString before = GetLanguage();
    SetLanguage(before == LangEN ? LangRU : LangEN);
    EXPECT_TRUE(GetLanguageParamsFileName().endsWith("/Veldar/Zelvik/locale.ini"));
    EXPECT_TRUE(GetLanguageParamsFileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    // `SetLanguage` only writes the file; `GetLanguage` still reports the language the process
    // started with.
    EXPECT_EQ(GetLanguage(), before) << "the running program keeps its language";

    QFile(GetLanguageParamsFileName()).remove();
    SetLanguage(LangEN);
    QFile file(GetLanguageParamsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Locale]\nLang=EN\n");
    file.close();

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Other]\nKey=1\n[Locale]\nLang=EN\n");
    file.close();
    SetLanguage(LangRU);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Other]\nKey=1\n[Locale]\nLang=RU\n") << "other entries are kept";
    file.close();

    // A choice that cannot be stored is reported, not taken for done.
    ASSERT_TRUE(file.remove());
    // A folder at the file's path makes writing fail.
    ASSERT_TRUE(QDir().mkpath(GetLanguageParamsFileName() + "/blocked"));
    EXPECT_THROW(SetLanguage(LangEN), std::runtime_error);
    // Reading a folder where the file should be yields the default, Russian.
    EXPECT_EQ(ReadLanguage(), LangRU);
    QDir(GetLanguageParamsFileName()).removeRecursively();
}

// A dialog with one button disabled for its own reasons and one inside a panel.
struct TDialog {
    TDialog()
    {
        auto* layout = new QVBoxLayout(&form);
        btnFirst = new QPushButton("1");
        btnOff = new QPushButton("2");
        // This button is disabled before `EnableButtons` runs, so re-enabling must leave it off.
        btnOff->setEnabled(false);
        auto* panel = new QWidget;
        // This button sits inside a nested panel, so `EnableButtons` must reach buttons below the
        // form's direct children.
        btnInner = new QPushButton("3", panel);
        for (QWidget* w : {static_cast<QWidget*>(btnFirst), static_cast<QWidget*>(btnOff), panel})
            layout->addWidget(w);
    }
    TBaseForm form;
    QPushButton* btnFirst;
    QPushButton* btnOff;
    QPushButton* btnInner;
};

TEST(BaseFormTest, ButtonsComeBackAsTheyWereWithTheFocus)
{
    TDialog d;
    d.form.show();
    d.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.form));
    d.btnFirst->setFocus();
    ASSERT_TRUE(d.btnFirst->hasFocus());

    d.form.EnableButtons(false);
    EXPECT_FALSE(d.btnFirst->isEnabled());
    EXPECT_FALSE(d.btnInner->isEnabled());
    EXPECT_FALSE(d.btnOff->isEnabled());

    d.form.EnableButtons(true);
    EXPECT_TRUE(d.btnFirst->isEnabled());
    EXPECT_TRUE(d.btnInner->isEnabled());
    EXPECT_FALSE(d.btnOff->isEnabled()) << "disabled before, stays disabled";
    EXPECT_TRUE(d.btnFirst->hasFocus());

    d.form.EnableButtons(true);
    // The first `EnableButtons(true)` clears the marks it set, so a second call does not turn
    // `btnOff` back on.
    EXPECT_FALSE(d.btnOff->isEnabled()) << "a second enabling finds no marked button";
}

TEST(BaseFormTest, EscapeClosesOnlyAModalDialog)
{
    TBaseForm window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "a main window stays open";

    TBaseForm dialog(&window);
    // The key press is queued and runs inside `exec`'s event loop, once the dialog is modal.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(VersionTest, FourNumbersFromTheProjectVersion)
{
    const QStringList parts = GetFileVersionInfoStr().split('.');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_TRUE(GetFileVersionInfoStr().startsWith(KKT_VERSION_STRING));
    EXPECT_EQ(parts[0].toInt(), KKT_VERSION_MAJOR);
    EXPECT_EQ(GetModuleVersion(), GetFileVersionInfoStr());
    // A default `TFileVersion` formats as four zeros.
    EXPECT_EQ(FileVersionText(TFileVersion{}), "0.0.0.0");
    EXPECT_EQ(FileVersionText({5, 20, 0, 1234}), "5.20.0.1234");
    EXPECT_EQ(GetModFileName(), QCoreApplication::applicationFilePath());
}

TEST(AboutBoxTest, ShowsTheProgramVersionModally)
{
    bool seen = false;
    // Runs once `ShowAboutBox` has entered its modal loop. Clicking OK ends that loop, and `seen`
    // shows the checks were reached.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TfmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = true;
        // The title is this fixed text even though "caption" is passed to `ShowAboutBox`.
        EXPECT_EQ(about->windowTitle(), "О программе");
        EXPECT_EQ(about->size(), QSize(352, 577));
        EXPECT_EQ(about->lblVersionDrv2->text(), GetModuleVersion());
        EXPECT_EQ(about->lblVersionTest2->text(), GetModuleVersion());
        about->btnOK->click();
    });
    // Returns only after the dialog is closed.
    ShowAboutBox(nullptr, "caption", {"line"});
    EXPECT_TRUE(seen);
}

} // namespace
