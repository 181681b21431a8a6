/*
 * A device page for paper and printer operations: feeding lines, starting and stopping a test run,
 * cutting the receipt, continuing printing and journal operations. The constructor builds three
 * groups and wires each button to one handler. Each handler copies its group's options into the
 * driver's properties and then makes one driver call. The test stop sends no options and does not
 * depend on a start from this page.
 */
#include "bench/pages/device/fmuPrintOperations.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <climits>

namespace bench {

namespace {
// The driver view with the receipt, printing and service member groups.
auto& Driver()
{
    return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers, driver::TServiceMembers>();
}
} // namespace

TfmPrintOperations::TfmPrintOperations(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintOperations"));

    auto* gbFeed = NewGroup(this, "gbFeed", QStringLiteral("Продвижение"));
    // The feed count starts at 15 lines and cannot be negative.
    seStringQuantity = NewSpinEdit(gbFeed, "seStringQuantity", 15, 0, INT_MAX);
    // Receipt and journal ribbons start checked and the slip document unchecked.
    chbUseReceiptRibbon2 = NewCheckBox(gbFeed, "chbUseReceiptRibbon2", QStringLiteral("Чековая лента"), true);
    chbUseJournalRibbon2 = NewCheckBox(gbFeed, "chbUseJournalRibbon2", QStringLiteral("Контрольная лента"), true);
    chkUseSlipDocument = NewCheckBox(gbFeed, "chkUseSlipDocument", QStringLiteral("Подкладной документ"), false);
    btnFeedDocument = NewButton(gbFeed, "btnFeedDocument", QStringLiteral("Продвинуть документ"));
    auto* feed = new QFormLayout(gbFeed);
    feed->setRowWrapPolicy(QFormLayout::WrapLongRows);
    feed->addRow(QStringLiteral("Количество строк:"), seStringQuantity);
    feed->addRow(chbUseReceiptRibbon2);
    feed->addRow(chbUseJournalRibbon2);
    feed->addRow(chkUseSlipDocument);
    feed->addRow(btnFeedDocument);

    auto* gbTest = NewGroup(this, "gbTest", QStringLiteral("Тестовый прогон"));
    // The test period runs from 0 to 99 minutes and starts at 1.
    sePeriod = NewSpinEdit(gbTest, "sePeriod", 1, 0, 99);
    btnStartTechTest = NewButton(gbTest, "btnStartTechTest", QStringLiteral("Начать"));
    btnStopTechTest = NewButton(gbTest, "btnStopTechTest", QStringLiteral("Прервать"));
    auto* test = new QFormLayout(gbTest);
    test->setRowWrapPolicy(QFormLayout::WrapLongRows);
    test->addRow(QStringLiteral("Период прогона в минутах:"), sePeriod);
    test->addRow(btnStartTechTest, btnStopTechTest);

    auto* gbOperations = NewGroup(this, "gbOperations", QStringLiteral("Операции"));
    // The entry order matters: the cut handler turns index 1 into true.
    cbCutType = NewCombo(gbOperations, "cbCutType", {QStringLiteral("полная"), QStringLiteral("неполная")});
    btnCutCheck = NewButton(gbOperations, "btnCutCheck", QStringLiteral("Отрезать чек"));
    btnContinuePrint = NewButton(gbOperations, "btnContinuePrint", QStringLiteral("Продолжить печать"));
    cbJrnOperationType
        = NewCombo(gbOperations, "cbJrnOperationType", {QStringLiteral("Печать"), QStringLiteral("Очистка")});
    btnJournalOperation
        = NewButton(gbOperations, "btnJournalOperation", QStringLiteral("Операция с контрольной лентой"));
    auto* operations = new QFormLayout(gbOperations);
    operations->setRowWrapPolicy(QFormLayout::WrapLongRows);
    operations->addRow(QStringLiteral("Тип отрезки:"), cbCutType);
    operations->addRow(btnCutCheck);
    operations->addRow(btnContinuePrint);
    operations->addRow(QStringLiteral("Тип операции:"), cbJrnOperationType);
    operations->addRow(btnJournalOperation);

    auto* grid = new QGridLayout(this);
    grid->addWidget(gbFeed, 0, 0);
    grid->addWidget(gbTest, 1, 0);
    grid->addWidget(gbOperations, 0, 1, 2, 1);
    grid->setRowStretch(2, 1);

    ConnectButton(btnFeedDocument, &TfmPrintOperations::btnFeedDocumentClick);
    ConnectButton(btnStartTechTest, &TfmPrintOperations::btnStartTechTestClick);
    ConnectButton(btnStopTechTest, &TfmPrintOperations::btnStopTechTestClick);
    ConnectButton(btnCutCheck, &TfmPrintOperations::btnCutCheckClick);
    ConnectButton(btnContinuePrint, &TfmPrintOperations::btnContinuePrintClick);
    ConnectButton(btnJournalOperation, &TfmPrintOperations::btnJournalOperationClick);
}

void TfmPrintOperations::btnFeedDocumentClick()
{
    // The three ribbon choices go as they are, so any combination, even none, reaches the driver.
    Driver().UseReceiptRibbon = chbUseReceiptRibbon2->isChecked();
    Driver().UseJournalRibbon = chbUseJournalRibbon2->isChecked();
    Driver().UseSlipDocument = chkUseSlipDocument->isChecked();
    Driver().StringQuantity = seStringQuantity->value();
    Driver().FeedDocument();
}

void TfmPrintOperations::btnStartTechTestClick()
{
    // The period is set just before the test starts.
    Driver().RunningPeriod = sePeriod->value();
    Driver().Test();
}

void TfmPrintOperations::btnStopTechTestClick() { Driver().InterruptTest(); }

void TfmPrintOperations::btnCutCheckClick()
{
    // The second entry gives true and the first gives false.
    Driver().CutType = cbCutType->currentIndex() == 1;
    Driver().CutCheck();
}

void TfmPrintOperations::btnContinuePrintClick() { Driver().ContinuePrint(); }

void TfmPrintOperations::btnJournalOperationClick()
{
    // The first entry (print) sends 0 and the second (clearing) sends 1.
    Driver().OperationType = cbJrnOperationType->currentIndex();
    Driver().JournalOperation();
}

} // namespace bench
