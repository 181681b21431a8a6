#pragma once
// What the tax inspector's pages share: the question before the tax password is sent.
#include <QObject>

class QWidget;

namespace bench {

// True when the tax password may be sent: the password was entered already, the model has no
// tax-password lock (only when checkLock), or the user said Yes. The question does not show the
// password: the box may be seen by others at the counter.
bool ConfirmNI(QWidget* parent, bool checkLock);

} // namespace bench
