/*
 * Checks the helpers declared in CompName.h: trailing backslash removal, fitting and centring
 * rectangles on a screen, the typed computer-name prompt and the folder picker. The last two run
 * against ScriptedDialogs, which answers and records each dialog in place of a real one.
 */
#include "platform/widgets/CompName.h"
#include "tests/fixtures/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Only one trailing backslash goes ("a\\\\" keeps one), and a letter drive root keeps its
// backslash while "1:\\" loses it.
TEST(CompNameTest, RemoveBackSlash)
{
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"C:\\", "C:\\"},
        {"C:\\Temp\\", "C:\\Temp"},
        {"\\", "\\"},
        {"", ""},
        {"C:\\Temp", "C:\\Temp"},
        {"a\\\\", "a\\"},
        {"1:\\", "1:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveBackSlash(c.path), c.result) << c.path;
}

TEST(CompNameTest, RectanglesStayOnScreen)
{
    const QRect screen(0, 0, 1024, 768);
    // A rect past an edge moves back in: 900 + 200 exceeds 1024 by 76, so x is 824; 700 + 100
    // exceeds 768 by 32, so y is 668.
    const struct {
        QRect rect, fitted;
    } cases[] = {
        {{100, 100, 200, 100}, {100, 100, 200, 100}}, {{900, 700, 200, 100}, {824, 668, 200, 100}},
        {{-50, -20, 200, 100}, {0, 0, 200, 100}},
        {{500, 500, 2000, 1000}, {0, 0, 2000, 1000}}, // larger: left and top win
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitRectToScreen(c.rect, screen), c.fitted);

    // Halves round down: (1024 - 201) / 2 = 411.5 gives 411, (768 - 101) / 2 = 333.5 gives 333.
    EXPECT_EQ(CenteredPosition(QSize(201, 101), screen), QPoint(411, 333));
    // Too wide a window starts at x 0, while y is still centred: (768 - 100) / 2 = 334.
    EXPECT_EQ(CenteredPosition(QSize(2000, 100), screen), QPoint(0, 334));
    // The screen's origin is added: 1024 + (800 - 200) / 2 = 1324, (600 - 100) / 2 = 250.
    EXPECT_EQ(CenteredPosition(QSize(200, 100), QRect(1024, 0, 800, 600)), QPoint(1324, 250));
}

TEST(CompNameTest, ComputerIsTypedAndCancelKeepsTheName)
{
    ScriptedDialogs dialogs;
    QString name = "KASSA-1";
    // A cancelled prompt returns false and keeps the name; the prompt showed the given text with
    // the current name filled in.
    dialogs.AnswerText(std::nullopt);
    EXPECT_FALSE(BrowseComputer(nullptr, name, "Укажите имя компьютера", -1));
    EXPECT_EQ(name, "KASSA-1");
    EXPECT_EQ(dialogs.Last().kind, ScriptedDialogs::Kind::InputText);
    EXPECT_EQ(dialogs.Last().Text, "Укажите имя компьютера");
    EXPECT_EQ(dialogs.Last().Initial, "KASSA-1");

    // A blank answer counts as no name.
    dialogs.AnswerText("   ");
    EXPECT_FALSE(BrowseComputer(nullptr, name, "Укажите имя компьютера", -1));
    EXPECT_EQ(name, "KASSA-1");

    // Spaces around the answer are trimmed.
    dialogs.AnswerText(" server.local ");
    EXPECT_TRUE(BrowseComputer(nullptr, name, "Укажите имя компьютера", -1));
    EXPECT_EQ(name, "server.local");
}

TEST(CompNameTest, FolderPickerStartsAtAnExistingFolder)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TBrowseFolderDlg dlg;
    dlg.DialogText = "Папка";
    dlg.FolderName = dir.path();
    // The trailing slash of the chosen folder is dropped from FolderName.
    dialogs.AnswerFile(dir.path() + "/sub/");
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dialogs.Last().File.InitialDir, dir.path());
    EXPECT_EQ(dialogs.Last().Caption, "Папка");
    EXPECT_EQ(dlg.FolderName, dir.path() + "/sub");
    EXPECT_EQ(dlg.SelectedName(), dir.path() + "/sub");
    EXPECT_EQ(dlg.DisplayName(), "sub");

    // A folder that doesn't exist isn't used as the start: the picker opens at "/", Execute
    // returns false and FolderName stays as it was.
    dlg.FolderName = dir.path() + "/missing";
    dlg.DesktopRoot = false;
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(dialogs.Last().File.InitialDir, "/");
    EXPECT_EQ(dlg.FolderName, dir.path() + "/missing");
}

} // namespace
