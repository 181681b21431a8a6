/*
 * Keeps a per-thread stack of client lines: each object makes itself current on construction and
 * restores the previous one on destruction, so the static calls act on the innermost line.
 */
#include "server/ClientLine.h"
#include <poll.h>
#include <utility>

namespace server {

namespace {
thread_local TClientLine* currentLine = nullptr;
}

TClientLine::TClientLine(int socket) : FSocket(socket), FPrevious(currentLine) { currentLine = this; }

TClientLine::~TClientLine()
{
    RunAfterReply();
    currentLine = FPrevious;
}

// A line that Abandon has marked gone reports -1.
int TClientLine::Current() { return currentLine && !currentLine->FGone ? currentLine->FSocket : -1; }

void TClientLine::CheckEvents(short revents)
{
    // The end of the client's sending alone (POLLRDHUP) is no hang-up: a half-closed client
    // still reads its reply.
    if (revents & (POLLHUP | POLLERR | POLLNVAL))
        throw EClientGone();
}

void TClientLine::Abandon()
{
    if (currentLine)
        currentLine->FGone = true;
}

void TClientLine::AfterReply(std::function<void()> action)
{
    if (currentLine)
        currentLine->FAfterReply.push_back(std::move(action));
    else
        action();
}

void TClientLine::ReplySent()
{
    if (currentLine)
        currentLine->RunAfterReply();
}

void TClientLine::RunAfterReply()
{
    // The list is swapped out first, so an action queued while these run waits for the next run
    // and none runs twice.
    for (const auto& action : std::exchange(FAfterReply, {}))
        action();
}

} // namespace server
