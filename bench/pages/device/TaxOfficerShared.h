#pragma once
// What the tax inspector's pages share: the question before the tax password is sent, and the
// key filter of their digit fields.
#include <QObject>

class QLineEdit;
class QWidget;

namespace bench {

// True when the tax password may be sent: the password was entered already, the model has no
// tax-password lock (only when checkLock), or the user said Yes. The question does not show the
// password: the box may be seen by others at the counter.
bool ConfirmNI(QWidget* parent, bool checkLock);

// Lets only digits, the point, Backspace and Tab be typed into the edit.
void AllowDigitKeysOnly(QLineEdit* edit);

} // namespace bench
