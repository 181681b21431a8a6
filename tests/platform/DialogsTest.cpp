#include "platform/widgets/Dialogs.h"
#include "tests/fixtures/ScriptedDialogs.h"

#include <QApplication>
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

} // namespace
