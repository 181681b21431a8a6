#include "common/forms/BaseForm.h"

#include "common/LangUtils.h"
#include "common/forms/untTranslate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {
const char* const TagProperty = "Tag";
}

TBaseForm::TBaseForm(QWidget* owner) : QDialog(owner, owner ? Qt::Dialog : Qt::Window) {}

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
