#include "bench/fmuMain.h"
#include "common/LangUtils.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>

using namespace bench;
using namespace benchtest;

namespace {

// What the user types into, picks or ticks; a read-only edit or memo is output.
bool IsInput(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    // The edit inside a spin box or a combo box is announced as part of it.
    if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent))
        return false;
    if (qobject_cast<const QHeaderView*>(w))
        return false;
    // A read-only edit or memo shows a result.
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return !memo->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w)
        || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

// What shows a result: a memo or a read-only field, which a screen reader reads out by its name.
bool IsOutput(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent))
        return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->isReadOnly();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return memo->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(w))
        return rich->isReadOnly();
    return false;
}

int InputsIn(const QWidget* box)
{
    int count = 0;
    for (const QObject* child : box->children())
        if (child->isWidgetType() && IsInput(static_cast<const QWidget*>(child)))
            ++count;
    return count;
}

bool HasBuddy(const QWidget* page, const QWidget* w)
{
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->buddy() == w)
            return true;
    return false;
}

// A Tab stop that is no input or output, a button or a scroll area, says what it is: a name with a
// letter or a digit in it ("..." is read out as dots).
bool SaysWhatItIs(QWidget* w)
{
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(w);
    const QString name = item ? item->text(QAccessible::Name) : QString();
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool IsTabStop(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent))
        return false;
    return w->isEnabled() && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QScrollBar*>(w)
        && !qobject_cast<const QHeaderView*>(w);
}

// The inputs, memos and read-only fields below root without a name of their own, and its other
// Tab stops that do not say what they are.
QStringList Unnamed(QWidget* root, const QString& where)
{
    QStringList unnamed;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisible())
            continue;
        if (!(IsInput(w) || IsOutput(w))) {
            if (IsTabStop(w) && !SaysWhatItIs(w))
                unnamed << where + QStringLiteral(": ") + WidgetPath(root, w) + QStringLiteral(" (a Tab stop)");
            continue;
        }
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(w);
        const auto* group = qobject_cast<const QGroupBox*>(w->parentWidget());
        // A list is announced by its value when nothing names it: that is no name.
        const bool byValue = qobject_cast<const QComboBox*>(w) && w->accessibleName().isEmpty() && !HasBuddy(root, w);
        const QString name = byValue ? (group ? group->title().remove(QLatin1Char('&')).trimmed() : QString())
            : item                   ? item->text(QAccessible::Name).trimmed()
                                     : QString();
        // A box of one input names it rightly.
        const bool onlyTheGroup = group && InputsIn(group) > 1
            && name == group->title().remove(QLatin1Char('&')).trimmed() && w->accessibleName().isEmpty()
            && !HasBuddy(root, w);
        if (name.isEmpty() || onlyTheGroup)
            unnamed << where + QStringLiteral(": ") + WidgetPath(root, w)
                    + (onlyTheGroup ? QStringLiteral(" (the group's title)") : QString());
    }
    return unnamed;
}

} // namespace

class AccessibleNames : public BenchTest {};

// A screen reader names an input, a memo or a read-only field by its accessible name, else by a
// buddy label beside it, else by the title of the group box it sits in: a box of several inputs
// names them all alike. Every other control Tab stops at says what it is.
TEST_F(AccessibleNames, EveryInputOfEveryPageAndDialogHasANameOfItsOwn)
{
    if (LanguageOfThisRun().isEmpty()) {
        RunTestInLanguage(LangRU);
        return;
    }
    SetLanguage(LanguageOfThisRun());
    TfmMain window;
    window.show();
    QCoreApplication::processEvents();
    QStringList unnamed;
    ForEachPage(window, [&](TPage* page, const QString& where) { unnamed << Unnamed(page, where); });
    ForEachDialog(window, [&](QWidget* dialog, const QString& where) { unnamed << Unnamed(dialog, where); });
    EXPECT_TRUE(unnamed.isEmpty())
        << unnamed.size()
        << " controls have no name of their own; give each input a label with it as buddy, or an accessible "
           "name, and each other Tab stop a name that says what it does (or no Tab stop, for a mere container):\n"
        << unnamed.join(QLatin1Char('\n')).toStdString();
}
