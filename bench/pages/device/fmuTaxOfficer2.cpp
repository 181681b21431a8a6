/*
 * Reads the electronic journal's short reports over a range of shifts or dates, and its activation
 * parameters. Each handler asks ConfirmNI with false and stops on a no. It then copies the range
 * or registration number into the driver and makes one call. On a result of 0 it shows the
 * driver's results, through ShowShortReport or its own lines. On any other result it empties every
 * output through ClearPage.
 */
#include "bench/pages/device/fmuTaxOfficer2.h"

#include "bench/pages/device/PageDates.h"
#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/TaxOfficerShared.h"
#include "driver/DriverView.h"
#include "driver/members/FiscalMemory.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Status.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
// The view with status, receipts, reports and fiscal memory members used by all three calls.
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TReceiptsMembers, driver::TReportsMembers,
        driver::TFiscalMemoryMembers>();
}
} // namespace

TfmTaxOfficer2::TfmTaxOfficer2(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTaxOfficer2"));

    dtpFirstSessionDate = NewDatePicker(this, "dtpFirstSessionDate");
    dtpLastSessionDate = NewDatePicker(this, "dtpLastSessionDate");
    seFirstSessionNumber = NewSpinEdit(this, "seFirstSessionNumber", 1);
    seLastSessionNumber = NewSpinEdit(this, "seLastSessionNumber", 1);
    seRegistrationNumber = NewSpinEdit(this, "seRegistrationNumber", 1);
    edtSumm1 = NewOutput(this, "edtSumm1");
    edtSumm2 = NewOutput(this, "edtSumm2");
    edtSumm3 = NewOutput(this, "edtSumm3");
    edtSumm4 = NewOutput(this, "edtSumm4");
    edtSessionNumber = NewOutput(this, "edtSessionNumber");
    edtECRDate = NewOutput(this, "edtECRDate");
    edtEKLZNumber = NewOutput(this, "edtEKLZNumber");

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Начальная дата:"), dtpFirstSessionDate);
    inputs->addRow(QStringLiteral("Конечная дата:"), dtpLastSessionDate);
    inputs->addRow(QStringLiteral("Начальная смена:"), seFirstSessionNumber);
    inputs->addRow(QStringLiteral("Конечная смена:"), seLastSessionNumber);
    inputs->addRow(QStringLiteral("№ активизации:"), seRegistrationNumber);
    auto* outputs = new QFormLayout;
    outputs->addRow(QStringLiteral("Продажа:"), edtSumm1);
    outputs->addRow(QStringLiteral("Покупка:"), edtSumm2);
    outputs->addRow(QStringLiteral("Возврат продаж:"), edtSumm3);
    outputs->addRow(QStringLiteral("Возврат покупок:"), edtSumm4);
    outputs->addRow(QStringLiteral("Номер смены:"), edtSessionNumber);
    outputs->addRow(QStringLiteral("Дата:"), edtECRDate);
    outputs->addRow(QStringLiteral("Регистр. номер:"), edtEKLZNumber);

    auto* btnGetShortReportInSessionRange = NewButton(
        this, "btnGetShortReportInSessionRange", QStringLiteral("Запрос короткого отчета по диапазону смен"));
    auto* btnGetShortReportInDatesRange
        = NewButton(this, "btnGetShortReportInDatesRange", QStringLiteral("Запрос короткого отчета по диапазону дат"));
    auto* btnReadEKLZActivizationParams
        = NewButton(this, "btnReadEKLZActivizationParams", QStringLiteral("Чтение параметров активизации ЭКЛЗ"));
    auto* buttons = NewButtonColumn(
        {btnGetShortReportInSessionRange, btnGetShortReportInDatesRange, btnReadEKLZActivizationParams});

    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addLayout(buttons, 1, 0);
    grid->addLayout(outputs, 0, 1, 2, 1);
    grid->setRowStretch(1, 1);

    ConnectButton(btnGetShortReportInSessionRange, &TfmTaxOfficer2::btnGetShortReportInSessionRangeClick);
    ConnectButton(btnGetShortReportInDatesRange, &TfmTaxOfficer2::btnGetShortReportInDatesRangeClick);
    ConnectButton(btnReadEKLZActivizationParams, &TfmTaxOfficer2::btnReadEKLZActivizationParamsClick);
}

// Empties all seven outputs; the date pickers and spin boxes keep their values.
void TfmTaxOfficer2::ClearPage()
{
    for (QLineEdit* edit : {edtECRDate, edtSessionNumber, edtSumm1, edtSumm2, edtSumm3, edtSumm4, edtEKLZNumber})
        edit->clear();
}

// Refills the range inputs from the driver and shows the four totals formatted by AmountToStr.
void TfmTaxOfficer2::ShowShortReport()
{
    seFirstSessionNumber->setValue(Driver().FirstSessionNumber);
    seLastSessionNumber->setValue(Driver().LastSessionNumber);
    dtpFirstSessionDate->setDate(static_cast<QDateTime>(Driver().FirstSessionDate).date());
    dtpLastSessionDate->setDate(static_cast<QDateTime>(Driver().LastSessionDate).date());
    edtSumm1->setText(Driver().AmountToStr(Driver().Summ1));
    // The driver's Summ3 fills the second output and Summ2 the third, so these edits' numbers do
    // not match the properties they show.
    edtSumm2->setText(Driver().AmountToStr(Driver().Summ3));
    edtSumm3->setText(Driver().AmountToStr(Driver().Summ2));
    edtSumm4->setText(Driver().AmountToStr(Driver().Summ4));
}

void TfmTaxOfficer2::btnGetShortReportInSessionRangeClick()
{
    if (!ConfirmNI(this, false))
        return;
    // Only the shift numbers are sent; the date range goes with the next handler.
    Driver().FirstSessionNumber = seFirstSessionNumber->value();
    Driver().LastSessionNumber = seLastSessionNumber->value();
    if (Driver().GetShortReportInSessionRange() != 0)
        ClearPage();
    else
        ShowShortReport();
}

void TfmTaxOfficer2::btnGetShortReportInDatesRangeClick()
{
    if (!ConfirmNI(this, false))
        return;
    Driver().FirstSessionDate = DateOf(dtpFirstSessionDate);
    Driver().LastSessionDate = DateOf(dtpLastSessionDate);
    if (Driver().GetShortReportInDatesRange() != 0)
        ClearPage();
    else
        ShowShortReport();
}

void TfmTaxOfficer2::btnReadEKLZActivizationParamsClick()
{
    if (!ConfirmNI(this, false))
        return;
    // On success only the date, shift number and journal number are filled. The four totals keep
    // what an earlier report left.
    Driver().RegistrationNumber = seRegistrationNumber->value();
    if (Driver().ReadEKLZActivizationParams() != 0) {
        ClearPage();
        return;
    }
    edtECRDate->setText(DateText(Driver().Date));
    edtSessionNumber->setText(QString::number(static_cast<int>(Driver().SessionNumber)));
    edtEKLZNumber->setText(Driver().EKLZNumber);
}

} // namespace bench
