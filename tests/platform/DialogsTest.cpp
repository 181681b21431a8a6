#include "platform/widgets/Dialogs.h"
#include "tests/fixtures/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(DialogsTest, FiltersBecomeQtNameFilters)
{
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"*.bin|*.bin|*.*|*.*", {"*.bin", "*.*"}},
        {"Текстовый файл (*.txt)|*.txt", {"Текстовый файл (*.txt)"}},
        {"Все файлы(*.*)|*.*", {"Все файлы(*.*)"}},
        {"Hex files|*.hex|Все файлы (*.*)|*.*", {"Hex files (*.hex)", "Все файлы (*.*)"}},
        {"Картинки|*.bmp;*.jpg", {"Картинки (*.bmp *.jpg)"}},
        {"Без шаблона|", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::QtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(DialogsTest, ScriptedDoubleStandsInWhileItLives)
{
    QApplication::setApplicationDisplayName("Hubrik");
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(&platform::Dialogs::Current(), &dialogs);
        dialogs.AnswerMessage(QMessageBox::No);
        EXPECT_EQ(platform::MessageBox(
                      nullptr, "Вы уверены ?", "Hubrik", QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No),
            QMessageBox::No);
        // Unscripted: the default button, else the first one.
        EXPECT_EQ(platform::MessageBox(nullptr, "a", "c", QMessageBox::Question,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel),
            QMessageBox::Cancel);
        EXPECT_EQ(platform::MessageBox(nullptr, "b", "c", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No),
            QMessageBox::Yes);
        platform::ShowError(nullptr, "Ошибка");
        EXPECT_EQ(dialogs.Last().Caption, "Hubrik");
        EXPECT_EQ(dialogs.Last().Icon, QMessageBox::Critical);
        EXPECT_EQ(dialogs.Last().Buttons, QMessageBox::Ok);
        EXPECT_EQ(dialogs.MessageTexts(), (QStringList{"Вы уверены ?", "a", "b", "Ошибка"}));

        platform::TFileDialogParams params;
        params.DefaultExt = ".txt";
        dialogs.AnswerFile("/tmp/report.txt");
        EXPECT_EQ(platform::Dialogs::Current().SaveFile(nullptr, params), QString("/tmp/report.txt"));
        EXPECT_EQ(dialogs.Last().kind, ScriptedDialogs::Kind::SaveFile);
        EXPECT_EQ(dialogs.Last().File.DefaultExt, ".txt");
        EXPECT_EQ(platform::Dialogs::Current().OpenFile(nullptr, params), std::nullopt);
    }
    EXPECT_NE(dynamic_cast<platform::TQtDialogs*>(&platform::Dialogs::Current()), nullptr);
}

// The real file dialog, answered as it shows: the folder it opens in, then the file typed.
QString FolderShownThenChoose(const QString& file)
{
    QString shown;
    QTimer::singleShot(0, [&shown, file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->directory().absolutePath();
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own, which takes the typed name
    });
    platform::TFileDialogParams params;
    EXPECT_EQ(platform::TQtDialogs().SaveFile(nullptr, params), file);
    return shown;
}

// A save dialog opens where the user keeps files, never in the folder the program was started from.
TEST(DialogsTest, AFileDialogOpensInTheDocumentsThenInTheFolderLastUsed)
{
    QTemporaryDir home;
    const QByteArray ownHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&ownHome] { qputenv("HOME", ownHome); });
    qputenv("HOME", home.path().toUtf8());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();

    QTemporaryDir other;
    EXPECT_EQ(FolderShownThenChoose(other.filePath("report.txt")), documents);
    EXPECT_EQ(FolderShownThenChoose(other.filePath("again.txt")), other.path()) << "the folder last used";
}

// Qt's file dialog writes the folders visited to a settings file of its own: readable by the user
// only, as the programs' own settings, also where it was readable by others before.
TEST(DialogsTest, TheFileDialogsOwnSettingsAreTheUsersOnly)
{
    const QString file = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QFile::remove(file);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    QTemporaryDir folder;
    for (const QString& name : {QStringLiteral("first.txt"), QStringLiteral("again.txt")}) {
        SCOPED_TRACE(name.toStdString());
        FolderShownThenChoose(folder.filePath(name));
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("[FileDialog]")) << "written by the dialog";
        QFile::setPermissions(file, QFileInfo(file).permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

// The real font dialog opens on a plain font of a family that calls its plain style neither
// "Normal" nor "Regular" (its style list then starts with another style, often a bold one); and
// on a generic family name, on the family the name stands for.
TEST(DialogsTest, TheFontDialogOpensOnTheFontAsItIsShown)
{
    QString family;
    for (const QString& candidate : QFontDatabase::families()) {
        const QStringList styles = QFontDatabase::styles(candidate);
        if (!styles.contains(QStringLiteral("Normal")) && !styles.contains(QStringLiteral("Regular"))
            && QFontInfo(QFont(candidate)).weight() == QFont::Normal) {
            family = candidate;
            break;
        }
    }
    if (family.isEmpty())
        GTEST_SKIP() << "no installed family names its plain style otherwise";
    for (const QFont& initial : {QFont(family, 11), QFontDatabase::systemFont(QFontDatabase::FixedFont)}) {
        SCOPED_TRACE(initial.family().toStdString());
        const QFontInfo shown(initial);
        QFont opened;
        QTimer::singleShot(0, [&opened] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->currentFont();
            dialog->reject();
        });
        EXPECT_EQ(platform::TQtDialogs().SelectFont(nullptr, initial), std::nullopt);
        EXPECT_EQ(opened.family().toStdString(), shown.family().toStdString());
        EXPECT_EQ(opened.weight(), shown.weight());
        EXPECT_EQ(opened.style(), shown.style());
        EXPECT_EQ(opened.pointSize(), shown.pointSize());
    }
}

} // namespace
