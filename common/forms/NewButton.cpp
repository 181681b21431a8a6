/*
 * Makes a captioned push button owned by parent and sets name as its object name.
 */
#include "common/forms/NewButton.h"

#include <QPushButton>

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}
