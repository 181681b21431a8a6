#pragma once
// The driver side of a device reached over a serial line, as behind the KKT server: a command
// encoded (DeviceCodec.h), sent frame by frame, its answer fetched whole and put into the
// properties.
#include "emulator/commands/CommandContext.h"
#include "emulator/model/DeviceCodec.h"

#include <QByteArray>
#include <functional>

namespace emulator {

// One frame to the device and its answer back; a driver code when no answer came.
using TFrameLink = std::function<int(const QByteArray& frame, QByteArray& answer)>;

// The parameter records of a command with these properties: all its handler reads.
QByteArray CommandRecords(const TPropertyValues& values, const TWrittenLast& writtenLast);

// Runs the command of this code on the linked device with the context's properties as its
// parameters, and puts what the device changed into them. sent and answer get the command frame
// and the whole answer, the answer empty when none came.
int RunOnLinkedDevice(
    TCommandContext& c, const QByteArray& code, const TFrameLink& link, QByteArray& sent, QByteArray& answer);

// The raw exchange of the context's server connection, to the port and at the rate and timeout
// the properties give.
TFrameLink ServerLink(TCommandContext& c);

} // namespace emulator
