#pragma once
// A command's bytes as a caller typed them, not encoded by the driver side. The device runs the
// command of the code it knows with the password the bytes carry and default parameters, and
// answers the code (an own command its first byte) and its error byte, the low byte of a refusal
// beyond that byte's range (the status command also its status record); it runs the
// FEh service group itself. The built-in device and the device behind a serial line answer such
// bytes alike.
#include <QByteArray>

namespace emulator {

class TCommandContext;

// Runs the bytes on the context's device; the answer is empty only when none came. The context's
// properties are as before, but for the connection's state.
int RunRawCommand(TCommandContext& context, const QByteArray& sent, QByteArray& answer);

} // namespace emulator
