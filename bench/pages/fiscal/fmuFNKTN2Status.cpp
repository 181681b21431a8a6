// The marking code page's status and notification handlers.
#include "bench/pages/fiscal/fmuFNKTN2.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/fiscal/NotificationExchange.h"
#include "bench/pages/fiscal/Notifications.h"
#include "bench/frame/untReportWriter.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Marking.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace bench {

namespace {
// The driver view limited to the status, service, FN and marking members; each handler below sets
// inputs on it, runs one command and reads the outputs back from the same object.
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TServiceMembers, driver::TFNMembers,
        driver::TMarkingMembers>();
}

// Shared fallback text for the three decoders below when a value falls outside their cases.
QString Unknown() { return GetRes("неизвестное значение"); }

QString N(qint64 value) { return QString::number(value); }

} // namespace

// Decodes the marking code check state reported by FNGetMarkingCodeWorkStatus; for example 2 gives
// the text about a code passed in command B1h, and 5 or a negative value gives the unknown text.
QString MCCheckStatusToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("работа с КМ временно заблокирована");
    case 1:
        return GetRes("нет КМ на проверке");
    case 2:
        return GetRes("передан КМ в команде B1h");
    case 3:
        return GetRes("сформирован запрос о статусе КМ в команде B5h");
    case 4:
        return GetRes("получен ответ на запрос о статусе КМ в команде B6h");
    default:
        return Unknown();
    }
}

QString MCNotificationStatusToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("уведомление о реализации не формируется");
    case 1:
        return GetRes("начато формирование уведомления о реализации");
    default:
        return Unknown();
    }
}

// Maps the storage fill bracket to a range of percent, so 1 reads "from 50 to 80%".
QString MCStorageSizeToStr(int value)
{
    switch (value) {
    case 0:
        return GetRes("менее чем 50%");
    case 1:
        return GetRes("от 50 до 80%");
    case 2:
        return GetRes("от 80 до 90%");
    case 3:
        return GetRes("более чем 90%");
    default:
        return Unknown();
    }
}

// Builds the notification group and creates the number and CRC edits that btnReadNotificationClick
// fills and btnFNConfirmNotificationReadClick reads, so it must run before those handlers are
// used. The edits start at "1".
QWidget* TfmFNKTN2::NewNotificationBox(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    auto* grid = new QGridLayout(box);
    edtNotificationNumber = NewEdit(box, "edtNotificationNumber", QStringLiteral("1"), 25);
    edtCheckSum = NewEdit(box, "edtCheckSum", QStringLiteral("1"), 25);
    int index = 0;
    // Places buttons two per row in call order, with index / 2 as the row and index % 2 as the
    // column. The lambda captures index by reference so each call advances the shared counter.
    auto add = [&](const char* name, const char* caption, void (TfmFNKTN2::*handler)()) {
        QPushButton* button = NewButton(box, name, QString::fromUtf8(caption));
        ConnectButton(button, handler);
        grid->addWidget(button, index / 2, index % 2);
        ++index;
    };
    add("btnFNGetKMServerExchangeStatus", "Получить сост. передачи увед.",
        &TfmFNKTN2::btnFNGetKMServerExchangeStatusClick);
    add("btnFNGetMarkingCodeWorkStatus", "Запрос статуса по работе с КМ",
        &TfmFNKTN2::btnFNGetMarkingCodeWorkStatusClick);
    add("btnFNBeginReadNotifications", "Начать чтение уведомлений", &TfmFNKTN2::btnFNBeginReadNotificationsClick);
    add("btnFNReadNotificationBlock", "Прочитать блок уведомления", &TfmFNKTN2::btnFNReadNotificationBlockClick);
    add("btnReadNotification", "Прочитать уведомление", &TfmFNKTN2::btnReadNotificationClick);
    add("btnFNConfirmNotificationRead", "Подтвердить выгрузку", &TfmFNKTN2::btnFNConfirmNotificationReadClick);
    auto* confirm = new QHBoxLayout;
    for (const auto& [caption, edit] :
        {std::pair{QStringLiteral("№"), edtNotificationNumber}, std::pair{QStringLiteral("CRC"), edtCheckSum}}) {
        auto* label = new QLabel(caption, box);
        label->setBuddy(edit);
        confirm->addWidget(label);
        confirm->addWidget(edit);
    }
    // After six buttons index is 6, so the buttons fill rows 0 to 2 and this edit row goes to row
    // 4 spanning both columns. The hint label goes to row 5.
    grid->addLayout(confirm, index / 2 + 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("%1 \"%2\"")
                                   .arg(QStringLiteral("Выгрузка уведомлений на закладке"), QStringLiteral("Архив ФН")),
                        box),
        index / 2 + 2, 0, 1, 2);
    return box;
}

void TfmFNKTN2::btnFNGetKMServerExchangeStatusClick()
{
    FReport->Clear();
    Check(Driver().FNGetKMServerExchangeStatus());
    const int state = Driver().MessageState;
    FReport->AddRawLine(
        GetRes("Состояние передачи уведомлений   : ") + N(state) + QStringLiteral(", ") + MessageStateToStr(state));
    FReport->AddRawLine(GetRes("Количество уведомлений в очереди : ") + N(Driver().MessageCount));
    FReport->AddRawLine(GetRes("Номер текущего уведомления       : ") + N(Driver().MessageNumber));
    const QDateTime date = Driver().Date;
    const QDateTime time = Driver().Time;
    // The driver returns date and time as two QDateTime values; only the date part of the first
    // and the time part of the second are merged.
    const QDateTime when(date.date(), time.time());
    // A date at or before the zero date the code compares against, together with midnight, means
    // no pending notification. In that case the report prints that a receipt was received for
    // every notification instead of a timestamp.
    const bool zero = date.date() <= QDate(1899, 12, 30) && time.time() == QTime(0, 0);
    FReport->AddRawLine(GetRes("Дата и время текущего уведомления: ")
        + (zero ? GetRes("на все уведомления получена квитанция") : QLocale().toString(when, QLocale::ShortFormat)));
    FReport->AddRawLine(
        GetRes("Заполн. обл. хранения уведомлений  : ") + N(Driver().FreeMemorySize) + QStringLiteral("%"));
}

// Reads the marking code work status once and prints each field. The check, notification and
// storage values are printed both as numbers and through their decoders.
void TfmFNKTN2::btnFNGetMarkingCodeWorkStatusClick()
{
    FReport->Clear();
    Check(Driver().FNGetMarkingCodeWorkStatus());
    const int check = Driver().MCCheckStatus;
    const int notification = Driver().MCNotificationStatus;
    const int storage = Driver().MCStorageSize;
    FReport->AddRawLine(
        GetRes("Состояние проверки КМ               : ") + N(check) + QStringLiteral(", ") + MCCheckStatusToStr(check));
    FReport->AddRawLine(GetRes("Сост. по форм. уведомления          : ") + N(notification) + QStringLiteral(", ")
        + MCNotificationStatusToStr(notification));
    FReport->AddRawLine(GetRes("Флаги разрешения команд работы с КМ : ") + N(Driver().MCCommandFlags));
    FReport->AddRawLine(GetRes("Кол-во сохр. результатов проверки КМ: ") + N(Driver().MCCheckResultSavedCount));
    FReport->AddRawLine(GetRes("Кол-во КМ, вкл. в уведомление о реализации: ") + N(Driver().MCRealizationCount));
    FReport->AddRawLine(GetRes("Заполнение области хранения уведомлений   : ") + N(storage) + QStringLiteral(", ")
        + MCStorageSizeToStr(storage));
    FReport->AddRawLine(GetRes("Количество уведомлений в очереди: ") + N(Driver().MessageCount));
}

void TfmFNKTN2::btnFNBeginReadNotificationsClick()
{
    FReport->Clear();
    Check(Driver().FNBeginReadNotifications());
    FReport->AddRawLine(GetRes("Количество уведомлений    : ") + N(Driver().NotificationCount));
    FReport->AddRawLine(GetRes("Номер первого уведомления : ") + N(Driver().NotificationNumber));
    FReport->AddRawLine(GetRes("Размер первого уведомления: ") + N(Driver().NotificationSize));
}

// Shows one block of the notification being read: its number, the offset of this block and the
// total size. The block itself is turned into Latin-1 bytes and printed as hex on a new line.
void TfmFNKTN2::btnFNReadNotificationBlockClick()
{
    FReport->Clear();
    Check(Driver().FNReadNotificationBlock());
    FReport->AddRawLine(GetRes("Номер текущего уведомления   : ") + N(Driver().NotificationNumber));
    FReport->AddRawLine(GetRes("Смещение текущего уведомления: ") + N(Driver().DataOffset));
    FReport->AddRawLine(GetRes("Размер текущего уведомления  : ") + N(Driver().NotificationSize));
    FReport->AddRawLine(GetRes("Блок данных                  : ") + QStringLiteral("\r\n")
        + StrToHex(QString(Driver().DataBlock).toLatin1()));
}

// Without a whole notification the edits stay as they are: a 0 there would invite confirming
// a notification that was never read.
void TfmFNKTN2::btnReadNotificationClick()
{
    FReport->Clear();
    int number = 0;
    QByteArray data;
    quint16 checkSum = 0;
    // ReadNotification fills number and data and reports whether a complete notification was read.
    const bool whole = ReadNotification(number, data);
    if (whole) {
        TNotification notification;
        notification.SetData(data);
        // The CRC is computed over the raw notification bytes. This is the value the confirm
        // command expects alongside the number.
        checkSum = notification.GetCRC();
    } else {
        // A partial read reports number 0 and CRC 0, but whatever bytes were read are still
        // printed as hex.
        number = 0;
    }
    FReport->AddRawLine(GetRes("Уведомление: ") + N(number));
    FReport->AddRawLine(GetRes("CRC: ") + N(checkSum));
    FReport->AddRawLine(GetRes("Данные:"));
    FReport->AddRawLine(StrToHex(data));
    if (whole) {
        edtNotificationNumber->setText(N(number));
        edtCheckSum->setText(N(checkSum));
    }
}

// Sends the number and CRC typed in, or left by btnReadNotificationClick, so the usual order is
// read first and then confirm. Both edits are converted with StrToInt before being set on the
// driver.
void TfmFNKTN2::btnFNConfirmNotificationReadClick()
{
    FReport->Clear();
    const int number = StrToInt(edtNotificationNumber->text());
    const int checkSum = StrToInt(edtCheckSum->text());
    Driver().NotificationNumber = number;
    Driver().CheckSum = checkSum;
    Check(Driver().FNConfirmNotificationRead());
}

} // namespace bench
