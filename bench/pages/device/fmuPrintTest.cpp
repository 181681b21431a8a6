/*
 * Runs three printing tests on one page. The lock test loops until stopped: each pass takes the
 * driver's port lock, prints a dashed rule and up to ten numbered lines stamped with this
 * process's id, feeds, cuts and frees the lock, while the loop counts failed passes and refreshes
 * the statistics labels. The speed test prints a chosen number of lines and shows lines per second
 * as it goes. The font test prints a caption and a sample line in every font the device reports.
 * Closing the page calls StopRunning before the normal close.
 */
#include "bench/pages/device/fmuPrintTest.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "common/LangUtils.h"
#include "common/forms/Guarded.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Printing.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <exception>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TStatusMembers, driver::TPrintingMembers>();
}

// Value labels start at "0", so the statistics area has values to show before the first run.
QLabel* NewValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfmPrintTest::TfmPrintTest(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintTest"));

    auto* gbLock = NewGroup(this, "gbPrintWithLock", QStringLiteral("Печать с блокировкой"));
    btnStartPrintWithLock = NewButton(gbLock, "btnStartPrintWithLock", QStringLiteral("Начать"));
    btnStopPrintWithLock = NewButton(gbLock, "btnStopPrintWithLock", QStringLiteral("Прервать"));
    chbStopOnError = NewCheckBox(gbLock, "chbStopOnError", QStringLiteral("Остановка при ошибке"), false);
    lblRepeatCount = NewValueLabel(gbLock, "lblRepeatCount");
    lblErrorCount = NewValueLabel(gbLock, "lblErrorCount");
    lblCommandsPerSecond = NewValueLabel(gbLock, "lblCommandsPerSecond");
    lblErrorPercent = NewValueLabel(gbLock, "lblErrorPercent");
    lblTestSeconds = NewValueLabel(gbLock, "lblTestSeconds");
    lblCommandTime = NewValueLabel(gbLock, "lblCommandTime");
    auto* lock = new QFormLayout(gbLock);
    lock->setRowWrapPolicy(QFormLayout::WrapLongRows);
    lock->addRow(btnStartPrintWithLock, btnStopPrintWithLock);
    lock->addRow(chbStopOnError);
    lock->addRow(QStringLiteral("Количество повторов:"), lblRepeatCount);
    lock->addRow(QStringLiteral("Количество ошибок:"), lblErrorCount);
    lock->addRow(QStringLiteral("Скорость, команд/c:"), lblCommandsPerSecond);
    lock->addRow(QStringLiteral("Процент ошибок:"), lblErrorPercent);
    lock->addRow(QStringLiteral("Время теста, секунд:"), lblTestSeconds);
    lock->addRow(QStringLiteral("Время команды, мс.:"), lblCommandTime);

    auto* gbSpeed = NewGroup(this, "gbSpeed", QStringLiteral("Скорость печати"));
    sePrintCount = NewSpinEdit(gbSpeed, "sePrintCount", 1, 0, 1000000);
    btnStartSpeedPrintTest = NewButton(gbSpeed, "btnStartSpeedPrintTest", QStringLiteral("Тест скорости печати"));
    btnStopSpeedPrintTest = NewButton(gbSpeed, "btnStopSpeedPrintTest", QStringLiteral("Прервать"));
    lblSpeed = NewValueLabel(gbSpeed, "lblSpeed");
    auto* speed = new QFormLayout(gbSpeed);
    speed->setRowWrapPolicy(QFormLayout::WrapLongRows);
    speed->addRow(QStringLiteral("Количество строк:"), sePrintCount);
    speed->addRow(btnStartSpeedPrintTest, btnStopSpeedPrintTest);
    speed->addRow(QStringLiteral("Скорость печати, строк/сек:"), lblSpeed);

    auto* gbFonts = NewGroup(this, "gbFonts", QStringLiteral("Тест печати шрифтов"));
    btnFonts = NewButton(gbFonts, "btnFonts", QStringLiteral("Тест печати шрифтов"));
    auto* fonts = new QFormLayout(gbFonts);
    fonts->addRow(btnFonts);

    auto* grid = new QGridLayout(this);
    // The lock group spans rows 0 to 2 of column 0; rows 2 and 3 take the spare height, so the two
    // right-hand groups stay at the top.
    grid->addWidget(gbLock, 0, 0, 3, 1);
    grid->addWidget(gbSpeed, 0, 1);
    grid->addWidget(gbFonts, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(3, 1);

    ConnectLoop(btnStartPrintWithLock, btnStopPrintWithLock, &TfmPrintTest::btnStartPrintWithLockClick);
    ConnectButton(btnStartSpeedPrintTest, &TfmPrintTest::btnStartSpeedPrintTestClick);
    ConnectStopButton(btnStopSpeedPrintTest);
    ConnectButton(btnFonts, &TfmPrintTest::btnFontsClick);
}

void TfmPrintTest::closeEvent(QCloseEvent* event)
{
    StopRunning();
    TPage::closeEvent(event);
}

void TfmPrintTest::btnStartPrintWithLockClick()
{
    // Disconnects the driver, inside its own driver operation, whenever the handler leaves,
    // including when an exception escapes a pass.
    struct TFinally {
        ~TFinally()
        {
            driver::TDriverOperation operation;
            Driver().Disconnect();
        }
    };
    TFinally disconnect;
    QElapsedTimer timer;
    timer.start();
    int passes = 0;
    int errors = 0;
    int printResult = 0;
    while (!Stopped()) {
        ++passes;
        // The previous result is passed in so PrintWithLockPass can judge a lock call that raised
        // by how the last pass went.
        printResult = PrintWithLockPass(printResult);
        if (printResult != 0)
            ++errors;
        const qint64 elapsed = timer.elapsed();
        // Skipped until a whole millisecond has passed, because ShowStatistics divides by elapsed.
        if (elapsed != 0)
            ShowStatistics(passes, errors, elapsed);
        // Lets clicks, including the stop button, and label repaints through between passes.
        QCoreApplication::processEvents();
        // With stop-on-error checked, the first failed pass ends the loop after its statistics are
        // shown.
        if (printResult != 0 && chbStopOnError->isChecked())
            break;
    }
}

int TfmPrintTest::PrintWithLockPass(int previousResult)
{
    bool locked = false;
    {
        driver::TDriverOperation operation;
        try {
            locked = Driver().LockPort() == 0;
        } catch (const std::exception&) {
            // A lock that raised instead of answering: taken as refused after a failed pass.
            locked = previousResult == 0;
        }
    }
    // A refused lock counts as a clean pass: the method waits 100 ms and returns 0, so the caller
    // counts the pass but not an error.
    if (!locked) {
        Wait(100);
        return 0;
    }
    int printResult = 0;
    // Frees the port in its own operation, then pauses 500 ms before the next pass.
    auto unlock = [] {
        {
            driver::TDriverOperation operation;
            Driver().UnlockPort();
        }
        Wait(500);
    };
    try {
        driver::TDriverOperation operation;
        const qint64 processId = QCoreApplication::applicationPid();
        Driver().StringForPrinting = QString(31, QLatin1Char('-'));
        Driver().PrintString();
        Driver().WaitForPrinting();
        for (int i = 1; i <= 10; ++i) {
            Driver().StringForPrinting
                = QString::asprintf(GetRes("%d: Строка для печати(ID:%d)").toUtf8().constData(), i, int(processId));
            printResult = Driver().PrintString();
            Driver().WaitForPrinting();
            if (printResult != 0)
                break;
        }
        // Feed and cut run even after a failed line, and their own results are not checked.
        Driver().CutType = true;
        Driver().FeedDocument();
        Driver().CutCheck();
    } catch (...) {
        unlock();
        throw;
    }
    unlock();
    return printResult;
}

void TfmPrintTest::ShowStatistics(int passes, int errors, qint64 elapsed)
{
    lblRepeatCount->setText(QString::number(passes));
    lblErrorCount->setText(QString::number(errors));
    // Example: 50 passes in 12,500 ms give 4 passes per second, 12 s of test time and 250 ms per
    // pass; the product is widened to qint64 before dividing.
    lblCommandsPerSecond->setText(QString::number(qint64(passes) * 1000 / elapsed));
    // Example: 3 errors in 50 passes show 6.00.
    lblErrorPercent->setText(QString::asprintf("%.2f", errors * 100.0 / passes));
    lblTestSeconds->setText(QString::number(elapsed / 1000));
    lblCommandTime->setText(QString::number(elapsed / passes));
}

void TfmPrintTest::btnStartSpeedPrintTestClick()
{
    // Clears the old result and lets the label repaint before the loop starts.
    lblSpeed->clear();
    QCoreApplication::processEvents();
    const int count = sePrintCount->value();
    QElapsedTimer timer;
    timer.start();
    Driver().FontType = 1;
    Driver().UseReceiptRibbon = true;
    Driver().UseJournalRibbon = false;
    for (int i = 1; i <= count && !Stopped(); ++i) {
        Driver().StringForPrinting = QStringLiteral("%1 %2").arg(GetRes("Строка ")).arg(i);
        Check(Driver().PrintString());
        const qint64 elapsed = timer.elapsed();
        // Example: 200 lines in 8,000 ms show 25.000 lines per second.
        if (elapsed > 0)
            lblSpeed->setText(QString::asprintf("%.3f", i * 1000.0 / elapsed));
        QCoreApplication::processEvents();
    }
}

void TfmPrintTest::btnFontsClick()
{
    Driver().UseReceiptRibbon = true;
    Driver().UseJournalRibbon = false;
    // 110 digits, which are cut for each font to the number of characters that fit on one line.
    const QString sample = QStringLiteral("0123456789").repeated(11);
    Driver().FontType = 1;
    // This first metrics call, made with font 1, fills FontCount for the loop.
    Check(Driver().GetFontMetrics());
    const int fontCount = Driver().FontCount;
    for (int font = 1; font <= fontCount; ++font) {
        Driver().FontType = font;
        Check(Driver().GetFontMetrics());
        const int charWidth = Driver().CharWidth;
        // Characters per line are the print width over the character width, for example 576 / 12 =
        // 48; when the character width is 0 or less, 40 is used so nothing is divided by zero.
        const int width = charWidth > 0 ? Driver().PrintWidth / charWidth : 40;
        Driver().StringForPrinting = QStringLiteral("%1 %2").arg(GetRes("Шрифт")).arg(font);
        Check(Driver().PrintStringWithFont());
        Driver().StringForPrinting = sample.left(width);
        Check(Driver().PrintStringWithFont());
    }
}

} // namespace bench
