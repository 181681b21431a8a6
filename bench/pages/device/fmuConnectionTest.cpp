/*
 * Runs a stress test of device requests on a worker, and a separate print timing test. Start
 * copies the options into fields and into the driver, then starts both the worker loop and a 300
 * ms timer. The loop sends one status request per step, each inside its own driver operation, and
 * the timer shows the counters. Closing the page calls the worker's Stop; WorkDone shows the final
 * counts and disconnects the driver. The print test prints 100 lines inside the click handler,
 * cuts the receipt and shows the elapsed milliseconds.
 */
#include "bench/pages/device/fmuConnectionTest.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Reports.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TStatusMembers, driver::TPrintingMembers,
        driver::TReportsMembers, driver::TFNMembers>();
}
} // namespace
using driver::TDriverOperation;

namespace {

const int PrintTestLines = 100;

// Counters start at "0" and are plain text; TimerTimer rewrites them.
QLabel* NewCounter(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfmConnectionTest::TfmConnectionTest(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmConnectionTest"));

    auto* gbTest = new QGroupBox(QStringLiteral("Проверка связи"), this);
    gbTest->setObjectName(QStringLiteral("gbTest"));
    lblRepCount = NewCounter(gbTest, "lblRepCount");
    lblErrCount = NewCounter(gbTest, "lblErrCount");
    lblTxSpeed = NewCounter(gbTest, "lblTxSpeed");
    lblErrRate = NewCounter(gbTest, "lblErrRate");
    lblTimeLeft = NewCounter(gbTest, "lblTimeLeft");
    lblCommandTime = NewCounter(gbTest, "lblCommandTime");
    chbStopOnError = NewCheckBox(gbTest, "chbStopOnError", QStringLiteral("Остановка при ошибке"));
    chkCheckFM = NewCheckBox(gbTest, "chkCheckFM", QStringLiteral("Связь с ФН"));
    chkUseShortStatus = NewCheckBox(gbTest, "chkUseShortStatus", QStringLiteral("Использовать короткий запрос"));
    btnStart = NewButton(gbTest, "btnStart", QStringLiteral("Начать"));
    btnStop = NewButton(gbTest, "btnStop", QStringLiteral("Прервать"));
    btnStop->setEnabled(false);

    auto* counters = new QGridLayout;
    const std::pair<const char*, QLabel*> rows[] = {
        {"Количество повторов:", lblRepCount},
        {"Количество ошибок:", lblErrCount},
        {"Скорость, команд/c:", lblTxSpeed},
        {"Процент ошибок:", lblErrRate},
        {"Время теста, секунд:", lblTimeLeft},
        {"Время команды, мс.:", lblCommandTime},
    };
    int row = 0;
    for (const auto& [caption, counter] : rows) {
        counters->addWidget(new QLabel(QString::fromUtf8(caption), gbTest), row, 0);
        counters->addWidget(counter, row++, 1);
    }
    counters->setColumnStretch(2, 1);
    auto* check = new QVBoxLayout;
    check->addWidget(new QLabel(QStringLiteral("Проверять:"), gbTest));
    check->addWidget(chkCheckFM);
    check->addWidget(chkUseShortStatus);
    auto* buttons = NewButtonColumn({btnStart, btnStop});
    auto* testGrid = new QGridLayout(gbTest);
    testGrid->addLayout(counters, 0, 0);
    testGrid->addLayout(buttons, 0, 1);
    testGrid->addWidget(chbStopOnError, 1, 0);
    testGrid->addLayout(check, 2, 0);

    auto* gbConnect = new QGroupBox(QStringLiteral("Тест соединения"), this);
    gbConnect->setObjectName(QStringLiteral("gbConnect"));
    auto* note = new QLabel(QStringLiteral("Тест печатает 100 строк и выдает общее время печати."), gbConnect);
    note->setWordWrap(true);
    btnTestConnect = NewButton(gbConnect, "btnTestConnect", QStringLiteral("Тест соединения"));
    edtTime = new QLineEdit(gbConnect);
    edtTime->setObjectName(QStringLiteral("edtTime"));
    edtTime->setReadOnly(true);
    auto* connectGrid = new QGridLayout(gbConnect);
    connectGrid->addWidget(note, 0, 0, 1, 3);
    connectGrid->addWidget(NewBuddyLabel(gbConnect, QStringLiteral("Время теста, мс:"), edtTime), 1, 0);
    connectGrid->addWidget(edtTime, 1, 1);
    connectGrid->addWidget(btnTestConnect, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbTest);
    layout->addWidget(gbConnect);
    layout->addStretch();

    Timer = new QTimer(this);
    Timer->setInterval(300);
    connect(Timer, &QTimer::timeout, this, &TfmConnectionTest::TimerTimer);
    // The stress run is no operation cycle: the worker takes the driver lock step by step.
    FWorker = std::make_unique<TPageWorker>(this, btnStop, QList<QWidget*>{btnStart, chkCheckFM, chbStopOnError});
    ConnectGuarded(btnStart, &TfmConnectionTest::btnStartClick);
    ConnectButton(btnTestConnect, &TfmConnectionTest::btnTestConnectClick);
}

void TfmConnectionTest::closeEvent(QCloseEvent* event)
{
    FWorker->Stop();
    TPage::closeEvent(event);
}

void TfmConnectionTest::btnStartClick()
{
    // Counters are reset before the worker starts, so the timer never shows the previous run's
    // numbers.
    FRepCount = 0;
    FErrCount = 0;
    FElapsed = 0;
    FStopOnError = chbStopOnError->isChecked();
    FCheckFM = chkCheckFM->isChecked();
    FUseShortStatus = chkUseShortStatus->isChecked();
    {
        // Writing the driver's options takes its own operation scope, like each step of Work.
        TDriverOperation operation;
        Driver().CheckFMConnection = FCheckFM;
        // The short request maps to 1, otherwise 2.
        Driver().StatusCommand = FUseShortStatus ? 1 : 2;
    }
    // The clock starts just before the worker, so FElapsed counts from the first request.
    FStartTime.start();
    FWorker->Start([this] { Work(); }, [this] { WorkDone(); });
    Timer->start();
}

void TfmConnectionTest::Work()
{
    int lastResult = 0;
    while (!FWorker->Stopped()) {
        ++FRepCount;
        {
            TDriverOperation operation;
            // FN status wins over the short-request option when both are ticked; with neither
            // ticked, GetDeviceMetrics is sent.
            if (FCheckFM)
                lastResult = Driver().FNGetStatus();
            else if (FUseShortStatus)
                lastResult = Driver().GetShortECRStatus();
            else
                lastResult = Driver().GetDeviceMetrics();
        }
        // Every nonzero result counts as an error, but the loop keeps going unless stop-on-error
        // is set.
        if (lastResult != 0)
            ++FErrCount;
        FElapsed = FStartTime.elapsed();
        // Within the first millisecond nothing is measured yet, not even a stop on error.
        if (FElapsed != 0 && lastResult != 0 && FStopOnError)
            break;
    }
}

void TfmConnectionTest::WorkDone()
{
    Timer->stop();
    // The counts the run ended with, not the last ones the timer showed.
    TimerTimer();
    {
        TDriverOperation operation;
        // Every finished run leaves the driver disconnected, whether it ended by an error stop or
        // by the worker being stopped.
        Driver().Disconnect();
    }
}

void TfmConnectionTest::TimerTimer()
{
    // Each counter is read once into a local, so all labels in this pass use the same values while
    // the worker keeps changing the fields.
    const int repetitions = FRepCount;
    const int errors = FErrCount;
    const qint64 elapsed = FElapsed;
    lblRepCount->setText(QString::number(repetitions));
    lblErrCount->setText(QString::number(errors));
    // Before the first millisecond or the first request, the rate labels keep their old text,
    // which also avoids dividing by zero.
    if (elapsed == 0 || repetitions == 0)
        return;
    // Integer division except for the error rate. With 2500 requests in 5000 ms and 25 errors,
    // this shows 500 per second, 1.00 %, 5 s and 2 ms per command.
    lblTxSpeed->setText(QString::number(repetitions * 1000 / elapsed));
    lblErrRate->setText(QString::asprintf("%.2f", errors * 100.0 / repetitions));
    lblTimeLeft->setText(QString::number(elapsed / 1000));
    lblCommandTime->setText(QString::number(elapsed / repetitions));
}

void TfmConnectionTest::btnTestConnectClick()
{
    // Every line prints the same string. Printing stops at the first failing line, but the cut and
    // the timing still happen.
    Driver().StringForPrinting = GetRes("Строка для печати");
    QElapsedTimer timer;
    timer.start();
    for (int line = 0; line < PrintTestLines; ++line) {
        if (Driver().PrintString() != 0)
            break;
    }
    Driver().CutType = true;
    Driver().CutCheck();
    // The time covers the printed lines and the cut together.
    edtTime->setText(QString::number(timer.elapsed()));
}

} // namespace bench
