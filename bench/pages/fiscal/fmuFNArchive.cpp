/*
 * Runs two exports from the fiscal storage through the driver: a range of fiscal documents saved
 * as an archive file, and the notifications about sold marked goods saved through
 * TFNNotificationArchive. The archive export begins a read, reads each numbered document in turn
 * and then has the driver write the file. The notification export reads the notifications into the
 * archive and writes it; only after that does it confirm each one to the storage with its number
 * and checksum. Both exports share one progress bar and percent label. The stop button ends the
 * document loop by returning, and ends the notification loops through the exception that
 * CheckStopped throws.
 */
#include "bench/pages/fiscal/fmuFNArchive.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/fiscal/NotificationExchange.h"
#include "bench/pages/fiscal/untFNNotificationArchive.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/VersionInfo.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Graphics.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace bench {

namespace {
// The driver view with the member groups this page uses: status, printing, graphics, service,
// fiscal storage and marking.
auto& Driver()
{
    return driver::DriverWith<driver::TStatusMembers, driver::TPrintingMembers, driver::TGraphicsMembers,
        driver::TServiceMembers, driver::TFNMembers, driver::TMarkingMembers>();
}

// Document numbers start at 1, so the box can't go below 1.
QSpinBox* NewNumberBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(1, INT_MAX);
    box->setValue(1);
    return box;
}

// A string field from row 1 of a device table, decoded from CP1251 and trimmed of padding.
QString TableText(int table, int field) { return DecodeCP1251(Driver().ReadTableStr(table, 1, field)).trimmed(); }

// Rounds to the nearest whole percent: 1 of 3 gives 33% and 2 of 3 gives 67%. A zero or negative
// whole gives 0% instead of a division by zero.
QString Percent(qint64 part, qint64 whole)
{
    return QString::number(whole > 0 ? std::lround(double(part) * 100.0 / double(whole)) : 0) + QLatin1Char('%');
}

} // namespace

// The serial number is trimmed, read as a 64-bit integer and zero-padded to 16 digits, and the two
// numbers to at least 2 digits: serial "123" with documents 1 to 15 gives
// "Arc_0000000000000123_01_15".
QString GetDefaultFileName(const QString& serialNumber, int first, int last)
{
    return QStringLiteral("Arc_%1_%2_%3")
        .arg(StrToInt64(serialNumber.trimmed()), 16, 10, QLatin1Char('0'))
        .arg(first, 2, 10, QLatin1Char('0'))
        .arg(last, 2, 10, QLatin1Char('0'));
}

// Model 19 reads table 10 field 4; other models of type 2, except model 37, read table 10 field
// 29; all the rest read table 17 field 17. Each read uses row 1.
int GetFFDVersion()
{
    const int model = Driver().GetModelID();
    if (model == 19)
        return Driver().ReadTableInt(10, 1, 4);
    if (Driver().IsModelType2() && model != 37)
        return Driver().ReadTableInt(10, 1, 29);
    return Driver().ReadTableInt(17, 1, 17);
}

TfmFNArchive::TfmFNArchive(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNArchive"));

    auto* gbArchive = new QGroupBox(QStringLiteral("Выгрузка архива ФН (для ЦРПТ)"), this);
    seFirstDocumentNumber = NewNumberBox(gbArchive, "seFirstDocumentNumber");
    seLastDocumentNumber = NewNumberBox(gbArchive, "seLastDocumentNumber");
    chkIncludeMarkingOnly
        = NewCheckBox(gbArchive, "chkIncludeMarkingOnly", QStringLiteral("Включать только чеки с тегом 1162"));
    auto* btnReadFNArchive
        = NewButton(gbArchive, "btnReadFNArchive", QStringLiteral("Прочитать и сохранить архив ФН в файл..."));
    gbArchive->setObjectName(QStringLiteral("gbArchive"));
    auto* btnReadLastDoc = NewButton(gbArchive, "btnReadLastDoc", QStringLiteral("Прочитать номер последнего ФД"));
    auto* archiveLayout = new QGridLayout(gbArchive);
    auto* firstRow = new QFormLayout;
    firstRow->addRow(QStringLiteral("Номер первого ФД:"), seFirstDocumentNumber);
    auto* lastRow = new QFormLayout;
    lastRow->addRow(QStringLiteral("Номер последнего ФД:"), seLastDocumentNumber);
    archiveLayout->addLayout(firstRow, 0, 0);
    archiveLayout->addLayout(lastRow, 0, 1);
    archiveLayout->addWidget(chkIncludeMarkingOnly, 1, 0, 1, 2);
    archiveLayout->addWidget(btnReadFNArchive, 2, 0);
    archiveLayout->addWidget(btnReadLastDoc, 2, 1);

    auto* gbNotifications = new QGroupBox(QStringLiteral("Отчет о реализации маркированного товара (ФФД 1.2)"), this);
    gbNotifications->setObjectName(QStringLiteral("gbNotifications"));
    chkDownloadAll = NewCheckBox(gbNotifications, "chkDownloadAll", QStringLiteral("Выгрузить все уведомления"), true);
    edtFirstNotification = new QLineEdit(QStringLiteral("1"), gbNotifications);
    edtFirstNotification->setObjectName(QStringLiteral("edtFirstNotification"));
    edtFirstNotification->setMaxLength(25);
    edtNotificationCount = new QLineEdit(QStringLiteral("1"), gbNotifications);
    edtNotificationCount->setObjectName(QStringLiteral("edtNotificationCount"));
    edtNotificationCount->setMaxLength(25);
    auto* btnGetNotificationCount
        = NewButton(gbNotifications, "btnGetNotificationCount", QStringLiteral("Запросить кол-во уведомлений"));
    auto* btnSaveNotifications
        = NewButton(gbNotifications, "btnSaveNotifications", QStringLiteral("Выгрузить уведомления в файл..."));
    auto* notificationLayout = new QGridLayout(gbNotifications);
    auto* firstNotification = new QFormLayout;
    firstNotification->addRow(QStringLiteral("Номер первого увед.:"), edtFirstNotification);
    auto* notificationCount = new QFormLayout;
    notificationCount->addRow(QStringLiteral("Кол-во уведомлений:"), edtNotificationCount);
    notificationLayout->addWidget(chkDownloadAll, 0, 0, 1, 2);
    notificationLayout->addLayout(firstNotification, 1, 0);
    notificationLayout->addLayout(notificationCount, 1, 1);
    notificationLayout->addWidget(btnGetNotificationCount, 2, 0);
    notificationLayout->addWidget(btnSaveNotifications, 2, 1);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setTextVisible(false);
    lblPercent = new QLabel(QStringLiteral("0%"), this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    btnStop = NewButton(this, "btnStop", QStringLiteral("Прервать"));
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(Progress, 1);
    progressRow->addWidget(lblPercent);
    progressRow->addWidget(btnStop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbArchive);
    layout->addWidget(gbNotifications);
    layout->addLayout(progressRow);
    layout->addStretch();

    ConnectButton(btnReadFNArchive, &TfmFNArchive::btnReadFNArchiveClick);
    ConnectButton(btnReadLastDoc, &TfmFNArchive::btnReadLastDocClick);
    ConnectButton(btnGetNotificationCount, &TfmFNArchive::btnGetNotificationCountClick);
    ConnectButton(btnSaveNotifications, &TfmFNArchive::btnSaveNotificationsClick);
    ConnectStopButton(btnStop);
    connect(chkDownloadAll, &QCheckBox::toggled, this, &TfmFNArchive::chkDownloadAllClick);
    // Run once here so the notification range edits start in the state the ticked box asks for;
    // FormShow repeats this each time the page is shown.
    chkDownloadAllClick();
}

void TfmFNArchive::FormShow() { chkDownloadAllClick(); }

void TfmFNArchive::chkDownloadAllClick()
{
    // The first number and the count matter only when not all notifications are to be downloaded.
    const bool some = !chkDownloadAll->isChecked();
    edtFirstNotification->setEnabled(some);
    edtNotificationCount->setEnabled(some);
}

// The percent is measured from the bar's minimum, so it stays correct for any range that
// SetProgressSteps sets.
void TfmFNArchive::SetProgress(int position)
{
    Progress->setValue(position);
    lblPercent->setText(Percent(position - Progress->minimum(), Progress->maximum() - Progress->minimum()));
}

// A bar whose range is empty shows the busy look: with no step to take it stays at 0 of 1.
void TfmFNArchive::SetProgressSteps(int steps)
{
    Progress->setRange(0, qMax(steps, 1));
    Progress->setValue(0);
}

// Throwing ends the read or confirm loop at once, and the message reaches whatever catches it.
void TfmFNArchive::CheckStopped()
{
    if (Stopped())
        throw std::runtime_error(GetRes("Прервано пользователем").toStdString());
}

void TfmFNArchive::btnReadFNArchiveClick()
{
    // The status request fills the driver's serial number, which the default file name uses.
    Check(Driver().FNGetStatus());
    const int first = seFirstDocumentNumber->value();
    const int last = seLastDocumentNumber->value();
    platform::TFileDialogParams params;
    params.FileName = GetDefaultFileName(Driver().SerialNumber, first, last);
    params.Filter = GetRes("Отчет о считывании ФД (*.crpt)") + QStringLiteral("|*.crpt|")
        + GetRes("Отчет о считывании ФД (*.txt)") + QStringLiteral("|*.txt");
    params.OverwritePrompt = true;
    const std::optional<QString> name = platform::Dialogs::Current().SaveFile(this, params);
    if (!name)
        return;
    // The range is checked only after a file has been chosen, so cancelling the dialog never
    // raises this error.
    if (last < first)
        throw EInputError(GetRes("Номер последнего документа не может быть меньше номера первого документа"));
    lblPercent->setText(QStringLiteral("0%"));
    // One step per document: documents 5 to 9 give 5 steps, and after document 7 the bar stands at
    // 3 and shows 60%.
    SetProgressSteps(last - first + 1);
    Check(Driver().ResetECR());
    Check(Driver().FNBeginReadArchive());
    for (int number = first; number <= last; ++number) {
        // Stopping returns before the save, so no file is written for a partial range.
        if (Stopped())
            return;
        Driver().DocumentNumber = number;
        Check(Driver().FNReadArchiveItem());
        Progress->setValue(number - first + 1);
        lblPercent->setText(Percent(number - first + 1, last - first + 1));
    }
    // The chosen file type: the dialog tells it by the name's extension.
    const bool text = name->endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
    const QString extension = text ? QStringLiteral(".txt") : QStringLiteral(".crpt");
    // A name without the chosen extension gets it added: "arc" becomes "arc.crpt", while "arc.TXT"
    // is kept as it is and saved with archive type 1.
    Driver().FileName = name->endsWith(extension, Qt::CaseInsensitive) ? *name : *name + extension;
    Driver().FNArchiveType = text ? 1 : 0;
    Driver().MarkingOnly = chkIncludeMarkingOnly->isChecked();
    Check(Driver().FNSaveArchive());
    platform::ShowMessage(GetRes("Файл успешно сохранен") + QStringLiteral(": ") + QString(Driver().FileName));
}

void TfmFNArchive::btnReadLastDocClick()
{
    Check(Driver().FNGetStatus());
    seLastDocumentNumber->setValue(Driver().DocumentNumber);
}

void TfmFNArchive::btnGetNotificationCountClick()
{
    // Fills the edits with what the storage reports: the first notification it holds and how many
    // it holds.
    Check(Driver().FNBeginReadNotifications());
    edtFirstNotification->setText(QString::number(Driver().NotificationNumber));
    edtNotificationCount->setText(QString::number(Driver().NotificationCount));
}

void TfmFNArchive::ReadNotifications(TFNNotificationArchive& archive, int first, bool all, int count)
{
    lblPercent->setText(QStringLiteral("0%"));
    Progress->setValue(0);
    Check(Driver().FNBeginReadNotifications());
    // The first number the storage still holds. A request that starts below it is shortened: first
    // 3 with count 10, when 5 is the first held, leaves a count of 8.
    const int firstKept = Driver().NotificationNumber;
    if (all)
        count = Driver().NotificationCount;
    else if (first < firstKept)
        count -= firstKept - first;
    // Each notification takes two steps, one when it is read here and one when it is confirmed
    // after the save, so the bar reaches its end only after both passes.
    SetProgressSteps(count * 2);
    int number = 0;
    QByteArray data;
    // Reading continues while ReadNotification yields a notification; those numbered below first
    // are passed over and take no step.
    while (ReadNotification(number, data)) {
        if (!all && number < first)
            continue;
        archive.Add(number, data);
        SetProgress(Progress->value() + 1);
        // The count check comes before the stop check, so the notification just added is never
        // followed by a stop in the same pass.
        if (archive.Notifications().GetCount() >= count)
            break;
        CheckStopped();
    }
}

void TfmFNArchive::btnSaveNotificationsClick()
{
    // The serial number (field 4) and rnm (field 3) come from table 18 and go into both the
    // archive and the file name.
    const QString serial = TableText(18, 4);
    const QString rnm = TableText(18, 3);
    // The archive stores only the low byte of the version.
    const int ffdVersion = GetFFDVersion() & 0xFF;
    TFNNotificationArchive archive(
        QStringLiteral("QZ-VOLTAR: Lumeq ") + GetFileVersionInfoStr(), ffdVersion, serial, rnm);
    const int first = StrToInt(edtFirstNotification->text());
    const int count = StrToInt(edtNotificationCount->text());
    ReadNotifications(archive, first, chkDownloadAll->isChecked(), count);
    const TNotifications& notifications = archive.Notifications();
    // With nothing read, there is no file to offer and nothing to confirm.
    if (notifications.GetCount() == 0)
        return;
    platform::TFileDialogParams params;
    // The name is the serial plus the numbers of the first and last notification kept: serial S
    // with notifications 5 to 12 gives "S_5_12".
    params.FileName = QStringLiteral("%1_%2_%3")
                          .arg(serial)
                          .arg(notifications.GetItem(0)->Number())
                          .arg(notifications.GetItem(notifications.GetCount() - 1)->Number());
    params.Filter = QStringLiteral("*.*|*.*");
    params.DefaultExt = QStringLiteral("crpt2");
    params.OverwritePrompt = true;
    const std::optional<QString> name = platform::Dialogs::Current().SaveFile(this, params);
    if (!name)
        return;
    archive.SaveToFile(*name);
    // Only a written file lets the storage drop what it holds.
    for (int index = 0; index < notifications.GetCount(); ++index) {
        const TNotification* notification = notifications.GetItem(index);
        // Each confirmation gives the notification's number and its CRC from the archive, and
        // moves the bar into its second half.
        Driver().NotificationNumber = notification->Number();
        Driver().CheckSum = notification->GetCRC();
        Check(Driver().FNConfirmNotificationRead());
        SetProgress(Progress->value() + 1);
        CheckStopped();
    }
    platform::ShowMessage(GetRes("Файл успешно сохранен") + QStringLiteral(": ") + *name);
}

} // namespace bench
