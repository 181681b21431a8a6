#pragma once
// A task that runs its DoExecute in a worker thread and reports its end on the window thread.
#include "wizard/TaskState.h"

#include "common/NotifyThread.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace wizard {

class TWorkThread {
public:
    using TNotifyEvent = std::function<void(TWorkThread*)>;

    TWorkThread() = default;
    // Waits for the worker.
    virtual ~TWorkThread();
    TWorkThread(const TWorkThread&) = delete;
    TWorkThread& operator=(const TWorkThread&) = delete;

    // Starts the work, after the previous run has ended.
    virtual void Execute();
    // Ends a running task and waits for its worker; nothing when none runs.
    void Stop();

    TTaskState& GetState() { return FState; }
    bool GetStarted() const { return FStarted; }
    QString GetName() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    // Called on the window thread when the worker has ended.
    void SetOnCompleted(TNotifyEvent onCompleted) { FOnCompleted = std::move(onCompleted); }

protected:
    // The work; runs in the worker thread.
    virtual void DoExecute() {}
    // Shows that the task is being cancelled and waits for the worker.
    virtual void Cancel();

private:
    std::atomic<bool> FStarted{false};
    std::unique_ptr<TNotifyThread> FThread;
    TNotifyEvent FOnCompleted;
    TTaskState FState;
    QString FName;
};

} // namespace wizard
