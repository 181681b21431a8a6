#pragma once
// A window program told to stop by the system (SIGTERM, SIGHUP, SIGINT) ends as when its user
// closes it, whatever window is open: the open dialogs are answered as Cancel, then stop runs
// (the main window's close, which saves what it saves). Nobody is there to answer a box from the
// first request on: a message goes to the log and to standard error instead, answered as closed,
// and file and text prompts are cancelled.
#include <functional>

class QObject;

// Calls stop on context's thread for each request to stop, once no dialog is open, for as long
// as context lives.
void StopWhenAsked(QObject* context, std::function<void()> stop);
