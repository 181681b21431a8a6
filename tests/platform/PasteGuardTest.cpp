/*
 * Tests the paste guard on a QLineEdit. Each of the five paths in kPaths (Ctrl+V, Shift+Insert,
 * context-menu Paste, middle-click selection paste and drag-and-drop) must hand the incoming text
 * to the check set by platform::SetPasteCheck. The text is inserted only when the check returns
 * true, and a throwing check counts as a refusal that shows an error dialog. SetUp puts the same
 * text on the clipboard and in the selection source, so every path offers kPasted, and TearDown
 * clears the selection source. A key filter set with SetKeyFilter drops keys before the edit, and
 * so before the paste check, sees them.
 */
#include "platform/widgets/PasteGuard.h"
#include "tests/fixtures/ContextMenu.h"
#include "tests/fixtures/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Each path delivers this text, so a check must see exactly this string once per paste.
const QString kPasted = QStringLiteral("345");

struct PastePath {
    const char* name;
    std::function<void(QLineEdit&)> paste;
};

const PastePath kPaths[] = {
    {"Ctrl+V", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"context menu",
        [](QLineEdit& e) {
            // The Paste choice is armed before sendEvent opens the menu, so the menu that appears
            // takes it.
            ChoosePasteInNextMenu();
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), e.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&e, &event);
        }},
    {"middle click", [](QLineEdit& e) { QTest::mouseClick(&e, Qt::MiddleButton, {}, QPoint(e.width() - 2, 5)); }},
    {"drop",
        [](QLineEdit& e) {
            QMimeData data;
            data.setText(kPasted);
            const QPointF at(e.width() - 2, 5);
            // The enter event precedes the drop, as in a real drag, at the same point near the end
            // of the text.
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&e, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(&e, &drop);
        }},
};

class PasteGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QGuiApplication::clipboard()->setText(kPasted);
        platform::SetSelectionSource([] { return kPasted; });
        FEdit.setText("12");
        FEdit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&FEdit));
        FEdit.setFocus();
        // end(false) moves the cursor after "12" without selecting anything, so a paste appends
        // rather than replaces.
        FEdit.end(false);
    }
    void TearDown() override { platform::SetSelectionSource({}); }

    QLineEdit FEdit;
};

TEST_F(PasteGuardTest, EveryPastePathIsChecked)
{
    // Both answers for every path: allowed gives "12345", refused leaves "12", and in both the
    // check must have been called once with kPasted.
    for (bool allow : {true, false}) {
        for (const PastePath& path : kPaths) {
            SCOPED_TRACE(std::string(path.name) + (allow ? " allowed" : " refused"));
            // Reset on each pass because an allowed paste changed the text and moved the cursor.
            FEdit.setText("12");
            FEdit.end(false);
            QStringList seen;
            // A new check for the same edit replaces the previous one, which rebinds seen and
            // allow for this pass.
            platform::SetPasteCheck(&FEdit, [&](const QString& text) {
                seen << text;
                return allow;
            });
            path.paste(FEdit);
            EXPECT_EQ(seen, QStringList{kPasted});
            EXPECT_EQ(FEdit.text(), allow ? "12345" : "12");
        }
    }
}

TEST_F(PasteGuardTest, ThrowingCheckRefusesAndShowsTheError)
{
    // dialogs logs the message boxes shown while it lives; each refused path is expected to add
    // one entry.
    ScriptedDialogs dialogs;
    platform::SetPasteCheck(
        &FEdit, [](const QString&) -> bool { throw std::runtime_error("Некорректное значение в поле \"Password\""); });
    for (const PastePath& path : kPaths) {
        SCOPED_TRACE(path.name);
        path.paste(FEdit);
        EXPECT_EQ(FEdit.text(), "12");
    }
    // One critical dialog per path, carrying the exception's message unchanged.
    ASSERT_EQ(dialogs.Log().size(), std::size(kPaths));
    EXPECT_EQ(dialogs.Last().Text, "Некорректное значение в поле \"Password\"");
    EXPECT_EQ(dialogs.Last().Icon, QMessageBox::Critical);
}

TEST_F(PasteGuardTest, WithoutCheckPastesAsUsual)
{
    // Setting an empty function removes the check, so the refusing check set just before no longer
    // applies.
    platform::SetPasteCheck(&FEdit, [](const QString&) { return false; });
    platform::SetPasteCheck(&FEdit, {});
    QTest::keyClick(&FEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FEdit.text(), "12345");
}

TEST_F(PasteGuardTest, KeyFilterDiscardsKeysBeforeTheEdit)
{
    platform::SetKeyFilter(&FEdit, [](const QKeyEvent& key) {
        // Accepts only Backspace and single digits: "7a8-" types "78", Backspace then removes the
        // 8, leaving "127".
        return key.key() == Qt::Key_Backspace || (key.text().size() == 1 && key.text()[0].isDigit());
    });
    QTest::keyClicks(&FEdit, "7a8-");
    QTest::keyClick(&FEdit, Qt::Key_Backspace);
    EXPECT_EQ(FEdit.text(), "127");
    // A filtered-out Ctrl+V pastes nothing and never reaches the paste check.
    bool checked = false;
    platform::SetPasteCheck(&FEdit, [&](const QString&) { return checked = true; });
    QTest::keyClick(&FEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(checked);
    EXPECT_EQ(FEdit.text(), "127");
}

} // namespace
