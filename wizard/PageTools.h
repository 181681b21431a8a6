#pragma once
// What many wizard pages do alike: refusing "Далее >" with a message, required fields and the
// checks of numbers, ports, addresses and texts the device stores that name the field, the sender's e-mail
// check, the warning question, the look of a locked edit, buttons and labelled rows, the centred
// choice list, the dotted IP address edits, and disconnecting the driver when a page is done.
#include "common/forms/NewButton.h"

#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

class QBoxLayout;
class QCheckBox;
class QColor;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace wizard {

// The tax authority's web site, the default wherever the pages ask for it.
inline const QString TaxOfficeSite = QStringLiteral("www.nalog.gov.ru");

// A page refuses the step; the message reaches the user in the error box.
class ERefused : public std::runtime_error {
public:
    explicit ERefused(const QString& message) : std::runtime_error(message.toStdString()) {}
};

[[noreturn]] void Refuse(const QString& message);
// Refuses with "Введите значение "<fieldName>"!" when text is empty.
void RequireValue(const QString& text, const QString& fieldName);
// The integer typed in a field; anything else refuses naming the field.
int IntegerField(const QString& text, const QString& fieldName);
// Refuses, naming the field and the bounds, a value outside first..last.
void CheckRange(qint64 value, qint64 first, qint64 last, const QString& fieldName);
// An integer from first to last typed in a field; anything else refuses as CheckRange does.
qint64 NumberField(const QString& text, qint64 first, qint64 last, const QString& fieldName);
// A TCP port typed in a field: an integer from 1 to 65535, else refused naming the field.
int PortField(const QString& text, const QString& fieldName);
// A dotted address typed in a field: four numbers from 0 to 255, most significant first;
// anything else refuses naming the field.
std::array<int, 4> AddressField(const QString& text, const QString& fieldName);
// Refuses, naming the field, a text the device cannot store in a field of size characters:
// a longer one, or one with a character outside the device's code page.
void CheckTextFits(const QString& text, int size, const QString& fieldName);
// The same for the device's table field, whose size the device gives.
void CheckTextField(const QString& text, int table, int row, int field, const QString& fieldName);

// Text on both sides of the first at sign.
bool IsValidEmail(const QString& address);
// Refuses a missing or malformed sender e-mail the way the parameter pages do.
void CheckSenderEmail(const QString& address);

// An OK/Cancel box with the warning icon; true on OK.
bool AskWarning(QWidget* parent, const QString& text, const QString& caption, bool cancelIsDefault);

void SetTextColor(QLabel* label, const QColor& color);

// Editable with the window background, or locked with the button-face background.
void SetEditable(QWidget* edit, bool editable);

// The read-only memo "Memo" in the system's fixed-pitch font, unwrapped, for a text that is
// printed or saved as it stands, named by the parent page's title (set before).
QPlainTextEdit* NewReportMemo(QWidget* parent);
// Appends to column a check box whose caption wraps: a box without text, named by the caption for
// assistive technology, and beside it a word-wrapped label that toggles it on a click and is
// enabled with it.
QCheckBox* AddWrappedCheckBox(QBoxLayout* column, const QString& caption, const QString& name, QWidget* parent);
// The first row of the grid below every row in use: 0 on an empty grid, whose rowCount is already 1.
int NextRow(const QGridLayout* grid);
// Appends the row "caption input" to the grid (at NextRow), from column; the label is the input's buddy, so
// that assistive technology announces the input by its caption.
QLabel* AddLabelledRow(QGridLayout* grid, const QString& caption, QWidget* input, int column = 0);

// A large-font list as wide as its items, centred on the page, as the choice pages show it; a
// double-click presses "Далее >". What goes above or below it starts at its left edge. The page's
// title, set before, names the list.
QListWidget* AddChoiceList(QWidget* page, const QStringList& items, QWidget* above = nullptr, QLayout* below = nullptr);

// An edit for a dotted IPv4 address; AddressField checks what it holds.
QLineEdit* NewIPEdit(QWidget* parent, const QString& name);
QString IPText(const std::array<int, 4>& bytes);

// Disconnects the global driver when the page's handler leaves, also on an exception.
struct TDisconnectOnExit {
    TDisconnectOnExit() = default;
    TDisconnectOnExit(const TDisconnectOnExit&) = delete;
    TDisconnectOnExit& operator=(const TDisconnectOnExit&) = delete;
    ~TDisconnectOnExit();
};

} // namespace wizard
