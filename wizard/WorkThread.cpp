#include "wizard/WorkThread.h"
#include "common/LangUtils.h"

namespace wizard {

TWorkThread::~TWorkThread() { FThread.reset(); }

void TWorkThread::Execute()
{
    FThread.reset();
    FThread = std::make_unique<TNotifyThread>([this](TNotifyThread*) { DoExecute(); });
    FThread->SetOnTerminate([this](TNotifyThread*) {
        FStarted = false;
        if (FOnCompleted)
            FOnCompleted(this);
    });
    // Set before the worker runs, so that a Stop right after Execute is not lost.
    FState.Reset();
    FStarted = true;
    FThread->Start();
}

void TWorkThread::Stop()
{
    // A worker that has already ended keeps its result, though its end is not reported yet.
    if (!FStarted || !FThread || FThread->isFinished())
        return;
    FState.Stop(GetRes("Операция прервана"), false);
    Cancel();
    if (FThread) {
        FThread->Terminate();
        FThread->WaitFor();
    }
}

void TWorkThread::Cancel()
{
    FState.SetText(GetRes("Операция отменяется..."));
    if (FThread)
        FThread->WaitFor();
}

} // namespace wizard
