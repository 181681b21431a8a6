#pragma once
// The system's requests to stop (SIGTERM, SIGHUP, SIGINT) turned into a call on a window
// program's event loop, so that it ends as it does when the user closes it, saving what it saves.
#include <QObject>
#include <functional>

namespace platform {

// Calls stop in context's thread on each request to stop, for as long as context lives. One
// handler for the process: a second call replaces the first.
void OnStopSignal(QObject* context, std::function<void()> stop);

} // namespace platform
