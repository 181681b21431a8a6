#pragma once
#include "bench/frame/untPages.h"

class QDateEdit;
class QLabel;
class QTimeEdit;
class QTimer;

namespace bench {

// The device's date and time: set and confirm a date, set a time, or both from the computer's clock.
class TfmDateTime : public TPage {
    Q_OBJECT
public:
    explicit TfmDateTime(QWidget* owner = nullptr);

private:
    void btnSetDateClick();
    void btnConfirmDateClick();
    void btnSetTimeClick();
    void btnSetCurrentDateTimeClick();
    void TimerTimer();

    QDateEdit* dtpDate;
    QTimeEdit* dtpTime;
    QLabel* lblDateTime;
    QTimer* Timer;
};

} // namespace bench
