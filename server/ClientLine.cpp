#include "server/ClientLine.h"
#include <poll.h>

namespace server {

namespace {
thread_local int currentSocket = -1;
}

TClientLine::TClientLine(int socket) : FPrevious(currentSocket) { currentSocket = socket; }

TClientLine::~TClientLine() { currentSocket = FPrevious; }

int TClientLine::Current() { return currentSocket; }

void TClientLine::CheckEvents(short revents)
{
    if (revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))
        throw EClientGone();
}

} // namespace server
