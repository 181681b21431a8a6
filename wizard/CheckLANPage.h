#pragma once
// The form of the network check pages: runs the network check task in its worker and keeps the
// window off the driver until it has ended.
#include "wizard/CheckLanWorkTask.h"
#include "wizard/ParamPage.h"

class QLabel;
class QPushButton;
class QTimer;

namespace wizard {

class TCheckLANPage : public TParamPage {
    Q_OBJECT

public:
    explicit TCheckLANPage(QWidget* parent = nullptr);
    ~TCheckLANPage() override;

    void FormShow() override;
    void Next() override;
    void StopTask() override;
    // The window closing stops the check and waits for its worker, which uses the driver.
    void CloseEvent() override;

    TCheckLANWorkTask& Task() { return FTask; }

private:
    void Start();
    void UpdateView();
    void TaskCompleted();
    // The buttons that lead away from the page or reach the driver.
    void EnableLeaving(bool enable);

    QLabel* lblStatus;
    QPushButton* btnStart;
    QPushButton* btnStop;
    QTimer* Timer;
    TCheckLANWorkTask FTask;
};

} // namespace wizard
