/*
 * Runs the tax inspector's functions: fiscalization, reading its parameters, reading the range of
 * dates and shifts, and the fiscal and operational reports. Every handler first asks ConfirmNI,
 * and a false answer sends nothing; fiscalization may ask one more question before that. Inputs
 * are copied into driver properties and one driver call is made. On a result of 0 the driver's
 * properties are read back into the edits; on failure some outputs are cleared. ShowRange is the
 * read-back step shared by the range handler and both report handlers.
 */
#include "bench/pages/device/fmuTaxOfficer.h"

#include "bench/pages/device/PageDates.h"
#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/TaxOfficerShared.h"
#include "common/LangUtils.h"
#include "common/ValueTexts.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Reports.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
// The view with settings, status, reports and service members. Its properties carry each call's
// inputs and results.
auto& Driver()
{
    return driver::DriverWith<driver::TSettingsMembers, driver::TStatusMembers, driver::TReportsMembers,
        driver::TServiceMembers>();
}
} // namespace

TfmTaxOfficer::TfmTaxOfficer(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTaxOfficer"));

    edtNewPasswordTI = NewEdit(this, "edtNewPasswordTI", QStringLiteral("0"), 100);
    edtRNM = NewEdit(this, "edtRNM", QStringLiteral("0"), 100);
    edtINN = NewEdit(this, "edtINN", QStringLiteral("0"), 100);
    // The password, RNM and INN edits all accept only the characters TNumberChars::DigitsAndPoint
    // allows.
    for (QLineEdit* edit : {edtNewPasswordTI, edtRNM, edtINN})
        AcceptNumberChars(edit, TNumberChars::DigitsAndPoint);
    seRegistrationNumber = NewSpinEdit(this, "seRegistrationNumber");
    // The unbounded range asks for room the page has not got; the edit scrolls its text.
    seRegistrationNumber->setMinimumWidth(60);
    edtFreeRegistration = NewOutput(this, "edtFreeRegistration");
    edtSessionNumber = NewOutput(this, "edtSessionNumber");
    edtDate = NewOutput(this, "edtDate");
    dtpFirstSessionDate = NewDatePicker(this, "dtpFirstSessionDate");
    dtpLastSessionDate = NewDatePicker(this, "dtpLastSessionDate");
    seFirstSessionNumber = NewSpinEdit(this, "seFirstSessionNumber");
    seLastSessionNumber = NewSpinEdit(this, "seLastSessionNumber");
    cbReportType = new QComboBox(this);
    cbReportType->setObjectName(QStringLiteral("cbReportType"));
    cbReportType->addItems({QStringLiteral("короткий"), QStringLiteral("длинный")});

    auto* fiscalization = new QFormLayout;
    fiscalization->addRow(QStringLiteral("Новый пароль НИ:"), edtNewPasswordTI);
    fiscalization->addRow(QStringLiteral("РНМ:"), edtRNM);
    fiscalization->addRow(QStringLiteral("ИНН:"), edtINN);
    fiscalization->addRow(QStringLiteral("Номер фискализации:"), seRegistrationNumber);
    fiscalization->addRow(QStringLiteral("Количество оставшихся фискализаций:"), edtFreeRegistration);
    fiscalization->addRow(QStringLiteral("Номер смены перед фискализацией:"), edtSessionNumber);
    fiscalization->addRow(QStringLiteral("Дата фискализации:"), edtDate);
    auto* range = new QGridLayout;
    // Label and field pairs for the report range, which the loop below lays out two to a row.
    const struct {
        const char* label;
        QWidget* field;
    } rangeFields[] = {
        {"Начальная дата:", dtpFirstSessionDate},
        {"Конечная дата:", dtpLastSessionDate},
        {"Начальная смена:", seFirstSessionNumber},
        {"Конечная смена:", seLastSessionNumber},
        {"Тип отчета:", cbReportType},
    };
    // Each pair goes in row i/2, with the label in column (i%2)*2 and the field beside it. For
    // example, i=3 lands in row 1, columns 2 and 3, and i=4, the report type, in row 2, columns 0
    // and 1. The count 5 must match the array.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromUtf8(rangeFields[i].label), this);
        label->setObjectName(QStringLiteral("lblRange%1").arg(i));
        // Each label is built by hand so it can take its field as buddy and get an object name
        // from lblRange0 to lblRange4.
        label->setBuddy(rangeFields[i].field);
        range->addWidget(label, i / 2, (i % 2) * 2);
        range->addWidget(rangeFields[i].field, i / 2, (i % 2) * 2 + 1);
    }

    auto* btnFiscalization = NewButton(this, "btnFiscalization", QStringLiteral("Фискализация"));
    auto* btnGetFiscalizationParameters
        = NewButton(this, "btnGetFiscalizationParameters", QStringLiteral("Параметры фискализации"));
    auto* btnGetRangeDatesAndSessions
        = NewButton(this, "btnGetRangeDatesAndSessions", QStringLiteral("Получить диапазон дат и смен"));
    auto* btnFiscalReportForDatesRange
        = NewButton(this, "btnFiscalReportForDatesRange", QStringLiteral("Отчёт по диапазону дат"));
    auto* btnFiscalReportForSessionRange
        = NewButton(this, "btnFiscalReportForSessionRange", QStringLiteral("Отчёт по диапазону смен"));
    auto* btnInterruptFullReport = NewButton(this, "btnInterruptFullReport", QStringLiteral("Прервать полный отчёт"));
    auto* btnPrintOperationalTaxReport
        = NewButton(this, "btnPrintOperationalTaxReport", QStringLiteral("Оперативный отчет НИ"));
    auto* buttons = NewButtonColumn(
        {btnFiscalization, btnGetFiscalizationParameters, btnGetRangeDatesAndSessions, btnFiscalReportForDatesRange,
            btnFiscalReportForSessionRange, btnInterruptFullReport, btnPrintOperationalTaxReport});

    auto* grid = new QGridLayout(this);
    grid->addLayout(fiscalization, 0, 0);
    grid->addLayout(buttons, 0, 1);
    // The range grid spans both columns under the form and the buttons. Stretch on the empty row 2
    // keeps everything at the top.
    grid->addLayout(range, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    ConnectButton(btnFiscalization, &TfmTaxOfficer::btnFiscalizationClick);
    ConnectButton(btnGetFiscalizationParameters, &TfmTaxOfficer::btnGetFiscalizationParametersClick);
    ConnectButton(btnGetRangeDatesAndSessions, &TfmTaxOfficer::btnGetRangeDatesAndSessionsClick);
    ConnectButton(btnFiscalReportForDatesRange, &TfmTaxOfficer::btnFiscalReportForDatesRangeClick);
    ConnectButton(btnFiscalReportForSessionRange, &TfmTaxOfficer::btnFiscalReportForSessionRangeClick);
    ConnectButton(btnInterruptFullReport, &TfmTaxOfficer::btnInterruptFullReportClick);
    ConnectButton(btnPrintOperationalTaxReport, &TfmTaxOfficer::btnPrintOperationalTaxReportClick);
}

void TfmTaxOfficer::btnFiscalizationClick()
{
    // Only devices reporting CapTaxPasswordLock get the warning that fiscalization cannot be
    // undone. The warning defaults to No, and any answer but Yes stops here.
    if (Driver().CapTaxPasswordLock()) {
        const QString text = GetRes("Фискализацию аппарата нельзя отменить.") + QStringLiteral("\r\n")
            + GetRes("Вы хотите продолжить?");
        if (platform::MessageBox(this, text, GetRes("Внимание!"), QMessageBox::Warning,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
    }
    if (!ConfirmNI(this, true))
        return;
    // The password text goes through CheckIntStr, captioned as the new inspector password, before
    // StrToInt converts it. RNM and INN are sent as typed.
    CheckIntStr(edtNewPasswordTI->text(), GetRes("Новый пароль НИ"));
    Driver().NewPasswordTI = StrToInt(edtNewPasswordTI->text());
    Driver().RNM = edtRNM->text();
    Driver().INN = edtINN->text();
    // On failure the three result edits are emptied so they do not show an earlier fiscalization.
    // The registration number spin box keeps its value.
    if (Driver().Fiscalization() != 0) {
        edtFreeRegistration->clear();
        edtSessionNumber->clear();
        edtDate->clear();
        return;
    }
    // On success the driver's results fill the page, including the registration number.
    seRegistrationNumber->setValue(Driver().RegistrationNumber);
    edtFreeRegistration->setText(QString::number(static_cast<int>(Driver().FreeRegistration)));
    edtSessionNumber->setText(QString::number(static_cast<int>(Driver().SessionNumber)));
    edtDate->setText(DateText(Driver().Date));
}

void TfmTaxOfficer::btnGetFiscalizationParametersClick()
{
    if (!ConfirmNI(this, true))
        return;
    // The registration number chosen in the spin box selects which fiscalization is read.
    Driver().RegistrationNumber = seRegistrationNumber->value();
    // A failure clears only the date and the shift; the password, RNM, INN and remaining-count
    // edits keep what they showed.
    if (Driver().GetFiscalizationParameters() != 0) {
        edtDate->clear();
        edtSessionNumber->clear();
        return;
    }
    // Success writes the stored password, RNM and INN back into the input edits, with RNM and INN
    // passed through GetRNM and GetINN. A later fiscalization sends these values unless they are
    // edited.
    edtNewPasswordTI->setText(QString::number(static_cast<int>(Driver().NewPasswordTI)));
    edtRNM->setText(GetRNM(Driver().RNM));
    edtINN->setText(GetINN(Driver().INN));
    edtSessionNumber->setText(QString::number(static_cast<int>(Driver().SessionNumber)));
    edtDate->setText(DateText(Driver().Date));
}

// Copies the first and last shift numbers and dates from the driver. Each date property is cast to
// QDateTime and only its date part is kept.
void TfmTaxOfficer::ShowRange()
{
    seFirstSessionNumber->setValue(Driver().FirstSessionNumber);
    seLastSessionNumber->setValue(Driver().LastSessionNumber);
    dtpFirstSessionDate->setDate(static_cast<QDateTime>(Driver().FirstSessionDate).date());
    dtpLastSessionDate->setDate(static_cast<QDateTime>(Driver().LastSessionDate).date());
}

void TfmTaxOfficer::btnGetRangeDatesAndSessionsClick()
{
    if (!ConfirmNI(this, true))
        return;
    // Sends no inputs and shows the range the driver returns.
    if (Driver().GetRangeDatesAndSessions() == 0)
        ShowRange();
}

void TfmTaxOfficer::btnFiscalReportForDatesRangeClick()
{
    if (!ConfirmNI(this, true))
        return;
    // ReportType is true only for index 1, the long report.
    Driver().ReportType = cbReportType->currentIndex() == 1;
    Driver().FirstSessionDate = DateOf(dtpFirstSessionDate);
    Driver().LastSessionDate = DateOf(dtpLastSessionDate);
    // After the report, the range fields are refilled from the driver, replacing what was entered.
    if (Driver().FiscalReportForDatesRange() == 0)
        ShowRange();
}

void TfmTaxOfficer::btnFiscalReportForSessionRangeClick()
{
    if (!ConfirmNI(this, true))
        return;
    Driver().ReportType = cbReportType->currentIndex() == 1;
    Driver().FirstSessionNumber = seFirstSessionNumber->value();
    Driver().LastSessionNumber = seLastSessionNumber->value();
    if (Driver().FiscalReportForSessionRange() == 0)
        ShowRange();
}

// Both remaining actions need only ConfirmNI and take no inputs from the page.
void TfmTaxOfficer::btnInterruptFullReportClick()
{
    if (ConfirmNI(this, true))
        Driver().InterruptFullReport();
}

void TfmTaxOfficer::btnPrintOperationalTaxReportClick()
{
    if (ConfirmNI(this, true))
        Driver().PrintOperationalTaxReport();
}

} // namespace bench
