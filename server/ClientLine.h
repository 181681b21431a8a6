#pragma once
// The connection of the client whose call a thread is serving. A device exchange made for that
// client ends as soon as the client hangs up, so that a device that never answers holds the
// port's command lock no longer than its client waits.
#include <stdexcept>

namespace server {

// Raised inside a device exchange whose client hung up; no device error: the protocols let it
// through without retrying.
class EClientGone : public std::runtime_error {
public:
    EClientGone() : std::runtime_error("client hung up") {}
};

class TClientLine {
public:
    // The socket is the current thread's client for the object's life.
    explicit TClientLine(int socket);
    ~TClientLine();
    TClientLine(const TClientLine&) = delete;
    TClientLine& operator=(const TClientLine&) = delete;

    // The current thread's client socket; -1 when the thread serves none.
    static int Current();
    // Raises EClientGone when poll() reported the client's end of the line closed.
    static void CheckEvents(short revents);

private:
    const int FPrevious;
};

} // namespace server
