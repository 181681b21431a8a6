#pragma once
// Who holds a device's open document: the connection that opened it, named across processes by
// its process (id and start time, so a reused id is no holder) and its number in that process.
// While the holder lives, another connection's commands that would touch the device get the
// device's busy answer; a holder that ended, or whose connection is gone, holds nothing.
#include <QByteArray>

namespace emulator {

// A new holder name for a connection of this process; it lives until released.
QByteArray NewDocumentHolder();
void ReleaseDocumentHolder(const QByteArray& holder);
// Whether the name has the form NewDocumentHolder gives: a stored one of another form is damage.
bool DocumentHolderWellFormed(const QByteArray& holder);
// Whether the named connection still exists (in this process or another).
bool DocumentHolderAlive(const QByteArray& holder);

} // namespace emulator
