/*
 * Runs one callback on a worker thread and lets it hand work to the owner thread. Synchronize
 * posts the work as a queued event and blocks until RunSynchronized has run it on the owner
 * thread. WaitFor, when called on the owner thread, serves that work while it waits, so destroying
 * the object while the callback is inside Synchronize does not deadlock.
 */
#include "common/NotifyThread.h"

TNotifyThread::TNotifyThread(TThreadEvent onExecute) : FOnExecute(std::move(onExecute))
{
    connect(
        this, &QThread::finished, this,
        [this] {
            if (FOnTerminate)
                FOnTerminate(this);
        },
        Qt::QueuedConnection);
}

TNotifyThread::~TNotifyThread()
{
    Terminate();
    WaitFor();
}

void TNotifyThread::run()
{
    if (FOnExecute)
        FOnExecute(this);
}

void TNotifyThread::WaitFor()
{
    if (QThread::currentThread() != thread()) {
        wait();
        return;
    }
    // The wait runs in 5 ms slices because a blocked owner thread cannot deliver the posted event,
    // so pending work is run here between slices.
    while (!wait(QDeadlineTimer(5)))
        RunSynchronized();
}

void TNotifyThread::Synchronize(const std::function<void()>& method)
{
    if (QThread::currentThread() == thread()) {
        method();
        return;
    }
    std::unique_lock lock(FSyncLock);
    FSyncMethod = method;
    FSyncError = nullptr;
    FSyncPending = true;
    QMetaObject::invokeMethod(
        this, [this] { RunSynchronized(); }, Qt::QueuedConnection);
    FSyncDone.wait(lock, [this] { return !FSyncPending; });
    if (FSyncError)
        std::rethrow_exception(FSyncError);
}

// Called from the posted event or from WaitFor, whichever comes first; the other finds
// nothing pending.
void TNotifyThread::RunSynchronized()
{
    std::function<void()> method;
    {
        std::lock_guard guard(FSyncLock);
        if (!FSyncPending || !FSyncMethod)
            return;
        // Taking the method out means that a second caller, even one reached while the method
        // runs, finds nothing and returns.
        method = std::move(FSyncMethod);
        FSyncMethod = nullptr;
    }
    std::exception_ptr error;
    try {
        method();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard guard(FSyncLock);
        FSyncError = error;
        FSyncPending = false;
    }
    FSyncDone.notify_all();
}
