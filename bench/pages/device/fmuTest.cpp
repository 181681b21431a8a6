/*
 * Repeats a printer and receipt test on a worker until the count is reached, a stop is asked, or,
 * with stop-on-error, certain failures end it. Each repetition prints ten random lines, cuts,
 * reads registers 193 to 208, then opens and cancels a receipt. Every step holds its own
 * TDriverOperation. The worker writes the counters and the last result, and a 300 ms timer shows
 * the counters. WorkDone disconnects, shows the final counts and, with stop-on-error, the last
 * failing code.
 */
#include "bench/pages/device/fmuTest.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "common/forms/Guarded.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TResultMembers, driver::TConnectionMembers, driver::TStatusMembers,
        driver::TReceiptsMembers, driver::TPrintingMembers>();
}
} // namespace
using driver::TDriverOperation;

namespace {

// Registers are read from FirstRegister to LastRegister inclusive, sixteen per repetition.
const int LinesPerCycle = 10;
const int FirstRegister = 193;
const int LastRegister = 208;

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// The length is 0 to 39, since bounded excludes its limit, so an empty line can be printed. Each
// character is drawn from the 20 code points U+00C0 to U+00D3.
QString RandomTestLine()
{
    auto* random = QRandomGenerator::global();
    const int length = random->bounded(40);
    QString line;
    for (int i = 0; i < length; ++i)
        line += QChar(0x00C0 + random->bounded(0x00D3 - 0x00C0 + 1));
    return line;
}

TfmTest::TfmTest(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTest"));

    auto* box = new QGroupBox(QStringLiteral("Открытие/отмена чека"), this);
    box->setObjectName(QStringLiteral("gbReceipt"));
    edtCount = new QLineEdit(QStringLiteral("10"), box);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    lblRepCount = NewLabel(box, "lblRepCount", QStringLiteral("0"));
    lblErrorCount = NewLabel(box, "lblErrorCount", QStringLiteral("0"));
    lblError = NewLabel(box, "lblError", QString());
    lblError->setWordWrap(true);
    chkStopOnError = NewCheckBox(box, "chkStopOnError", QStringLiteral("Останавливать при ошибке"));
    btnStart = NewButton(box, "btnStart", QStringLiteral("Начать"));
    btnStop = NewButton(box, "btnStop", QStringLiteral("Прервать"));
    btnStop->setEnabled(false);

    auto* grid = new QGridLayout(box);
    grid->addWidget(NewBuddyLabel(box, QStringLiteral("Количество повторов:"), edtCount), 0, 0);
    grid->addWidget(edtCount, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Выполнено:"), box), 1, 0);
    grid->addWidget(lblRepCount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Кол-во ошибок:"), box), 2, 0);
    grid->addWidget(lblErrorCount, 2, 1);
    grid->addWidget(chkStopOnError, 3, 0, 1, 2);
    grid->addWidget(lblError, 4, 0, 1, 3);
    grid->addWidget(btnStart, 0, 2);
    grid->addWidget(btnStop, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();

    Timer = new QTimer(this);
    Timer->setInterval(300);
    connect(Timer, &QTimer::timeout, this, &TfmTest::TimerTimer);
    // No operation cycle: the worker takes the driver lock call by call.
    FWorker = std::make_unique<TPageWorker>(this, btnStop, QList<QWidget*>{btnStart});
    ConnectGuarded(btnStart, &TfmTest::btnStartClick);
}

// Asks the worker to stop before the base class handles the close.
void TfmTest::closeEvent(QCloseEvent* event)
{
    FWorker->Stop();
    TPage::closeEvent(event);
}

void TfmTest::btnStartClick()
{
    // All counters and the last result are reset before the worker starts. FRepCount is already 1
    // when it is first compared, so a count of 0 or below never matches and the run goes on until
    // stopped.
    FRepCount = 0;
    FCount = StrToInt(edtCount->text());
    lblError->clear();
    FStopOnError = chkStopOnError->isChecked();
    FErrorCount = 0;
    FResultCode = 0;
    FResultDescription.clear();
    FWorker->Start([this] { Work(); }, [this] { WorkDone(); });
    Timer->start();
}

// Records every step's code, so FResultCode holds the last step's result, not the first error. A
// nonzero code also stores the driver's description and counts one error.
bool TfmTest::Failed(int resultCode)
{
    FResultCode = resultCode;
    if (resultCode == 0)
        return false;
    FResultDescription = Driver().ResultCodeDescription;
    ++FErrorCount;
    return true;
}

void TfmTest::Work()
{
    // Each step runs inside its own TDriverOperation, so the driver is held for one step at a time
    // and released between steps.
    auto call = [](const std::function<bool()>& step) {
        TDriverOperation operation;
        return step();
    };
    while (!FWorker->Stopped()) {
        ++FRepCount;
        // With stop-on-error, a failed print only leaves this loop, and the repetition goes on to
        // the cut.
        for (int line = 0; line < LinesPerCycle && !FWorker->Stopped(); ++line) {
            const bool failed = call([this] {
                Driver().StringForPrinting = RandomTestLine();
                const bool result = Failed(Driver().PrintString());
                // Waits for printing whatever PrintString returned, inside the same operation.
                Driver().WaitForPrinting();
                return result;
            });
            if (failed && FStopOnError)
                break;
        }
        const bool cutFailed = call([this] {
            Driver().CutType = true;
            const bool result = Failed(Driver().CutCheck());
            Driver().WaitForPrinting();
            return result;
        });
        if (cutFailed && FStopOnError)
            break;
        for (int number = FirstRegister; number <= LastRegister && !FWorker->Stopped(); ++number) {
            const bool failed = call([this, number] {
                Driver().RegisterNumber = number;
                return Failed(Driver().GetCashReg());
            });
            // As with printing, a failed read leaves only the register loop.
            if (failed && FStopOnError)
                break;
        }
        const bool openFailed = call([this] {
            Driver().CheckType = 0;
            return Failed(Driver().OpenCheck());
        });
        // After a failed open, the run ends on stop-on-error or a stop request; otherwise cancel
        // is still sent.
        if (openFailed && (FStopOnError || FWorker->Stopped()))
            break;
        // A stop between opening and cancelling still cancels: no receipt is left open.
        const bool cancelFailed = call([this] { return Failed(Driver().CancelCheck()); });
        // With an edit of 10, the run ends after the tenth cancel, when FRepCount reaches 10.
        if (FWorker->Stopped() || (cancelFailed && FStopOnError) || FRepCount == FCount)
            break;
    }
}

void TfmTest::WorkDone()
{
    Timer->stop();
    {
        TDriverOperation operation;
        Driver().Disconnect();
    }
    // After the timer stops and the driver disconnects, one last refresh shows the final counts.
    TimerTimer();
    // The error is shown only with stop-on-error and only when the last step failed.
    if (FResultCode != 0 && FStopOnError)
        lblError->setText(GetRes("Ошибка: ") + QStringLiteral("%1, %2").arg(FResultCode).arg(FResultDescription));
}

void TfmTest::TimerTimer()
{
    lblRepCount->setText(QString::number(FRepCount));
    lblErrorCount->setText(QString::number(FErrorCount));
}

} // namespace bench
