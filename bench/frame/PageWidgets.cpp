/*
 * Factory helpers the bench pages build their controls with: each gives the widget the object name
 * passed in and its starting state. Input rows go on a three-column grid of caption, input and an
 * optional use check box, and a page's inputs sit in a scroll area that scrolls only vertically.
 * The computer name chooser waits for any running operation, and a combo box's drop-down width is
 * measured in a WhenShown callback.
 */
#include "bench/frame/PageWidgets.h"

#include "bench/frame/untPages.h"
#include "common/LangUtils.h"
#include "common/forms/WhenShown.h"
#include "platform/widgets/CompName.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QSpinBox>
#include <algorithm>
#include <climits>

namespace bench {

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QSpinBox* NewSpinEdit(QWidget* parent, const char* name, int value, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text, int maxLength)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit* NewOutput(QWidget* parent, const char* name)
{
    QLineEdit* edit = NewEdit(parent, name, QString());
    edit->setReadOnly(true);
    return edit;
}

void AcceptNumberChars(QLineEdit* edit, TNumberChars chars)
{
    // Empty text is accepted by either pattern. The validator is parented to the edit and is
    // deleted with it.
    const QString pattern = chars == TNumberChars::Digits ? QStringLiteral("[0-9]*") : QStringLiteral("[0-9.]*");
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

QLineEdit* NewNumberEdit(QWidget* parent, const char* name, const QString& text, int maxLength)
{
    QLineEdit* edit = NewEdit(parent, name, text, maxLength);
    AcceptNumberChars(edit, TNumberChars::DigitsAndPoint);
    return edit;
}

QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    return list;
}

TInputsScrollArea::TInputsScrollArea(QWidget* parent, QWidget* panel) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("qt_scrollarea_inputs"));
    // Tab goes to the inputs, which the area scrolls into view; the area itself says nothing.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(panel);
}

// The width is the panel's minimum plus room for the vertical scroll bar and both frame edges, so
// the inputs fit without horizontal scrolling, which is off; the height comes from the base class.
QSize TInputsScrollArea::minimumSizeHint() const
{
    QSize size = QScrollArea::minimumSizeHint();
    size.setWidth(widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    return size;
}

QLabel* NewBuddyLabel(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton* NewChooserButton(QWidget* parent, const char* name, const QString& chooses)
{
    QPushButton* button = NewButton(parent, name, QStringLiteral("..."));
    button->setToolTip(chooses);
    button->setAccessibleName(chooses);
    return button;
}

QHBoxLayout* NewComputerNameRow(QWidget* parent, QLineEdit* edit)
{
    QPushButton* button = NewChooserButton(parent, "btnComputerName", QStringLiteral("Выбрать компьютер"));
    // The button is capped at the width of four dots plus 16 pixels, enough for its "..." caption.
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    // The chooser is a modal window: it waits for a running operation.
    QObject::connect(button, &QPushButton::clicked, edit, [parent, edit] {
        TPage::RunWhenIdle(parent, [parent, edit] {
            QString name;
            if (platform::BrowseComputer(parent->window(), name, GetRes("Укажите имя компьютера"), -1))
                edit->setText(name);
        });
    });
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

namespace {

// A wide row puts the caption across columns 0 and 1 on row and the input across both on row + 1,
// e.g. row 4 takes rows 4 and 5; a normal row keeps both on row. The use box goes in column 2
// beside the input and takes the caption as its accessible name.
QLabel* PlaceInputRow(QGridLayout* grid, int row, bool wide, const QString& label, QWidget* input, QCheckBox* use)
{
    QLabel* caption = NewBuddyLabel(grid->parentWidget(), label, input);
    const int inputRow = wide ? row + 1 : row;
    grid->addWidget(caption, row, 0, 1, wide ? 2 : 1);
    grid->addWidget(input, inputRow, wide ? 0 : 1, 1, wide ? 2 : 1);
    if (use) {
        use->setAccessibleName(label);
        grid->addWidget(use, inputRow, 2);
    }
    return caption;
}

} // namespace

QLabel* AddInputRow(QGridLayout* grid, int row, const QString& label, QWidget* input, QCheckBox* use)
{
    return PlaceInputRow(grid, row, false, label, input, use);
}

QLabel* AddWideInputRow(QGridLayout* grid, int row, const QString& label, QWidget* input, QCheckBox* use)
{
    return PlaceInputRow(grid, row, true, label, input, use);
}

QVBoxLayout* NewButtonColumn(const QList<QPushButton*>& buttons)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons)
        column->addWidget(button);
    // The stretch keeps the buttons packed at the top of the column.
    column->addStretch();
    // Tab goes down the column as shown, whatever order the buttons were made in.
    for (qsizetype i = 1; i < buttons.size(); ++i)
        QWidget::setTabOrder(buttons[i - 1], buttons[i]);
    return column;
}

QScrollArea* NewScrollBox(QWidget* page, QWidget* content)
{
    auto* area = new TInputsScrollArea(page, content);
    // The page gets a new zero-margin layout holding only the area, so the page must not already
    // have a layout.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    return area;
}

void FillComNumbers(QComboBox* list)
{
    list->clear();
    // Each item carries its port number as data, so index i holds number i + 1; the first item is
    // selected.
    for (int number = 1; number <= 256; ++number)
        list->addItem(QStringLiteral("COM%1").arg(number), number);
    list->setCurrentIndex(0);
}

void SetComboDropDownWidth(QComboBox* list)
{
    WhenShown(list, [list] {
        QAbstractItemView* view = list->view();
        // The items' own hint holds the delegate's margins; the texts are measured as well, for a
        // style whose delegate leaves them out.
        int width = view->sizeHintForColumn(0);
        const QFontMetrics metrics(list->font());
        for (int i = 0; i < list->count(); ++i)
            width = std::max(width, metrics.horizontalAdvance(list->itemText(i)) + 10);
        // A drop-down of more items than it shows at once scrolls, and its scroll bar takes room.
        if (list->count() > list->maxVisibleItems())
            width += view->verticalScrollBar()->sizeHint().width();
        // The view's frame is added on both sides.
        view->setMinimumWidth(width + 2 * view->frameWidth());
    });
}

} // namespace bench
