#pragma once
// A worker thread that runs one callback once. The object belongs to the thread that created it
// (the window thread): Synchronize and the termination callback run there.
//
//     FThread.reset();                                   // waits for the previous run
//     FThread = std::make_unique<TNotifyThread>([this](TNotifyThread* t) { Work(t); });
//     FThread->SetOnTerminate([this](TNotifyThread*) { WorkDone(); });
//     FThread->Start();
#include <QThread>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

class TNotifyThread : public QThread {
public:
    using TThreadEvent = std::function<void(TNotifyThread*)>;

    // Created suspended: nothing runs before Start.
    explicit TNotifyThread(TThreadEvent onExecute);
    // Sets Terminated and waits for the callback to return.
    ~TNotifyThread() override;

    void Start() { start(); }
    // Only sets the flag that the callback polls; the thread is never killed.
    void Terminate() { requestInterruption(); }
    bool Terminated() const { return isInterruptionRequested(); }
    // Waits for the thread to end; on the owner thread, Synchronize calls keep being served.
    void WaitFor();

    // Runs after the callback returned, on the owner thread; not when the object is destroyed first.
    void SetOnTerminate(TThreadEvent onTerminate) { FOnTerminate = std::move(onTerminate); }

    // Runs method on the owner thread and waits for it; its exception is raised here again.
    void Synchronize(const std::function<void()>& method);

protected:
    void run() override;

private:
    void RunSynchronized();

    TThreadEvent FOnExecute;
    TThreadEvent FOnTerminate;
    std::mutex FSyncLock;
    std::condition_variable FSyncDone;
    std::function<void()> FSyncMethod;
    std::exception_ptr FSyncError;
    bool FSyncPending = false;
};
