/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call on the event loop. The handler writes one byte into
 * one end of a socket pair, and a notifier on the other end drains it and calls stop. The pair is
 * made once and kept; each call replaces the notifier and its callback.
 */
#include "platform/StopSignals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The handler may only write: the byte wakes the notifier in the event loop.
int SignalPair[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPair[0], &byte, 1);
}

QPointer<QSocketNotifier> Notifier;

} // namespace

void OnStopSignal(QObject* context, std::function<void()> stop)
{
    if (SignalPair[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPair) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
    delete Notifier;
    Notifier = new QSocketNotifier(SignalPair[1], QSocketNotifier::Read, context);
    QObject::connect(Notifier, &QSocketNotifier::activated, context, [stop = std::move(stop)] {
        char bytes[16];
        // Reads until the non-blocking socket is empty, so signals that came together give one
        // call and the notifier does not fire again for old bytes.
        while (::read(SignalPair[1], bytes, sizeof bytes) > 0) {
        }
        stop();
    });
}

} // namespace platform
