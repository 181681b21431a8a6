#pragma once
// The connection of the client whose call a thread is serving. A device exchange made for that
// client ends as soon as the client hangs up, so that a device that never answers holds the
// port's command lock no longer than its client waits. Work that the reply need not wait for
// runs once the reply is on its way.
#include <functional>
#include <stdexcept>
#include <vector>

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
    // Runs what still waits for a reply.
    ~TClientLine();
    TClientLine(const TClientLine&) = delete;
    TClientLine& operator=(const TClientLine&) = delete;

    // The current thread's client socket; -1 when the thread serves none.
    static int Current();
    // Raises EClientGone when poll() reported the client's end of the line closed.
    static void CheckEvents(short revents);
    // The action runs after the current call's reply has been handed to the client's socket, or
    // at once on a thread that serves no client. It must not throw.
    static void AfterReply(std::function<void()> action);
    // The reply to the current call is on its way.
    static void ReplySent();

private:
    void RunAfterReply();

    const int FSocket;
    TClientLine* const FPrevious;
    std::vector<std::function<void()>> FAfterReply;
};

} // namespace server
