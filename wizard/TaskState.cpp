/*
 * Tracks a background task's progress, texts and result in atomics and mutex-guarded strings, so
 * the worker thread writes while the window reads. Start resets the counters and the result
 * fields, Stop and its variants Success, Fail and UserCancel record the outcome, and the getters
 * derive percents, data speed and remaining time. Time spans come from TickCount's monotonic
 * milliseconds; only StartTime uses the wall clock.
 */
#include "wizard/TaskState.h"
#include "common/LangUtils.h"

#include <chrono>
#include <cmath>

namespace wizard {

quint64 TickCount()
{
    using namespace std::chrono;
    return quint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TTaskState::Start(int itemCount)
{
    FItemCount = itemCount;
    FDataSize = 0;
    FDataSpeed = 0;
    FItemNumber = 0;
    FErrorCount = 0;
    FStartTime = QDateTime::currentMSecsSinceEpoch();
    FTickCount = TickCount();
    FCompleted = false;
    FSucceeded = false;
    FUserCancelled = false;
    FIsRunning = true;
    FFailedInfo.SetValue({});
}

void TTaskState::CheckStopFlag() const
{
    if (FStopFlag)
        throw ETaskCancelled();
}

void TTaskState::Stop(const QString& text, bool succeeded)
{
    SetText(text);
    FStopFlag = true;
    FCompleted = true;
    FSucceeded = succeeded;
    FIsRunning = false;
    if (!succeeded)
        FFailedInfo.SetValue(text);
}

void TTaskState::Fail(const QString& errorText)
{
    // The status text becomes the generic error word, while FailedInfo is overwritten with
    // errorText, replacing what Stop stored there.
    Stop(GetRes("Ошибка"), false);
    FFailedInfo.SetValue(errorText);
}

void TTaskState::UserCancel()
{
    // The status, the flag and FailedInfo are set one after another, so a reader may briefly see
    // Completed without UserCancelled.
    Stop(GetRes("Операция отменена"), false);
    FUserCancelled = true;
    FFailedInfo.SetValue(GetRes("Операция отменена пользователем"));
}

void TTaskState::UpdateDataSize(int count)
{
    FDataSize += count;
    const quint64 seconds = GetTimeElapsed() / 1000;
    // Speed keeps its last value (0 after Start) during the first second, which avoids dividing by
    // zero. For example, 5000 bytes after 2 s gives 2500.
    if (seconds >= 1)
        FDataSpeed = int(quint64(FDataSize) / seconds);
}

int TTaskState::GetPercents() const
{
    if (FItemCount <= 0)
        return 0;
    // The ratio is rounded: 1 of 3 items gives 33, and 2 of 3 gives 67.
    return int(std::lround(double(FItemNumber) * 100.0 / double(FItemCount)));
}

quint64 TTaskState::GetTimeElapsed() const { return TickCount() - FTickCount; }

quint64 TTaskState::GetTimeRemain() const
{
    const int percents = GetPercents();
    if (!FIsRunning || FItemCount <= 0 || percents <= 0)
        return 0;
    const quint64 elapsed = GetTimeElapsed();
    // The total is extrapolated from elapsed time and percent done: 30000 ms at 25 % gives a total
    // of 120000 ms, so 90000 ms remain.
    const quint64 total = quint64(std::llround(double(elapsed) * 100.0 / double(percents)));
    return total > elapsed ? total - elapsed : 0;
}

} // namespace wizard
