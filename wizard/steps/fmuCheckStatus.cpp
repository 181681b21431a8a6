/*
 * A wizard page that reads the device's clock, shift, unsent OFD messages and open storage
 * document before a registration, a re-registration or closing the archive. It lets the user go on
 * only when the shift is closed, nothing waits to be sent and no document is open. UpdateState
 * rebuilds the page on every show and after every action. Each button's act goes through
 * ActAndReadBack, which reads the state again and rethrows the act's failure only if the new state
 * shows the act undone. The subclasses differ only in object name and in Next.
 */
#include "wizard/steps/fmuCheckStatus.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "wizard/slip.h"

#include "common/forms/Guarded.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Service.h"
#include "driver/members/Status.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "platform/widgets/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver()
{
    return driver::TZelvikView<driver::TConnectionMembers, driver::TFNMembers, driver::TReceiptsMembers,
        driver::TReportsMembers, driver::TServiceMembers, driver::TStatusMembers>(GlobalDriver());
}

// The ECRMode values this page tests for a closed shift and an open document.
constexpr int ModeShiftClosed = 4;
constexpr int ModeDocumentOpen = 8;
// A clock set a moment ago differs by no more, the exchanges taking their time.
constexpr qint64 ClockSetWithinSeconds = 2;

} // namespace

// 60 gives "1 мин. 0 сек." and 59 gives " 59 сек."; a minute part is added only from 60 seconds.
QString TimeDifferenceText(qint64 seconds)
{
    if (seconds == 0)
        return {};
    QString text;
    if (seconds >= 60)
        text = GetRes("%1 мин.").arg(seconds / 60);
    return text + GetRes(" %1 сек.").arg(seconds % 60);
}

TfmCheckStatus::TfmCheckStatus(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmCheckStatus"));
    setWindowTitle(GetRes("Проверка состояния"));

    lblOFDStatus = new QLabel(this);
    lblOFDStatus->setObjectName(QStringLiteral("lblOFDStatus"));
    lblOFDStatus->setWordWrap(true);
    lblTimeKKT = new QLabel(this);
    lblTimeKKT->setObjectName(QStringLiteral("lblTimeKKT"));
    lblTimePC = new QLabel(this);
    lblTimePC->setObjectName(QStringLiteral("lblTimePC"));
    lblTimeDiff = new QLabel(this);
    lblTimeDiff->setObjectName(QStringLiteral("lblTimeDiff"));
    btnUpdataState = NewButton(this, "btnUpdataState", GetRes("Обновить состояние"));
    btnCloseSession = NewButton(this, "btnCloseSession", GetRes("Закрыть смену"));
    btnSkip = NewButton(this, "btnSkip", GetRes("Пропустить проверку..."));
    // Skip and cancel start hidden, and UpdateState shows them only in their own cases.
    btnSkip->hide();
    btnCancelDocument = NewButton(this, "btnCancelDocument", GetRes("Отменить документ"));
    btnCancelDocument->hide();
    btnSyncDateTime = NewButton(this, "btnSyncDateTime", GetRes("Синхронизировать дату и время"));

    auto* times = new QGridLayout;
    times->addWidget(new QLabel(GetRes("Дата и время в ККТ:"), this), 0, 0);
    times->addWidget(lblTimeKKT, 0, 1);
    times->addWidget(new QLabel(GetRes("Дата и время в ПК:"), this), 1, 0);
    times->addWidget(lblTimePC, 1, 1);
    times->addWidget(new QLabel(GetRes("Разница во времени:"), this), 2, 0);
    times->addWidget(lblTimeDiff, 2, 1);
    times->addWidget(btnSyncDateTime, 3, 1, Qt::AlignLeft);
    times->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUpdataState);
    buttons->addWidget(btnCloseSession);
    buttons->addWidget(btnCancelDocument);
    buttons->addWidget(btnSkip);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->addWidget(lblOFDStatus);
    layout->addLayout(buttons);
    layout->addSpacing(12);
    layout->addLayout(times);
    layout->addStretch();

    connect(btnUpdataState, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { UpdateState(); }); });
    connect(
        btnCloseSession, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnCloseSessionClick(); }); });
    connect(
        btnSyncDateTime, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSyncDateTimeClick(); }); });
    connect(btnCancelDocument, &QPushButton::clicked, this,
        [this] { RunGuarded(this, [this] { btnCancelDocumentClick(); }); });
    connect(btnSkip, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { btnSkipClick(); }); });
}

// The state is read afresh each time the page is shown.
void TfmCheckStatus::FormShow() { UpdateState(); }

void TfmCheckStatus::UpdateState()
{
    auto d = Driver();
    int unsent = 0;
    try {
        // Hidden first, so it stays visible only in the unsent-messages branch below.
        btnSkip->hide();
        CheckResult(d.GetECRStatus());
        // The device's date and its time come from separate driver fields and are joined here.
        const QDateTime device(QDateTime(d.Date).date(), QDateTime(d.Time).time());
        const QDateTime computer = QDateTime::currentDateTime();
        lblTimeKKT->setText(FormatDateTime(device));
        lblTimePC->setText(FormatDateTime(computer));
        // Absolute value: the direction is lost. A device at 10:00:00 and a computer at 10:02:05
        // give 125, shown as "2 мин. 5 сек.".
        const qint64 difference = qAbs(device.secsTo(computer));
        FTimeDifference = difference;
        lblTimeDiff->setText(difference == 0 ? GetRes("время совпадает") : TimeDifferenceText(difference));
        SetTextColor(lblTimeDiff, difference == 0 ? Qt::darkGreen : Qt::red);
        const bool shiftClosed = int(d.ECRMode) == ModeShiftClosed;
        btnCloseSession->setEnabled(!shiftClosed);
        d.OFDExchangeSuspended = false;
        // The storage's reads wait out a device still printing what was done just before.
        ReadFNExchangeStatus();
        unsent = d.MessageCount;
        // A document left open, by a run that was cut short among others, blocks every
        // registration until it is cancelled.
        ReadFNStatus();
        const int openDocument = d.FNCurrentDocument;
        btnCancelDocument->setVisible(openDocument != 0);
        // Refreshing is offered only while messages wait, since only their count is expected to
        // change.
        btnUpdataState->setEnabled(unsent != 0);
        Controller().EnableNext(shiftClosed && unsent == 0 && openDocument == 0);
        // An open document outranks unsent messages. With the shift still open, only "Смена не
        // закрыта" is shown, whatever else is wrong.
        if (shiftClosed && openDocument != 0) {
            lblOFDStatus->setText(GetRes("Внимание! В ФН открыт документ (%1h).\r\n"
                                         "Отмените его кнопкой \"Отменить документ\"")
                                      .arg(IntToHex(openDocument, 2)));
            SetTextColor(lblOFDStatus, Qt::red);
        } else if (shiftClosed && unsent <= 0) {
            lblOFDStatus->setText(
                GetRes("Смена закрыта. Все сообщения отправлены в ОФД.\r\nНажмите \"Далее\" для продолжения"));
            SetTextColor(lblOFDStatus, Qt::black);
        } else if (shiftClosed) {
            lblOFDStatus->setText(
                GetRes("Внимание! Есть неотправленные сообщения для ОФД (%1 шт.)\r\nПродолжение невозможно")
                    .arg(unsent));
            SetTextColor(lblOFDStatus, Qt::red);
            btnSkip->show();
        } else {
            lblOFDStatus->setText(GetRes("Внимание! Смена не закрыта.\r\nПродолжение невозможно"));
            SetTextColor(lblOFDStatus, Qt::red);
        }
    } catch (...) {
        // On any failure the driver is disconnected before the error goes on. On success it is
        // disconnected only when nothing waits to be sent.
        d.Disconnect();
        throw;
    }
    // With messages waiting the driver stays connected and the exchange resumed, so that it
    // sends them while the user waits.
    if (unsent == 0)
        d.Disconnect();
}

void TfmCheckStatus::ActAndReadBack(const std::function<void()>& act, const std::function<bool()>& undone)
{
    std::optional<EDriverResult> failure;
    {
        TDisconnectOnExit disconnect;
        try {
            act();
        } catch (const EDriverResult& e) {
            // Only driver errors are held back for later. Any other exception leaves at once, once
            // the guard's scope has closed.
            failure = e;
        }
    }
    // A failed answer may come from an act the device did; what it shows now decides.
    UpdateState();
    // Suppose the shift close reports an error but the re-read finds mode 4. The button is then
    // disabled, undone() is false and the error is dropped.
    if (failure && undone())
        throw *failure;
}

void TfmCheckStatus::btnCloseSessionClick()
{
    ActAndReadBack(
        [] {
            auto d = Driver();
            CheckResult(d.GetECRStatus());
            // An open receipt is cancelled first, and the device waits for each print before the
            // report with cleaning.
            if (int(d.ECRMode) == ModeDocumentOpen) {
                CheckResult(d.SysAdminCancelCheck());
                CheckResult(d.WaitForPrinting());
            }
            CheckResult(d.PrintReportWithCleaning());
            CheckResult(d.WaitForPrinting());
        },
        [this] { return btnCloseSession->isEnabled(); });
}

void TfmCheckStatus::btnCancelDocumentClick()
{
    ActAndReadBack(
        [] { CheckResult(Driver().FNCancelDocument()); }, [this] { return !btnCancelDocument->isHidden(); });
}

void TfmCheckStatus::btnSyncDateTimeClick()
{
    ActAndReadBack(
        [] {
            auto d = Driver();
            const QDateTime now = QDateTime::currentDateTime();
            // One reading of the clock feeds both fields, so the date and the time agree.
            // ConfirmDate comes between setting the date and setting the time.
            d.Date = now;
            d.Time = now;
            CheckResult(d.SetDate());
            CheckResult(d.ConfirmDate());
            CheckResult(d.SetTime());
        },
        [this] { return FTimeDifference > ClockSetWithinSeconds; });
}

void TfmCheckStatus::GoOnToRegistration()
{
    const TRegParams& params = Controller().RegParams;
    bool made = false;
    {
        TDisconnectOnExit disconnect;
        // The lost-answer check and the storage check share one connection.
        made = AskedRegistrationMade(params);
        if (!made)
            CheckFNTakesRegistration(params);
    }
    if (!made) {
        GoOn(this);
        return;
    }
    // When the registration is already made, the storage check and GoOn are skipped, and the road
    // goes to the result page.
    platform::ShowMessage(LostReportMessage(params));
    GoOnToRegistrationResult(this);
}

void TfmCheckStatus::btnSkipClick()
{
    // Skip is shown only with the shift closed and messages unsent. Next is opened first so the
    // subclass's Next and then the controller's step can run.
    Controller().EnableNext(true);
    Next();
    Controller().Next();
}

TFmCheckStatusBeforeCloseFN::TFmCheckStatusBeforeCloseFN(QWidget* parent) : TfmCheckStatus(parent)
{
    setObjectName(QStringLiteral("FmCheckStatusBeforeCloseFN"));
}

void TFmCheckStatusBeforeCloseFN::Next()
{
    // UpdateState leaves the driver connected while messages wait, and Skip leads here in that
    // state.
    Driver().Disconnect();
    GoOn(this);
}

TFmCheckStatusBeforeRegistration::TFmCheckStatusBeforeRegistration(QWidget* parent) : TfmCheckStatus(parent)
{
    setObjectName(QStringLiteral("FmCheckStatusBeforeRegistration"));
}

// Both registration roads share the same check-then-go-on path.
void TFmCheckStatusBeforeRegistration::Next() { GoOnToRegistration(); }

TFmCheckStatusBeforeReRegistration::TFmCheckStatusBeforeReRegistration(QWidget* parent) : TfmCheckStatus(parent)
{
    setObjectName(QStringLiteral("FmCheckStatusBeforeReRegistration"));
}

void TFmCheckStatusBeforeReRegistration::Next() { GoOnToRegistration(); }

} // namespace wizard
