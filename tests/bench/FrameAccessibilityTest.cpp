// The frame of the test bench as a screen reader and the Tab key meet it: the main window, the
// group list and every page announced as what they are, Tab going as the eye reads, and the
// virtual KKT's properties dialog and the test receipts' mode lists the same.
#include "bench/fmuMain.h"
#include "bench/frame/fmuTabbedPage.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>

using namespace bench;
using namespace benchtest;

namespace {

// Where Tab stops in the window, from w on once around.
QList<QWidget*> TabStops(QWidget* from)
{
    // Starts with from whatever its own state, then follows the focus chain once back to it. It
    // keeps only visible, enabled widgets with no focus proxy that take Tab focus.
    QList<QWidget*> stops{from};
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus))
            stops << w;
    return stops;
}

// Object names in list order, used to compare Tab orders.
QStringList Names(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* w : widgets)
        names << w->objectName();
    return names;
}

// The screen-reader name of the object's accessible interface.
QString AccessibleName(QObject* object) { return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name); }

} // namespace

class FrameAccessibility : public BenchTest {};

TEST_F(FrameAccessibility, TheWindowAndEveryPageAreWhatTheySeemAndTabGoesAsTheEyeReads)
{
    // The window is shown and events processed so that visibility and focus chains are settled
    // before anything is queried.
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    auto* list = window.findChild<QListWidget*>(QStringLiteral("ListBox"));
    EXPECT_EQ(AccessibleName(list), QStringLiteral("Группы страниц"));

    // The result panel's eight controls, which must be the last Tab stops in this order.
    const QStringList panel{"edtResult", "edtInput", "edtOutput", "edtPassword", "edtTime", "edtOperator",
        "btnProperties", "btnClose"};
    // Each visited page is its group's current tab, so the tab strip's current text is the page's
    // accessible name.
    ForEachPage(window, [&](TPage* page, const QString& where) {
        SCOPED_TRACE(where.toStdString());
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(page);
        EXPECT_EQ(pane->role(), QAccessible::Pane);
        EXPECT_EQ(pane->text(QAccessible::Name), window.Page()->PageControl()->tabText(window.Page()->PageControl()->currentIndex()));
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(window.Page());
        EXPECT_EQ(group->role(), QAccessible::Pane);
        // The first " / " part of where ends with the group's caption.
        EXPECT_TRUE(where.section(QStringLiteral(" / "), 0, 0).endsWith(group->text(QAccessible::Name)))
            << "the group's caption";
        EXPECT_FALSE(group->text(QAccessible::Name).isEmpty());

        // From the group list, Tab goes to the tab strip, then through the page, then through the
        // panel. The list and the strip take two stops, so there are at least 2 + 8 stops.
        const QList<QWidget*> stops = TabStops(list);
        ASSERT_GE(stops.size(), 2 + panel.size());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(stops[1])->role(), QAccessible::PageTab)
            << "the tab strip follows the group list";
        // Every stop between the tab strip and the panel must belong to the page.
        const QList<QWidget*> content = stops.mid(2, stops.size() - 2 - panel.size());
        for (QWidget* w : content)
            EXPECT_TRUE(page->isAncestorOf(w)) << WidgetPath(page, w).toStdString();
        EXPECT_EQ(Names(stops.mid(stops.size() - panel.size())), panel) << "the result panel comes last";
        // An empty list means no Tab step goes back up a column.
        EXPECT_EQ(TabStepsUpAColumn(content, page), QStringList()) << "Tab goes back up a column of the page";
        // On the device status page, the buttons must come in the order they stand down the
        // column.
        if (page->objectName() == QLatin1String("fmDeviceStatus")) {
            QStringList buttons;
            for (QWidget* w : content)
                if (qobject_cast<QAbstractButton*>(w))
                    buttons << w->objectName();
            EXPECT_EQ(buttons,
                (QStringList{"btnEcrStatus", "btnShortEcrStatus", "btnDeviceMetrics", "btnGetModelParams",
                    "btnDriverVersion", "btnErrorList", "btnSerial", "btnTables", "btnResetPrinter"}))
                << "down the column as shown";
        }
    });
}

TEST_F(FrameAccessibility, ThePropertiesDialogNamesItsListAndTabsFromTheListToOKAndCancel)
{
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    QString listName;
    QStringList eyeOrder;
    QStringList tabOrder;
    // The dialog lives only while the handler runs.
    Emulator().SetDialogHandler([&](QDialog& dialog) {
        // Finds a widget in the dialog by object name.
        const auto child = [&dialog](const char* name) { return dialog.findChild<QWidget*>(QLatin1String(name)); };
        listName = AccessibleName(child("lstDevices"));
        QList<QWidget*> eye;
        // The 13 named controls plus OK and Cancel make the 15 stops in the order the eye reads
        // them.
        for (const char* name : {"lstDevices", "btnAdd", "btnRemove", "btnReset", "btnReplaceFN", "seComNumber",
                 "cbBaudRate", "edtHost", "seTCPPort", "chkFactoryRegistered", "chkAltTableLayout", "seOFDTicketDelay",
                 "chkAnnounce"})
            eye << child(name);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        eye << box->button(QDialogButtonBox::Ok) << box->button(QDialogButtonBox::Cancel);
        // The box's buttons are named OK and Cancel, and every other widget by its object name.
        const auto name = [box](QWidget* w) {
            return w == box->button(QDialogButtonBox::Ok) ? QStringLiteral("OK")
                : w == box->button(QDialogButtonBox::Cancel) ? QStringLiteral("Cancel")
                                                             : w->objectName();
        };
        for (QWidget* w : eye)
            eyeOrder << name(w);
        // Walks the focus chain once from the list and keeps only the listed widgets, giving their
        // Tab order.
        QWidget* w = eye.first();
        do {
            if (eye.contains(w))
                tabOrder << name(w);
            w = w->nextInFocusChain();
        } while (w != eye.first());
        return false;
    });
    window.findChild<QAbstractButton*>(QStringLiteral("btnProperties"))->click();
    EXPECT_EQ(listName, QStringLiteral("Устройства"));
    EXPECT_EQ(eyeOrder.size(), 15);
    EXPECT_EQ(tabOrder, eyeOrder);
}

TEST_F(FrameAccessibility, TabGoesDownEveryDialogAsTheEyeReads)
{
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    ForEachDialog(window, [](QWidget* dialog, const QString& where) {
        QList<QWidget*> stops;
        // Only widgets inside the dialog that Tab can stop on are kept, in focus chain order.
        for (QWidget* w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain())
            if (dialog->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
                && (w->focusPolicy() & Qt::TabFocus))
                stops << w;
        ASSERT_FALSE(stops.isEmpty()) << where.toStdString();
        // Tab goes round a dialog: once around, it goes back up once, from the last control to the first.
        stops << stops.first();
        const QStringList up = TabStepsUpAColumn(stops, dialog);
        EXPECT_LE(up.size(), 1) << where.toStdString() << ": " << up.join(QStringLiteral(", ")).toStdString();
    });
}

// On Linux a list's accessible name is its current item: the row's label must be related to it.
TEST_F(FrameAccessibility, EveryModeListOfTheTestReceiptsHasItsRowForLabel)
{
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    // Counts the ApplyType lists on the multi-receipt page; exactly 7 are expected.
    int modes = 0;
    ForEachPage(window, [&](TPage* page, const QString&) {
        if (page->objectName() != QLatin1String("fmTestMultiReceipt"))
            return;
        for (QComboBox* list : page->findChildren<QComboBox*>()) {
            if (!list->objectName().endsWith(QLatin1String("ApplyType")))
                continue;
            ++modes;
            // Each list needs exactly one label relation, and the label's name must be the list's
            // own accessible name.
            const auto labels = QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label);
            ASSERT_EQ(labels.size(), 1) << list->objectName().toStdString();
            EXPECT_EQ(labels.first().first->text(QAccessible::Name), list->accessibleName());
            EXPECT_FALSE(list->accessibleName().isEmpty());
        }
    });
    EXPECT_EQ(modes, 7);
}
