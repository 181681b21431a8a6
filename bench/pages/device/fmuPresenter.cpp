/*
 * Drives a receipt presenter. Three table-built buttons each set ReceiptOutputType to 0, 1 or 2
 * and then call OutputReceipt. Two further buttons open and close the shutter. A status button
 * reads the device status and reports the presenter's input and output paper sensors in the memo.
 * Every handler works through one driver view that has the status, receipt, printing and
 * peripheral members.
 */
#include "bench/pages/device/fmuPresenter.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "common/ValueTexts.h"
#include "driver/DriverView.h"
#include "driver/members/Peripherals.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Status.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TReceiptsMembers, driver::TPrintingMembers,
        driver::TPeripheralsMembers>();
}
} // namespace

TfmPresenter::TfmPresenter(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPresenter"));
    setWindowTitle(QStringLiteral("Презентер"));

    // Each row gives a button's object name, caption and output type; adding a row adds a button
    // wired to OutputReceipt with that type.
    const struct {
        const char* name;
        const char* caption;
        int outputType;
    } outputs[] = {
        {"btnOutputReceipt0", "Выдать чек", 0},
        {"btnOutputReceipt1", "Фиксировать чек", 1},
        {"btnOutputReceipt2", "Выдать чек с фиксацией", 2},
    };
    auto* buttons = new QVBoxLayout;
    for (const auto& output : outputs) {
        QPushButton* button = NewButton(this, output.name, QString::fromUtf8(output.caption));
        // The outputs array is local to the constructor, so the lambda captures a copy of the type
        // and not a reference into the array, which no longer exists by the time the button is
        // clicked.
        const int outputType = output.outputType;
        ConnectButton(button, [this, outputType] { OutputReceipt(outputType); });
        buttons->addWidget(button);
    }
    auto* btnOpenScreen = NewButton(this, "btnOpenScreen", QStringLiteral("Открыть заслонку"));
    auto* btnCloseScreen = NewButton(this, "btnCloseScreen", QStringLiteral("Закрыть заслонку"));
    auto* btnGetECRStatus = NewButton(this, "btnGetECRStatus", QStringLiteral("Получить состояние"));
    for (QPushButton* button : {btnOpenScreen, btnCloseScreen, btnGetECRStatus})
        buttons->addWidget(button);
    buttons->addStretch();
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // The page's one memo, named after the page.
    Memo->setAccessibleName(windowTitle());

    auto* grid = new QGridLayout(this);
    grid->addLayout(buttons, 0, 0);
    grid->addWidget(Memo, 0, 1);
    grid->setColumnStretch(1, 1);

    ConnectButton(btnOpenScreen, &TfmPresenter::btnOpenScreenClick);
    ConnectButton(btnCloseScreen, &TfmPresenter::btnCloseScreenClick);
    ConnectButton(btnGetECRStatus, &TfmPresenter::btnGetECRStatusClick);
}

// The type has to be written before OutputReceipt, because the call reads it from the driver.
void TfmPresenter::OutputReceipt(int outputType)
{
    Driver().ReceiptOutputType = outputType;
    Driver().OutputReceipt();
}

void TfmPresenter::btnOpenScreenClick() { Driver().OpenScreen(); }

void TfmPresenter::btnCloseScreenClick() { Driver().CloseScreen(); }

// The memo is cleared first, so a failed status read leaves it empty. The result is tested here
// directly and not passed to Check, and any nonzero code returns without writing lines.
void TfmPresenter::btnGetECRStatusClick()
{
    Memo->clear();
    if (Driver().GetECRStatus() != 0)
        return;
    // PresenterIn and PresenterOut are read only after a successful GetECRStatus; BoolToYesNo
    // turns each flag into text that follows its label.
    Memo->appendPlainText(
        GetRes("Бумага на входе в накопитель") + QLatin1Char(' ') + BoolToYesNo(Driver().PresenterIn));
    Memo->appendPlainText(
        GetRes("Бумага на выходе из накопителя") + QLatin1Char(' ') + BoolToYesNo(Driver().PresenterOut));
}

} // namespace bench
