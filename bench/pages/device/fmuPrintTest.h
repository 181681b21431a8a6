#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace bench {

// Printing tests: an endless print loop under the driver's port lock with live statistics, a
// printing-speed test and a test print of every device font.
class TfmPrintTest : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintTest(QWidget* owner = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnStartPrintWithLockClick();
    void btnStartSpeedPrintTestClick();
    void btnFontsClick();
    // One pass of the lock loop; answers the result of its numbered lines.
    int PrintWithLockPass(int previousResult);
    void ShowStatistics(int passes, int errors, qint64 elapsed);

    QPushButton* btnStartPrintWithLock;
    QPushButton* btnStopPrintWithLock;
    QCheckBox* chbStopOnError;
    QLabel* lblRepeatCount;
    QLabel* lblErrorCount;
    QLabel* lblCommandsPerSecond;
    QLabel* lblErrorPercent;
    QLabel* lblTestSeconds;
    QLabel* lblCommandTime;
    QSpinBox* sePrintCount;
    QPushButton* btnStartSpeedPrintTest;
    QPushButton* btnStopSpeedPrintTest;
    QLabel* lblSpeed;
    QPushButton* btnFonts;
};

} // namespace bench
