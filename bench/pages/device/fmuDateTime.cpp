/*
 * Builds a page that sets the device's date and time, either from two editors or from the
 * computer's clock. The page also shows the computer's clock, refreshed every second. Each handler
 * first puts a value into the driver's Date or Time property and then calls the matching command.
 * Date always carries a date at midnight, and Time carries a time of day on a fixed date. The
 * combined button runs three commands in this order: set date, confirm date, set time.
 */
#include "bench/pages/device/fmuDateTime.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace bench {

namespace {
// One driver view shared by all handlers: Date and Time are written here and read by the next
// command.
auto& Driver() { return driver::DriverWith<driver::TStatusMembers, driver::TServiceMembers>(); }
} // namespace

TfmDateTime::TfmDateTime(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmDateTime"));

    auto* gbDate = new QGroupBox(QStringLiteral("Дата"), this);
    gbDate->setObjectName(QStringLiteral("gbDate"));
    dtpDate = new QDateEdit(QDate::currentDate(), gbDate);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    auto* btnCurrentDate = NewButton(gbDate, "btnCurrentDate", QStringLiteral("Текущая дата"));
    auto* btnConfirmDate = NewButton(gbDate, "btnConfirmDate", QStringLiteral("Подтвердить дату"));
    auto* btnSetDate = NewButton(gbDate, "btnSetDate", QStringLiteral("Установить дату"));
    auto* dateLayout = new QGridLayout(gbDate);
    dateLayout->addWidget(dtpDate, 0, 0);
    dateLayout->addWidget(btnCurrentDate, 0, 1);
    dateLayout->addWidget(btnConfirmDate, 1, 1);
    dateLayout->addWidget(btnSetDate, 2, 1);

    auto* gbTime = new QGroupBox(QStringLiteral("Время"), this);
    gbTime->setObjectName(QStringLiteral("gbTime"));
    dtpTime = new QTimeEdit(QTime::currentTime(), gbTime);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* btnCurrentTime = NewButton(gbTime, "btnCurrentTime", QStringLiteral("Текущее время"));
    auto* btnSetTime = NewButton(gbTime, "btnSetTime", QStringLiteral("Установить время"));
    auto* timeLayout = new QGridLayout(gbTime);
    timeLayout->addWidget(dtpTime, 0, 0);
    timeLayout->addWidget(btnCurrentTime, 0, 1);
    timeLayout->addWidget(btnSetTime, 1, 1);

    auto* gbCurrent = new QGroupBox(QStringLiteral("Текущие дата и время"), this);
    gbCurrent->setObjectName(QStringLiteral("gbCurrent"));
    lblDateTime = new QLabel(gbCurrent);
    lblDateTime->setObjectName(QStringLiteral("lblDateTime"));
    lblDateTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* btnSetCurrentDateTime
        = NewButton(gbCurrent, "btnSetCurrentDateTime", QStringLiteral("Установить текущие дату и время"));
    auto* currentLayout = new QGridLayout(gbCurrent);
    currentLayout->addWidget(lblDateTime, 0, 0);
    currentLayout->addWidget(btnSetCurrentDateTime, 0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbDate);
    layout->addWidget(gbTime);
    layout->addWidget(gbCurrent);
    layout->addStretch();

    // These two buttons only refill the editors; nothing reaches the device until a Set or Confirm
    // button is pressed.
    connect(btnCurrentDate, &QPushButton::clicked, this, [this] { dtpDate->setDate(QDate::currentDate()); });
    connect(btnCurrentTime, &QPushButton::clicked, this, [this] { dtpTime->setTime(QTime::currentTime()); });
    ConnectButton(btnSetDate, &TfmDateTime::btnSetDateClick);
    ConnectButton(btnConfirmDate, &TfmDateTime::btnConfirmDateClick);
    ConnectButton(btnSetTime, &TfmDateTime::btnSetTimeClick);
    ConnectButton(btnSetCurrentDateTime, &TfmDateTime::btnSetCurrentDateTimeClick);

    Timer = new QTimer(this);
    // The label is refreshed every 1000 ms. The direct TimerTimer call below fills it at once
    // instead of after the first tick.
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TfmDateTime::TimerTimer);
    Timer->start();
    TimerTimer();
}

void TfmDateTime::btnSetDateClick()
{
    // The time part is fixed at midnight, so only the date from the editor reaches SetDate.
    Driver().Date = QDateTime(dtpDate->date(), QTime(0, 0));
    Driver().SetDate();
}

void TfmDateTime::btnConfirmDateClick()
{
    Driver().Date = QDateTime(dtpDate->date(), QTime(0, 0));
    // ConfirmDate is sent the date from the editor, so it matches what SetDate sent only while the
    // editor still shows that date.
    Driver().ConfirmDate();
}

void TfmDateTime::btnSetTimeClick()
{
    // The date part is always the same constant, so the editor's time of day is the only part that
    // varies.
    Driver().Time = QDateTime(QDate(1899, 12, 30), dtpTime->time());
    Driver().SetTime();
}

void TfmDateTime::btnSetCurrentDateTimeClick()
{
    // Today's date is taken once, so SetDate and ConfirmDate get the same date even if midnight
    // passes between them.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    Driver().Date = today;
    Check(Driver().SetDate());
    // Date is written again so that ConfirmDate reads today's date, whatever SetDate left in the
    // property.
    Driver().Date = today;
    Check(Driver().ConfirmDate());
    // The clock is read after both date commands, so the time sent is as close as possible to the
    // moment it is set.
    Driver().Time = QDateTime(QDate(1899, 12, 30), QTime::currentTime());
    Check(Driver().SetTime());
}

void TfmDateTime::TimerTimer()
{
    // A default QLocale gives the system locale's short date and time formats, joined by two
    // spaces.
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    lblDateTime->setText(locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("  ")
        + locale.toString(now.time(), QLocale::ShortFormat));
}

} // namespace bench
