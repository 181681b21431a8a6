/*
 * Tests TNotifyThread, a QThread that is created suspended and, after Start, runs its callback
 * once on its own thread with itself as the argument. Destroying the object asks the callback to
 * stop through Terminated and waits for it to end. Synchronize runs a function on the owner thread
 * and rethrows its exception in the worker. An optional termination callback is delivered on the
 * owner thread.
 */
#include "common/NotifyThread.h"

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

TEST(NotifyThreadTest, RunsTheCallbackOnceOnItsOwnThreadAfterStart)
{
    std::atomic<int> runs = 0;
    TNotifyThread* seen = nullptr;
    QThread* ranOn = nullptr;
    TNotifyThread thread([&](TNotifyThread* t) {
        ++runs;
        seen = t;
        ranOn = QThread::currentThread();
    });
    // The wait gives a thread that started at construction time the chance to run.
    QTest::qWait(20);
    EXPECT_EQ(runs, 0) << "created suspended";
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, &thread);
    // The object itself is the QThread the callback runs on.
    EXPECT_EQ(ranOn, &thread);
}

TEST(NotifyThreadTest, WithoutCallbackTheThreadEndsAtOnce)
{
    TNotifyThread thread(nullptr);
    thread.Start();
    EXPECT_TRUE(thread.wait(5000));
}

TEST(NotifyThreadTest, DestroyingStopsTheLoopAndWaitsForIt)
{
    std::atomic<bool> finished = false;
    auto thread = std::make_unique<TNotifyThread>([&](TNotifyThread* t) {
        while (!t->Terminated())
            QThread::msleep(1);
        QThread::msleep(20);
        finished = true;
    });
    thread->Start();
    QTest::qWait(10);
    // Destruction must set Terminated and then wait through the callback's final 20 ms sleep.
    thread.reset();
    EXPECT_TRUE(finished) << "a new run starts only after the previous one ended";
}

TEST(NotifyThreadTest, SynchronizeRunsOnTheOwnerThreadAndPassesErrorsBack)
{
    QThread* ranOn = nullptr;
    bool caught = false;
    TNotifyThread thread([&](TNotifyThread* t) {
        t->Synchronize([&] { ranOn = QThread::currentThread(); });
        try {
            t->Synchronize([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    });
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_TRUE(caught);
}

TEST(NotifyThreadTest, DestroyingWhileTheWorkerSynchronizesDoesNotHang)
{
    std::atomic<int> calls = 0;
    auto thread = std::make_unique<TNotifyThread>([&](TNotifyThread* t) {
        while (!t->Terminated())
            t->Synchronize([&] { ++calls; });
        // The worker is blocked in Synchronize when destruction begins, and synchronizes once more
        // afterwards; reset must still return.
        t->Synchronize([&] { ++calls; });
    });
    thread->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000)) << "the worker synchronizes";
    thread.reset();
}

TEST(NotifyThreadTest, TerminationCallbackRunsOnTheOwnerThread)
{
    QThread* ranOn = nullptr;
    TNotifyThread thread([](TNotifyThread*) {});
    thread.SetOnTerminate([&](TNotifyThread*) { ranOn = QThread::currentThread(); });
    thread.Start();
    // qWaitFor processes events, which lets the owner thread run the termination callback.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOn != nullptr; }, 5000));
    EXPECT_EQ(ranOn, QThread::currentThread());
}

} // namespace
