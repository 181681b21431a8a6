#pragma once
// Named controls of the pages: settings persistence finds an input by its
// object name, so every control is created with one.
#include "common/forms/NewButton.h"

#include <QScrollArea>
#include <QStringList>
#include <climits>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace bench {

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked = false);
// Without bounds unless given.
QSpinBox* NewSpinEdit(QWidget* parent, const char* name, int value = 0, int minimum = INT_MIN, int maximum = INT_MAX);
QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& text, int maxLength = 32767);
QLineEdit* NewOutput(QWidget* parent, const char* name);
// What a number edit takes, typed or pasted; a paste with anything else is refused whole.
enum class TNumberChars { Digits, DigitsAndPoint };
// A validator rather than a key filter: pasting a number still works, and assistive technology
// is told what the edit takes.
void AcceptNumberChars(QLineEdit* edit, TNumberChars chars);
// A number field of the pages: digits and the point.
QLineEdit* NewNumberEdit(QWidget* parent, const char* name, const QString& text = QString(), int maxLength = 32767);
QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items = {});
// The drop-down of a list shows every item in full, also when the list itself is narrower.
void SetComboDropDownWidth(QComboBox* list);
// Fills the list with "COM1" to "COM256", each item holding its port number, and picks COM1.
void FillComNumbers(QComboBox* list);
// A label that names the input for assistive technology: the input must share the label's parent.
QLabel* NewBuddyLabel(QWidget* parent, const QString& text, QWidget* buddy);
// A "..." button that opens a chooser; what it chooses is its tooltip and its accessible name,
// since a screen reader reads the dots as they are.
QPushButton* NewChooserButton(QWidget* parent, const char* name, const QString& chooses);
// The computer-name input followed by its "..." button btnComputerName, which asks for a name
// and puts the one confirmed into the input.
QHBoxLayout* NewComputerNameRow(QWidget* parent, QLineEdit* edit);
// A row of the grid: a label that names the input, the input, and an optional box without text
// that says whether the value is used, named after the label as well. Returns the label.
QLabel* AddInputRow(QGridLayout* grid, int row, const QString& label, QWidget* input, QCheckBox* use = nullptr);
// The same on two rows, for a list of long items: the label alone, then the input across the
// label's column and its own, with the box beside it.
QLabel* AddWideInputRow(QGridLayout* grid, int row, const QString& label, QWidget* input, QCheckBox* use = nullptr);
// The buttons one under another, with the room left below them.
QVBoxLayout* NewButtonColumn(const QList<QPushButton*>& buttons);
// Fills the page with a frameless scroll area around the content: a page with more inputs
// than its height scrolls instead of squeezing them.
QScrollArea* NewScrollBox(QWidget* page, QWidget* content);

// Inputs that scroll up and down when the page is not tall enough, and are never narrower than
// they need: the page is then as wide as its inputs. An internal container: the controls inside
// keep the names of saved values they have without it.
class TInputsScrollArea : public QScrollArea {
public:
    // panel holds the inputs and their layout.
    TInputsScrollArea(QWidget* parent, QWidget* panel);
    QSize minimumSizeHint() const override;
};

} // namespace bench
