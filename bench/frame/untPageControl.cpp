/*
 * Builds a tab control from a strip of checkable tab buttons, laid out in a wrapping flow layout
 * above a stack of sheets. Captions and sheets are kept by tab index, which is also each button's
 * id in the group. Sheets are made when first needed, and the buttons and tab keys when the
 * control is first shown or a button is first asked for. Every change of tab goes through Select,
 * which emits Changed. An accessibility factory presents the strip as a page tab list.
 */
#include "bench/frame/untPageControl.h"

#include "bench/frame/untFlowLayout.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>

namespace bench {

TTabButton::TTabButton(const QString& caption, QWidget* parent) : QAbstractButton(parent)
{
    setText(caption);
    setCheckable(true);
    // Buttons start without focus; MarkCurrent gives tab focus to the current tab only.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {

QStyleOptionTab TabOption(const TTabButton* button)
{
    QStyleOptionTab option;
    option.initFrom(button);
    option.text = button->text();
    option.shape = QTabBar::RoundedNorth;
    // Every tab is drawn as a middle tab, wherever it sits in its row.
    option.position = QStyleOptionTab::Middle;
    if (button->isChecked())
        option.state |= QStyle::State_Selected;
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    return option;
}

} // namespace

namespace {

// Assistive technology sees the strip as a page tab list of page tabs, as a tab bar is seen; a
// tab's press action shows its page exactly as a click does.
class TTabAccessible : public QAccessibleWidget {
public:
    explicit TTabAccessible(TTabButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return Tab()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A page tab reports itself as selected, not checked, so the button's checked state is
        // carried over to that flag.
        state.checkable = false;
        state.checked = false;
        state.selectable = true;
        state.selected = Tab()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // click() makes the group emit idClicked, so the action selects the tab just as a user's
        // click does.
        if (name == pressAction())
            Tab()->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAbstractButton* Tab() const { return static_cast<QAbstractButton*>(widget()); }
};

// Returns nullptr for every other object, so Qt's usual interfaces apply to them.
QAccessibleInterface* TabStripAccessible(const QString& key, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* tab = qobject_cast<TTabButton*>(widget))
        return new TTabAccessible(tab);
    // The strip is a plain QWidget, hence the class key. It is told apart by its parent and by the
    // object name the constructor gives it.
    if (key == QLatin1String("QWidget") && qobject_cast<TPageControl*>(widget->parent())
        && widget->objectName() == QLatin1String("qt_tabwidget_tabbar"))
        return new QAccessibleWidget(widget, QAccessible::PageTabList);
    return nullptr;
}

} // namespace

QSize TTabButton::sizeHint() const
{
    // As a tab bar measures its tabs.
    QStyleOptionTab option = TabOption(this);
    const QFontMetrics metrics = fontMetrics();
    const int hSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vSpace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QSize contents(metrics.size(Qt::TextShowMnemonic, text()).width() + hSpace, metrics.height() + vSpace);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
}

// Equal to the hint, so the flow layout never sizes a tab below its whole width.
QSize TTabButton::minimumSizeHint() const { return sizeHint(); }

void TTabButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QStyleOptionTab option = TabOption(this);
    painter.drawControl(QStyle::CE_TabBarTab, option);
}

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent),
      FTabs(new QWidget(this)),
      FButtons(new QButtonGroup(this)),
      FStack(new QStackedWidget(this))
{
    // Installs the factory once per process, when the first control is made; the comma expression
    // lets a static initializer do it.
    static const bool accessible = (QAccessible::installFactory(TabStripAccessible), true);
    Q_UNUSED(accessible);
    FTabs->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    new TFlowLayout(FTabs);
    FStack->setObjectName(QStringLiteral("qt_tabwidget_stackedwidget"));
    FStack->setFrameShape(QFrame::StyledPanel);
    FButtons->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FTabs);
    layout->addWidget(FStack, 1);
    // The button id is the tab index, so a click selects that tab as the user's choice.
    connect(FButtons, &QButtonGroup::idClicked, this, [this](int index) { Select(index, true); });
}

int TPageControl::addTab(const QString& caption)
{
    const int index = int(FCaptions.size());
    FCaptions.append(caption);
    FSheets.append(nullptr);
    // The first tab becomes current and its sheet is made at once, as the stack's first widget.
    if (FCurrent < 0) {
        FCurrent = index;
        Sheet(index);
    }
    // Before the first show only the caption is kept; MakeButtons adds the button later.
    if (FButtonsMade)
        AddButton(index);
    return index;
}

QWidget* TPageControl::Sheet(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QWidget*& sheet = FSheets[index];
    if (!sheet) {
        // Sheets have no name: they stand for an empty segment in the names of saved values.
        sheet = new QWidget;
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        // Sheets enter the stack in the order they are made, so stack indices can differ from tab
        // indices. This is why Select switches by widget.
        FStack->addWidget(sheet);
    }
    return sheet;
}

void TPageControl::AddButton(int index)
{
    auto* button = new TTabButton(FCaptions.at(index), FTabs);
    button->installEventFilter(this);
    FButtons->addButton(button, index);
    FTabs->layout()->addWidget(button);
    // A child added to a parent that is already shown stays hidden unless it is shown itself.
    if (FTabs->isVisible())
        button->show();
    if (index == FCurrent)
        MarkCurrent(button);
}

void TPageControl::MakeButtons()
{
    // The tabs of the groups not shown at start, and their keys, are made when their group is
    // first shown.
    if (FButtonsMade)
        return;
    // Set before the loop, so later addTab calls add their own buttons.
    FButtonsMade = true;
    for (int index = 0; index < FCaptions.size(); ++index)
        AddButton(index);
    // The keys act only with the focus inside, so they too wait until the control is shown.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this, [this] { SelectNext(1); });
    // Ctrl+Shift+Tab comes as Tab with Shift from some keyboards and as Backtab from others.
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this, [this] { SelectNext(-1); });
    auto* back = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this, [this] { SelectNext(-1); });
    for (QShortcut* shortcut : {next, previous, back})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
}

void TPageControl::showEvent(QShowEvent* event)
{
    MakeButtons();
    QWidget::showEvent(event);
}

void TPageControl::MarkCurrent(QAbstractButton* button)
{
    // As in a tab bar, the strip is one stop of the focus chain: the current tab.
    for (QAbstractButton* other : FButtons->buttons())
        other->setFocusPolicy(other == button ? Qt::TabFocus : Qt::NoFocus);
    button->setChecked(true);
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only on key presses sent to tab buttons; everything else goes on to the base filter.
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            SelectNext(key == Qt::Key_Right ? 1 : -1);
            // Focus follows to the new current tab, so the next arrow key reaches this filter
            // again.
            TabButton(currentIndex())->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int TPageControl::count() const { return int(FCaptions.size()); }

int TPageControl::currentIndex() const { return FCurrent; }

void TPageControl::setCurrentIndex(int index) { Select(index, false); }

QWidget* TPageControl::widget(int index) const { return FSheets.value(index); }

QWidget* TPageControl::currentWidget() const { return FStack->currentWidget(); }

QString TPageControl::tabText(int index) const { return FCaptions.value(index); }

QAbstractButton* TPageControl::TabButton(int index)
{
    // Makes the buttons first, so a control that was never shown still returns its button.
    MakeButtons();
    return FButtons->button(index);
}

void TPageControl::Select(int index, bool byUser)
{
    const int previous = FCurrent;
    if (index < 0 || index >= count() || index == previous)
        return;
    QAbstractButton* left = FButtons->button(previous);
    // Focus moves to the new tab only when it was on the tab being left.
    const bool focused = left && left->hasFocus();
    FCurrent = index;
    FStack->setCurrentWidget(Sheet(index));
    // Before the buttons exist, only the index and the sheet change; AddButton marks the current
    // tab later.
    if (QAbstractButton* shown = FButtons->button(index)) {
        MarkCurrent(shown);
        if (focused)
            shown->setFocus(Qt::OtherFocusReason);
    }
    emit Changed(previous, index, byUser);
}

void TPageControl::SelectNext(int step)
{
    // Adding count keeps the operand non-negative for a step of -1: with 3 tabs, 0 - 1 + 3 = 2
    // wraps to the last tab.
    if (count() > 1)
        Select((currentIndex() + step + count()) % count(), true);
}

} // namespace bench
