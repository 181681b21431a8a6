/*
 * Reads the operation registers from 0 upward into a stoppable text report, one line each with
 * number, name and value. A request that fails with code 51 ends the list normally; any other
 * error aborts the report. TOperationRegisterLines keeps the low half of a split counter between
 * calls, so one object must be asked for its lines in increasing register order.
 */
#include "bench/pages/device/fmuWorkTotalizer.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/StoppableReport.h"
#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TReceiptsMembers>(); }

// A device without more registers answers this code.
constexpr int NoMoreRegisters = 51;

bool IsLowHalf(int number, bool capFN)
{
    // 185 is a low half on every model; the other two pairs move up by one when capFN is set.
    return number == 185 || number == (capFN ? 196 : 195) || number == (capFN ? 198 : 197);
}

} // namespace

QString TOperationRegisterLines::Line(int number, const QString& name, int value, bool capFN)
{
    // The number is right-aligned in 3 places, and the name is padded on the right to 50.
    const QString line = QStringLiteral(" %1.%2 : %3").arg(number, 3).arg(name, -50).arg(value);
    if (IsLowHalf(number, capFN)) {
        FLowHalf = value & 0xFFFF;
        return line;
    }
    if (number > 0 && IsLowHalf(number - 1, capFN)) {
        // Example: if register 185 holds 4660 and 186 holds 2, the line for 186 shows (2 << 16) |
        // 4660 = 135732. A high half of 0x8000 or more gives a negative total.
        const auto total
            = static_cast<qint32>((static_cast<quint32>(value) & 0xFFFF) << 16 | static_cast<quint32>(FLowHalf));
        return line + QStringLiteral(" (Total: %1)").arg(total);
    }
    return line;
}

TfmWorkTotalizer::TfmWorkTotalizer(QWidget* owner)
    : TPage(owner),
      Memo(NewReportMemo(this)),
      btnReadAll(NewButton(this, "btnReadAll", QStringLiteral("Прочитать все"))),
      btnStop(NewButton(this, "btnStop", QStringLiteral("Прервать"))),
      FReport(Memo, TReportWidths{26, 33, 54})
{
    setObjectName(QStringLiteral("fmWorkTotalizer"));
    // The page's one memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Операционные регистры"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* buttons = NewButtonColumn({btnReadAll, btnStop});
    auto* layout = new QGridLayout(this);
    layout->addWidget(Memo, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->setColumnStretch(0, 1);

    ConnectButton(btnReadAll, &TfmWorkTotalizer::btnReadAllClick);
    ConnectStopButton(btnStop);
}

void TfmWorkTotalizer::btnReadAllClick()
{
    RunStoppableReport(FReport, [this] { AddAllRegisters(); });
}

void TfmWorkTotalizer::AddAllRegisters()
{
    FReport.AddRawLine(QString());
    FReport.AddRawLine(GetRes(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"));
    FReport.AddSeparator();
    TOperationRegisterLines lines;
    bool failed = false;
    for (int number = 0; number <= 255; ++number) {
        if (Stopped())
            AbortByUser();
        Driver().RegisterNumber = number;
        if (Driver().GetOperationReg() != 0) {
            failed = true;
            break;
        }
        FReport.AddRawLine(
            lines.Line(number, Driver().NameOperationReg, Driver().ContentsOfOperationRegister, Driver().CapFN()));
    }
    // A loop that reaches 255 without a failure also ends normally.
    if (failed && Driver().ResultCode != NoMoreRegisters)
        AbortOnDriverError();
    FReport.CaretToStart();
}

} // namespace bench
