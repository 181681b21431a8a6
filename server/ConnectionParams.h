#pragma once
// The settings of one shared port, handed to its serial port and its frame protocol.
#include <QtGlobal>

namespace server {

struct TConnectionParams {
    quint32 Timeout = 0; // byte timeout, ms
    int MaxCmdCount = 5; // protocol 1: foreign frame numbers tolerated per command
    int MaxAnsCount = 4; // both: waits for an answer or an ACK per step
    int MaxENQCount = 4; // protocol 0: ENQs without a usable reply
    quint32 ProtocolType = 0;
    quint32 BaudRate = 0; // baud-rate index
    quint32 ComNumber = 0;
};

} // namespace server
