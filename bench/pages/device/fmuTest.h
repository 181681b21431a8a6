#pragma once
#include "bench/frame/untPages.h"

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace bench {

// Loads the device in a worker: printing, cutting, register reads and a receipt opened and
// cancelled, cycle after cycle, counting cycles and errors.
class TfmTest : public TPage {
    Q_OBJECT
public:
    explicit TfmTest(QWidget* owner = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnStartClick();
    void TimerTimer();
    void Work();
    void WorkDone();
    // Keeps a failed call's code and text and counts it; false when the call answered 0.
    bool Failed(int resultCode);

    QLineEdit* edtCount;
    QLabel* lblRepCount;
    QLabel* lblErrorCount;
    QLabel* lblError;
    QCheckBox* chkStopOnError;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QTimer* Timer;

    // Shared with the worker.
    std::atomic<int> FRepCount{0};
    std::atomic<int> FErrorCount{0};
    int FCount = 0;
    bool FStopOnError = false;
    int FResultCode = 0;
    QString FResultDescription;
    std::unique_ptr<TPageWorker> FWorker;
};

// A line of 0 to 39 characters drawn from U+00C0 to U+00D3.
QString RandomTestLine();

} // namespace bench
