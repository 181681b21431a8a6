#pragma once
// What many wizard pages do alike: refusing "Далее >" with a message, required fields, the
// sender's e-mail check, the warning question, the look of a locked edit, the centred choice
// list, the dotted IP address edits, and disconnecting the driver when a page is done.
#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

class QLineEdit;
class QListWidget;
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
// Text on both sides of the first at sign.
bool IsValidEmail(const QString& address);
// Refuses a missing or malformed sender e-mail the way the parameter pages do.
void CheckSenderEmail(const QString& address);

// An OK/Cancel box with the warning icon; true on OK.
bool AskWarning(QWidget* parent, const QString& text, const QString& caption, bool cancelIsDefault);

// Editable with the window background, or locked with the button-face background.
void SetEditable(QWidget* edit, bool editable);

// A large-font list centred on the page, as the choice pages show it; a double-click presses
// "Далее >".
QListWidget* AddChoiceList(QWidget* page, const QStringList& items);

// A dotted IPv4 address edit.
QLineEdit* NewIPEdit(QWidget* parent, const QString& name);
QString IPText(const std::array<int, 4>& bytes);
// The four numbers of a dotted address, most significant first; a missing part reads as 0.
std::array<int, 4> IPBytes(const QString& text);

// Disconnects the global driver when the page's handler leaves, also on an exception.
struct TDisconnectOnExit {
    TDisconnectOnExit() = default;
    TDisconnectOnExit(const TDisconnectOnExit&) = delete;
    TDisconnectOnExit& operator=(const TDisconnectOnExit&) = delete;
    ~TDisconnectOnExit();
};

} // namespace wizard
