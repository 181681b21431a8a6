#pragma once
// Progress, status text and result of a background task: the task writes them, the window
// reads them meanwhile.
#include "wizard/ThreadString.h"

#include <QDateTime>
#include <atomic>
#include <stdexcept>

namespace wizard {

// A task that ends because it was asked to stop.
class ETaskCancelled : public std::runtime_error {
public:
    ETaskCancelled() : std::runtime_error("Операция отменена") {}
};

// Milliseconds of a monotonic clock.
quint64 TickCount();

class TTaskState {
public:
    // The worker's start of its counters; keeps a stop asked before the worker got here.
    void Start(int itemCount);
    // Raises ETaskCancelled when the task was asked to stop.
    void CheckStopFlag() const;
    void Stop(const QString& text, bool succeeded);
    void Success() { Stop(SuccessText(), true); }
    void Fail(const QString& errorText);
    void UserCancel();
    // A new run: forgets the last run's stop.
    void Reset() { FStopFlag = false; }
    void StepProgress(int count) { FItemNumber += count; }
    void UpdateItemNumber(int value) { FItemNumber = value; }
    void UpdateErrorCount(int value) { FErrorCount = value; }
    void UpdateTickCount(quint64 value) { FTickCount = value; }
    void IncErrorCount(int count) { FErrorCount += count; }
    void UpdateDataSize(int count);

    int GetPercents() const;
    quint64 GetTimeElapsed() const;
    quint64 GetTimeRemain() const;
    QString GetText() const { return FText.GetValue(); }
    void SetText(const QString& text) { FText.SetValue(text); }

    int DataSize() const { return FDataSize; }
    int DataSpeed() const { return FDataSpeed; }
    bool StopFlag() const { return FStopFlag; }
    bool Completed() const { return FCompleted; }
    bool Succeeded() const { return FSucceeded; }
    bool IsRunning() const { return FIsRunning; }
    bool UserCancelled() const { return FUserCancelled; }
    int ItemNumber() const { return FItemNumber; }
    int ItemCount() const { return FItemCount; }
    int ErrorCount() const { return FErrorCount; }
    QDateTime StartTime() const { return QDateTime::fromMSecsSinceEpoch(FStartTime); }
    quint64 StartTickCount() const { return FTickCount; }
    QString FailedInfo() const { return FFailedInfo.GetValue(); }
    QString SuccessText() const { return FSuccessText.GetValue(); }
    void SetSuccessText(const QString& text) { FSuccessText.SetValue(text); }

private:
    TThreadString FText;
    std::atomic<int> FDataSize{0};
    std::atomic<bool> FStopFlag{false};
    std::atomic<bool> FCompleted{false};
    std::atomic<int> FItemNumber{0};
    std::atomic<int> FItemCount{0};
    std::atomic<qint64> FStartTime{0}; // local time of Start, as milliseconds since the epoch
    std::atomic<bool> FSucceeded{false};
    std::atomic<int> FDataSpeed{0};
    std::atomic<quint64> FTickCount{0};
    std::atomic<bool> FIsRunning{false};
    std::atomic<int> FErrorCount{0};
    TThreadString FFailedInfo;
    std::atomic<bool> FUserCancelled{false};
    TThreadString FSuccessText;
};

} // namespace wizard
