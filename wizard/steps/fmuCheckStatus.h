#pragma once
// The state check that precedes a registration, a re-registration and closing the archive:
// one form, three classes, so that each work leads its own way.
#include "wizard/ParamPage.h"

#include <QDateTime>
#include <functional>

class QLabel;
class QPushButton;

namespace wizard {

// "2 мин. 5 сек." for 125 seconds, " 5 сек." for 5; empty for 0.
QString TimeDifferenceText(qint64 seconds);

class TfmCheckStatus : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCheckStatus(QWidget* parent = nullptr);

    void FormShow() override;
    // Reads the clock, the shift, the unsent messages and the fiscal storage's open document, and
    // opens "Далее >" only when the shift is closed, nothing waits for the OFD and no document is open.
    void UpdateState();

protected:
    // The registration roads go on once the fiscal storage takes the registration; a report of
    // this run whose answer was lost and which the storage shows made leads to its result.
    void GoOnToRegistration();

private:
    // Runs act with the driver connected; a failure of it stands only when undone(), asked after
    // the state was read again, says the device did not do it.
    void ActAndReadBack(const std::function<void()>& act, const std::function<bool()>& undone);
    void btnCloseSessionClick();
    void btnCancelDocumentClick();
    void btnSyncDateTimeClick();
    void btnSkipClick();

    QLabel* lblOFDStatus;
    QLabel* lblTimeKKT;
    QLabel* lblTimePC;
    QLabel* lblTimeDiff;
    QPushButton* btnUpdataState;
    QPushButton* btnCloseSession;
    QPushButton* btnSkip;
    QPushButton* btnCancelDocument;
    QPushButton* btnSyncDateTime;
    // Between the device's clock and the computer's, in seconds, as last read.
    qint64 FTimeDifference = 0;
};

class TFmCheckStatusBeforeCloseFN : public TfmCheckStatus {
    Q_OBJECT

public:
    explicit TFmCheckStatusBeforeCloseFN(QWidget* parent = nullptr);
    void Next() override;
};

class TFmCheckStatusBeforeRegistration : public TfmCheckStatus {
    Q_OBJECT

public:
    explicit TFmCheckStatusBeforeRegistration(QWidget* parent = nullptr);
    void Next() override;
};

class TFmCheckStatusBeforeReRegistration : public TfmCheckStatus {
    Q_OBJECT

public:
    explicit TFmCheckStatusBeforeReRegistration(QWidget* parent = nullptr);
    void Next() override;
};

} // namespace wizard
