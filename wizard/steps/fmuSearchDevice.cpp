/*
 * Starts one TZelvikSearchDevice per usable serial port, each probing in the background, and lists
 * every device found with its port number as the item's data. A 100 ms timer and each search's
 * finish callback both call UpdateView. UpdateView sets the status and buttons and adds each
 * successful search once. Next stops the searches, finds the one for the selected port, sets the
 * driver to that port and rate, and reads the device's status. It then refuses a cashier password
 * problem or firmware older than the minimum date. Prev, Home, CloseEvent and the destructor stop
 * the searches; StopTask also releases them.
 */
#include "wizard/steps/fmuSearchDevice.h"

#include "wizard/PageTools.h"
#include "wizard/ZelvikSearchDevice.h"
#include "wizard/Road.h"
#include "wizard/slip.h"

#include "common/BaudRates.h"
#include "common/forms/Guarded.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/Status.h"
#include "platform/ObjectLayer.h"
#include "common/LangUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TConnectionMembers, driver::TStatusMembers>(GlobalDriver()); }

// The ports the driver reaches by itself, and its name.
QStringList DriverPortNames() { return Driver().GetPortNames().split(QLatin1Char(','), Qt::SkipEmptyParts); }

// The name the class registry gives the driver class, passed with the port names to FPorts.Update.
QString DriverName() { return platform::ClassRegistry::Instance().ClassName(driver::CLASS_Zelvik); }

} // namespace

TfmSearchDevice::TfmSearchDevice(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSearchDevice"));
    setWindowTitle(GetRes("Поиск устройств"));

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lvDevices = new QListWidget(this);
    lvDevices->setObjectName(QStringLiteral("lvDevices"));
    lvDevices->setAccessibleName(GetRes("Найденные устройства"));
    lvDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnStop = NewButton(this, "btnStop", GetRes("Остановить поиск"));
    btnStart = NewButton(this, "btnStart", GetRes("Повторить поиск"));
    lblNext = new QLabel(GetRes("Выберите устройство в списке и нажмите \"Далее >\""), this);
    lblNext->setObjectName(QStringLiteral("lblNext"));
    gifProgress = new QProgressBar(this);
    gifProgress->setObjectName(QStringLiteral("gifProgress"));
    gifProgress->setRange(0, 0); // keeps moving while searches run
    gifProgress->setTextVisible(false);
    gifProgress->setMaximumHeight(8);
    gifProgress->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStop);
    buttons->addWidget(btnStart);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->addWidget(lblStatus);
    layout->addWidget(lvDevices, 1);
    layout->addWidget(gifProgress);
    layout->addLayout(buttons);
    layout->addWidget(lblNext);

    Timer = new QTimer(this);
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, &TfmSearchDevice::UpdateView);
    // The timer runs from construction, so the view is refreshed even before FormShow.
    Timer->start();

    connect(btnStop, &QPushButton::clicked, this, [this] { StopAll(); });
    connect(btnStart, &QPushButton::clicked, this, [this] {
        RunGuarded(this, [this] {
            StopAll();
            Start();
        });
    });
    connect(lvDevices, &QListWidget::itemSelectionChanged, this, &TfmSearchDevice::UpdateNext);
    // Reacting to clicks as well as selection changes means a click on the already current item
    // also re-enables Next.
    connect(lvDevices, &QListWidget::itemClicked, this, &TfmSearchDevice::UpdateNext);
    // A double-click acts as pressing Next.
    connect(lvDevices, &QListWidget::itemDoubleClicked, this, [] { Controller().Next(); });
}

TfmSearchDevice::~TfmSearchDevice()
{
    StopAll();
    // Each search is stopped before its object is released.
    FSearchDevices.clear();
}

void TfmSearchDevice::FormShow()
{
    // Next stays disabled until UpdateNext sees a selected device.
    Controller().EnableNext(false);
    Driver().Disconnect();
    Start();
}

void TfmSearchDevice::Start()
{
    gifProgress->show();
    btnStart->setEnabled(false);
    btnStop->setEnabled(true);
    // Clearing the list, the ports and the searches first means a restart lists only what this run
    // finds.
    lvDevices->clear();
    FPorts.clear();
    FSearchDevices.clear();
    FPorts.Update(DriverPortNames(), DriverName());
    for (const TSerialPortRec& port : FPorts) {
        // Skips ports of the excluded vendor or product, and ports with a negative COM number.
        if (VidOfHardwareId(port.HWStr) == ExcludedVid || PidOfHardwareId(port.HWStr) == ExcludedPid
            || port.ComNumber < 0)
            continue;
        auto search = std::make_shared<TZelvikSearchDevice>();
        // The worker's end reaches the window at once; the timer covers the rest.
        search->SetOnFinished([this] { UpdateView(); });
        TSearchParamsRec params;
        params.PortNumber = port.ComNumber;
        // The rate is passed as 0; Next takes the rate for the connection from the search's
        // parameters.
        params.Baudrate = 0;
        params.Timeout = 300;
        search->SetParams(params);
        FSearchDevices.push_back(search);
        search->Search();
    }
    // The view of the searches just started at once: the timer may have shown an earlier state
    // (a page made before it is shown has nothing to search yet and says the search is over).
    UpdateView();
    Timer->start();
}

void TfmSearchDevice::StopAll()
{
    for (const auto& search : FSearchDevices)
        search->Stop();
}

// finished is true only when every search reports Finished, and so also when there are no
// searches; then the status says the search is over and Start is enabled. A line is added only for
// a search that finished successfully and is not yet Added, and calling Added makes later ticks
// skip it. For example, three ports with one device give one line however often the timer fires.
void TfmSearchDevice::UpdateView()
{
    bool finished = true;
    for (const auto& search : FSearchDevices)
        finished = finished && search->GetState().Finished;
    if (finished) {
        gifProgress->hide();
        lblStatus->setText(GetRes("Поиск завершен"));
        btnStart->setEnabled(true);
        btnStop->setEnabled(false);
    } else {
        lblStatus->setText(GetRes("Поиск устройств.."));
        // btnStop is left as Start set it, enabled.
        btnStart->setEnabled(false);
    }
    for (const auto& search : FSearchDevices) {
        const TSearchState state = search->GetState();
        if (!state.Finished || !state.Succeded || state.Added)
            continue;
        auto* line = new QListWidgetItem(state.Text, lvDevices);
        line->setData(Qt::UserRole, search->GetParams().PortNumber);
        search->Added();
    }
}

void TfmSearchDevice::UpdateNext()
{
    // Next is enabled only for a current item that is also selected.
    Controller().EnableNext(lvDevices->currentItem() != nullptr && lvDevices->currentItem()->isSelected());
}

void TfmSearchDevice::Prev()
{
    StopAll();
    // Leaving backwards turns Next back on, undoing FormShow.
    Controller().EnableNext(true);
}

void TfmSearchDevice::Home() { Prev(); }

// Leaving backwards: the searches are released, which waits for each to end its current rate,
// so no worker outlives the visit.
void TfmSearchDevice::StopTask()
{
    StopAll();
    FSearchDevices.clear();
}

void TfmSearchDevice::CloseEvent() { StopAll(); }

// GoOn runs before the device checks. The driver is then set for the selected port with the rate
// found by its search, a 1000 ms timeout, and connection and protocol type 0.
void TfmSearchDevice::Next()
{
    StopAll();
    TController& controller = Controller();
    GoOn(this);
    auto d = Driver();
    d.Disconnect();
    const QListWidgetItem* line = lvDevices->currentItem();
    // Without a selected line nothing more is done.
    if (!line || !line->isSelected())
        return;
    const int portNumber = line->data(Qt::UserRole).toInt();
    // The selected line's port number picks its search, and that search's name and serial go to
    // the controller.
    for (const auto& search : FSearchDevices) {
        const TSearchParamsRec params = search->GetParams();
        if (params.PortNumber != portNumber)
            continue;
        controller.KKTName = search->GetName();
        controller.KKTSN = search->GetSerial();
        d.ConnectionType = 0;
        d.ProtocolType = 0;
        d.ComNumber = portNumber;
        d.BaudRate = BaudrateToCode(params.Baudrate);
        d.Timeout = 1000;
        CheckResult(d.GetECRStatus());
        // Any non-empty message from CashierPasswordMessage refuses the device.
        if (const QString cashier = CashierPasswordMessage(); !cashier.isEmpty())
            Refuse(cashier);
        const QDateTime softDate = d.ECRSoftDate;
        // Firmware dated before MinSoftYear-MinSoftMonth-MinSoftDay raises an error that names the
        // device's date. A date one day earlier is refused; the date itself passes.
        if (softDate.date() < QDate(MinSoftYear, MinSoftMonth, MinSoftDay))
            throw std::runtime_error(GetRes("Прошивка ККТ устарела (%1).\r\n Требуется обновить прошивку")
                                         .arg(FormatDateTime(softDate))
                                         .toStdString());
        return;
    }
}

} // namespace wizard
