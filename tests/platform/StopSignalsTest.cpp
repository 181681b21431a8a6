#include "platform/StopSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>
#include <gtest/gtest.h>

// Each request to stop reaches the program on its event loop, where it may close its windows.
TEST(StopSignals, EachRequestToStopIsCalledOnTheEventLoop)
{
    QObject context;
    int stops = 0;
    platform::OnStopSignal(&context, [&stops] { ++stops; });
    int raised = 0;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ASSERT_EQ(::raise(signal), 0);
        ++raised;
        EXPECT_LT(stops, raised) << "not inside the signal handler";
        const QDeadlineTimer guard(30000);
        while (stops < raised && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(stops, raised) << signal;
    }
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
}
