/*
 * Writes the device's cash registers into a text memo through a report writer with fixed column
 * widths, and syncs the registers with the fiscal storage counters. Both read buttons run their
 * report through RunStoppableReport, so Stop can interrupt them. Each report appends a blank line,
 * a heading and a separator, then one line per register, and finally moves the caret back to the
 * start. The sync button only hands the driver's result to Check.
 */
#include "bench/pages/device/fmuCashTotalizer.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/StoppableReport.h"
#include "common/CashRegisters.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TFNMembers>(); }
} // namespace

// FReport is built from Memo, so Memo must stay declared before FReport in the class: members are
// built in declaration order, not in the order they are listed here.
TfmCashTotalizer::TfmCashTotalizer(QWidget* owner)
    : TPage(owner),
      Memo(NewReportMemo(this)),
      btnReadAll(NewButton(this, "btnReadAll", QStringLiteral("Прочитать денежные регистры"))),
      btnReadExCashReg(NewButton(this, "btnReadExCashReg", QStringLiteral("Прочитать расширенные регистры (К)"))),
      btnReadFNCounters(
          NewButton(this, "btnReadFNCounters", QStringLiteral("Синхронизировать регистры с счетчиками ФН"))),
      btnStop(NewButton(this, "btnStop", QStringLiteral("Прервать"))),
      FReport(Memo, TReportWidths{26, 33, 54})
{
    setObjectName(QStringLiteral("fmCashTotalizer"));
    // The page's one memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Денежные регистры"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* buttons = NewButtonColumn({btnReadAll, btnReadExCashReg, btnReadFNCounters, btnStop});
    auto* layout = new QGridLayout(this);
    layout->addWidget(Memo, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setColumnStretch(0, 1);

    ConnectButton(btnReadAll, &TfmCashTotalizer::btnReadAllClick);
    ConnectButton(btnReadExCashReg, &TfmCashTotalizer::btnReadExCashRegClick);
    ConnectButton(btnReadFNCounters, &TfmCashTotalizer::btnReadFNCountersClick);
    ConnectStopButton(btnStop);
}

void TfmCashTotalizer::btnReadAllClick()
{
    RunStoppableReport(FReport, [this] { AddAllRegisters(); });
}

void TfmCashTotalizer::btnReadExCashRegClick()
{
    RunStoppableReport(FReport, [this] { AddExRegisters(); });
}

void TfmCashTotalizer::btnReadFNCountersClick() { Check(Driver().FNCountersSync()); }

void TfmCashTotalizer::AddAllRegisters()
{
    FReport.AddRawLine(QString());
    FReport.AddRawLine(GetRes(" ДЕНЕЖНЫЕ РЕГИСТРЫ:"));
    FReport.AddSeparator();
    AddCashRegisterLines(FReport, 56, [this] { return Stopped(); });
    FReport.CaretToStart();
}

void TfmCashTotalizer::AddExRegisters()
{
    FReport.AddRawLine(QString());
    FReport.AddRawLine(GetRes(" ДЕНЕЖНЫЕ РЕГИСТРЫ (К):"));
    FReport.AddSeparator();
    // For each extended register, a stop request is checked before the register is read. A nonzero
    // result from GetCashRegEx calls AbortOnDriverError before any line is added for that
    // register.
    for (int number = cashregisters::FirstExtended; number <= cashregisters::LastExtended; ++number) {
        if (Stopped())
            AbortByUser();
        Driver().RegisterNumber = number;
        if (Driver().GetCashRegEx() != 0)
            AbortOnDriverError();
        const qint64 contents = Driver().ContentsOfCashRegister;
        // Count registers show the raw number with no decimals through CurrToStr(contents, 0). All
        // other registers are formatted by the driver's AmountToStr.
        const QString value
            = cashregisters::IsCountRegister(number) ? CurrToStr(contents, 0) : Driver().AmountToStr(contents);
        // The number is right-aligned in 3 characters and the name is left-aligned and padded to
        // 56. For register 5 the line starts with a space, then "  5.", then the padded name, " :
        // " and the value.
        FReport.AddRawLine(
            QStringLiteral(" %1.%2 : %3").arg(number, 3).arg(QString(Driver().NameCashRegEx), -56).arg(value));
    }
    FReport.CaretToStart();
}

} // namespace bench
