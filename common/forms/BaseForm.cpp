#include "common/forms/BaseForm.h"

#include "common/LangUtils.h"
#include "common/forms/untTranslate.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {
const char* const TagProperty = "Tag";

// A form is a dialog to Qt's accessibility, also where it is a program's main window or a page
// inside one. A screen reader meets it as what it is at the moment: a main window, a dialog,
// or a pane named by its caption.
class TFormAccessible : public QAccessibleWidget {
public:
    explicit TFormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Pane) {}

    QAccessible::Role role() const override
    {
        if (!widget()->isWindow())
            return QAccessible::Pane;
        return widget()->parentWidget() ? QAccessible::Dialog : QAccessible::Window;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* FormAccessible(const QString& key, QObject* object)
{
    // Asked once for each class of the object's ancestry, it answers for the most derived one.
    auto* form = qobject_cast<TBaseForm*>(object);
    if (!form || key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new TFormAccessible(form);
}

} // namespace

TBaseForm::TBaseForm(QWidget* owner) : QDialog(owner, owner ? Qt::Dialog : Qt::Window)
{
    static const bool accessible = (QAccessible::installFactory(FormAccessible), true);
    Q_UNUSED(accessible);
}

void TBaseForm::EnableButtons(bool value)
{
    // Taken before any button is disabled: Qt moves the focus on to the next one.
    if (!value) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        FActiveControl = focused && isAncestorOf(focused) ? focused : nullptr;
    }
    SwitchButtons(this, value);
    if (value && FActiveControl && FActiveControl->isEnabled() && FActiveControl->isVisible()
        && FActiveControl->focusPolicy() != Qt::NoFocus)
        FActiveControl->setFocus();
}

void TBaseForm::SwitchButtons(QWidget* parent, bool value)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        SwitchButtons(widget, value);
        auto* button = qobject_cast<QPushButton*>(widget);
        if (!button)
            continue;
        if (!value) {
            if (button->isEnabled()) {
                button->setEnabled(false);
                button->setProperty(TagProperty, 1);
            }
        } else if (button->property(TagProperty).toInt() == 1) {
            button->setEnabled(true);
            button->setProperty(TagProperty, 0);
        }
    }
}

void TBaseForm::TranslateForm()
{
    UseLanguage(GetLanguage());
    TranslateComponent(this);
}

void TBaseForm::keyPressEvent(QKeyEvent* event)
{
    if (isWindow() && isModal())
        QDialog::keyPressEvent(event);
    else
        QWidget::keyPressEvent(event);
}
