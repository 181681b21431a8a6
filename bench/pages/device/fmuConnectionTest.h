#pragma once
#include "bench/frame/untPages.h"

#include <QElapsedTimer>
#include <atomic>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace bench {

// Measures the link: a worker sends a status query over and over and counts repetitions and
// errors; a second test prints 100 lines and shows how long that took.
class TfmConnectionTest : public TPage {
    Q_OBJECT
public:
    explicit TfmConnectionTest(QWidget* owner = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnStartClick();
    void btnTestConnectClick();
    void TimerTimer();
    void Work();
    void WorkDone();

    QLabel* lblRepCount;
    QLabel* lblErrCount;
    QLabel* lblTxSpeed;
    QLabel* lblErrRate;
    QLabel* lblTimeLeft;
    QLabel* lblCommandTime;
    QCheckBox* chbStopOnError;
    QCheckBox* chkCheckFM;
    QCheckBox* chkUseShortStatus;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QPushButton* btnTestConnect;
    QLineEdit* edtTime;
    QTimer* Timer;

    // Shared with the worker.
    std::atomic<int> FRepCount{0};
    std::atomic<int> FErrCount{0};
    std::atomic<qint64> FElapsed{0};
    bool FStopOnError = false;
    bool FCheckFM = false;
    bool FUseShortStatus = false;
    QElapsedTimer FStartTime;
    std::unique_ptr<TPageWorker> FWorker;
};

} // namespace bench
