#pragma once
// The connection of the client whose call a thread is serving. A device exchange made for that
// client is abandoned once the connection is gone (reset or broken), so that a device that never
// answers holds the port's command lock no longer than it takes to read out what it owes. A
// client that only ended its sending may still read its reply: its exchange runs on. Work that
// the reply need not wait for runs once the reply is on its way.
#include <functional>
#include <stdexcept>
#include <vector>

namespace server {

// Raised inside a device exchange whose client is gone; no device error: the protocols let it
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

    // The current thread's client socket; -1 when the thread serves none, or a client that is
    // gone.
    static int Current();
    // Raises EClientGone when poll() reported the client's connection gone.
    static void CheckEvents(short revents);
    // The current client is gone: what its exchange still owes the device is done without it.
    static void Abandon();
    // The action runs after the current call's reply has been handed to the client's socket, or
    // at once on a thread that serves no client. It must not throw.
    static void AfterReply(std::function<void()> action);
    // The reply to the current call is on its way.
    static void ReplySent();

private:
    void RunAfterReply();

    const int FSocket;
    TClientLine* const FPrevious;
    bool FGone = false;
    std::vector<std::function<void()>> FAfterReply;
};

} // namespace server
