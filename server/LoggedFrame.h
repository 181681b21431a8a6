#pragma once
// How a command frame goes to the log: the operator password after the command code (after both
// code bytes of an FFh command) shows as "**", and so do the frame's check bytes, which would
// give it back; a key-loading command (FEh E9h) shows no more than its code. What goes on the
// wire is unchanged.
#include "common/untLogger.h"
#include <QByteArray>

namespace server {

struct TFrameLayout {
    // Wire bytes before the first that may be escaped (the start byte of protocol 1).
    int Unescaped = 0;
    // Frame bytes, counted unescaped, before the command data.
    int DataAt = 0;
    // Check bytes after the data.
    int Trailer = 0;
    // 9Fh starts a two-byte escape.
    bool Escapes = false;
};

inline constexpr TFrameLayout Frame0Layout{2, 2, 1, false};
inline constexpr TFrameLayout Frame1Layout{1, 5, 2, true};

void LogCommandFrame(const TLogger& logger, const QByteArray& wire, const TFrameLayout& layout);

} // namespace server
