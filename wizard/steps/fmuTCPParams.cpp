/*
 * A page for the device's TCP address. While it is shown, a network search runs. The devices it
 * reports are queued as rows and added to the list in batches paced by a single-shot timer, and
 * clicking a row copies its address and port into the edits. The connection test sends the address
 * to the driver, checks the device status and the cashier password, stores the device name and
 * serial number in the controller, and only then enables Next. Editing the address after a
 * successful test disables Next again, and leaving the page by Next, Back or Home stops the
 * search.
 */
#include "wizard/steps/fmuTCPParams.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"

#include "common/forms/Guarded.h"
#include "common/LangUtils.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver()
{
    return driver::TZelvikView<driver::TConnectionMembers, driver::TResultMembers,
        driver::TStatusMembers>(GlobalDriver());
}

// The column order of ListView; it matches the header labels and the row texts built in
// DeviceFound.
enum TColumn { colSerial, colIP, colPort };

constexpr int TCPConnectionType = 6;

// Devices found meanwhile join the list at most this often, so that a flood of announcements
// leaves the window free for the user.
constexpr int RowsInterval = 200;

} // namespace

TfmTCPParams::TfmTCPParams(QWidget* parent) : TParamPage(parent), FSearch(new TTCPDeviceSearch(this))
{
    setObjectName(QStringLiteral("fmTCPParams"));
    setWindowTitle(GetRes("Параметры подключения по TCP"));

    edtIP = new QLineEdit(QStringLiteral("192.168.1.2"), this);
    edtIP->setObjectName(QStringLiteral("edtIP"));
    edtTCPPort = new QLineEdit(QStringLiteral("7779"), this);
    edtTCPPort->setObjectName(QStringLiteral("edtTCPPort"));
    edtTCPPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtTCPPort));
    btnCheckConnection = NewButton(this, "btnCheckConnection", GetRes("Проверить связь c ККТ"));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    ListView = new QTreeWidget(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setAccessibleName(GetRes("Устройства в сети"));
    ListView->setHeaderLabels({GetRes("Зав.Номер"), GetRes("IP адрес"), GetRes("Порт")});
    ListView->setRootIsDecorated(false);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->header()->setSectionResizeMode(QHeaderView::Stretch);
    gifProgress = new QProgressBar(this);
    gifProgress->setObjectName(QStringLiteral("gifProgress"));
    gifProgress->setRange(0, 0); // keeps moving while the listener runs
    gifProgress->setTextVisible(false);
    gifProgress->setMaximumHeight(8);
    gifProgress->hide();
    FRowsTimer = new QTimer(this);
    FRowsTimer->setSingleShot(true);
    FRowsTimer->setInterval(RowsInterval);

    auto* lblIP = new QLabel(GetRes("IP адрес:"), this);
    lblIP->setBuddy(edtIP);
    auto* lblPort = new QLabel(GetRes("Порт:"), this);
    lblPort->setBuddy(edtTCPPort);
    auto* lblDevices = new QLabel(GetRes("Устройства в сети (поиск по UDP) :"), this);
    lblDevices->setBuddy(ListView);

    auto* address = new QGridLayout;
    address->addWidget(lblIP, 0, 0);
    address->addWidget(edtIP, 0, 1);
    address->addWidget(lblPort, 1, 0);
    address->addWidget(edtTCPPort, 1, 1);
    address->addWidget(btnCheckConnection, 2, 1, Qt::AlignLeft);
    address->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->addLayout(address);
    layout->addWidget(lblInfo);
    layout->addWidget(lblDevices);
    layout->addWidget(ListView, 1);
    layout->addWidget(gifProgress);

    // The search calls back once per device; rows are built there and reach the list only through
    // AddFoundRows.
    FSearch->FOnFound = [this](const TTCPSearchItem& item) { DeviceFound(item); };
    connect(FRowsTimer, &QTimer::timeout, this, [this] { AddFoundRows(); });
    connect(ListView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { ListViewClick(row); });
    for (QLineEdit* edit : {edtIP, edtTCPPort})
        connect(edit, &QLineEdit::textChanged, this, [this] { AddressChanged(); });
    connect(btnCheckConnection, &QPushButton::clicked, this,
        [this] { RunGuarded(this, [this] { btnCheckConnectionClick(); }); });
}

TfmTCPParams::~TfmTCPParams()
{
    FSearch->Stop();
    // Rows still waiting for the timer are not owned by the tree, so they are deleted here.
    qDeleteAll(FFoundRows);
}

void TfmTCPParams::FormShow()
{
    FTested = false;
    // Next stays disabled until a test succeeds on this visit.
    Controller().EnableNext(false);
    auto d = Driver();
    edtIP->setText(d.ComputerName);
    edtTCPPort->setText(QString::number(int(d.TCPPort)));
    edtIP->setFocus();
    ClearRows();
    d.Disconnect();
    FSearch->Start();
    gifProgress->show();
}

void TfmTCPParams::DeviceFound(const TTCPSearchItem& item)
{
    auto* row = new QTreeWidgetItem(QStringList{item.Serial(), item.IP(), QString::number(item.Port())});
    row->setData(colSerial, Qt::UserRole, item.Serial());
    FFoundRows.append(row);
    // The first device of a while shows at once; those after it wait for the interval's end.
    if (!FRowsTimer->isActive())
        AddFoundRows();
}

void TfmTCPParams::AddFoundRows()
{
    // An empty batch does not restart the timer, so the next device found shows at once.
    if (FFoundRows.isEmpty())
        return;
    ListView->addTopLevelItems(FFoundRows);
    FFoundRows.clear();
    // Restarting the single-shot timer opens the interval, during which DeviceFound only queues
    // rows. For example, with devices at 0, 50 and 120 ms, the first shows at once and the other
    // two show together at 200 ms. At 400 ms the timer finds nothing and stays off.
    FRowsTimer->start();
}

void TfmTCPParams::ClearRows()
{
    // The timer is stopped first, so the first device found after clearing is shown at once.
    FRowsTimer->stop();
    qDeleteAll(FFoundRows);
    FFoundRows.clear();
    ListView->clear();
}

void TfmTCPParams::AddressChanged()
{
    if (!FTested)
        return;
    FTested = false;
    Controller().EnableNext(false);
    lblInfo->setText(GetRes("Адрес изменен: проверьте связь с ККТ еще раз"));
}

void TfmTCPParams::ListViewClick(QTreeWidgetItem* row)
{
    if (!row)
        return;
    edtIP->setText(row->text(colIP));
    edtTCPPort->setText(row->text(colPort));
}

void TfmTCPParams::btnCheckConnectionClick()
{
    // Only a test that succeeds opens the way on.
    FTested = false;
    Controller().EnableNext(false);
    // Both fields are checked before any setting reaches the driver.
    RequireValue(edtIP->text().trimmed(), GetRes("IP адрес"));
    const int port = PortField(edtTCPPort->text(), GetRes("Порт"));
    auto d = Driver();
    TDisconnectOnExit disconnect;
    // The test always uses these driver settings. UseIPAddress is off and ComputerName takes the
    // edit's text as typed, not the trimmed value that was checked.
    d.ConnectionType = TCPConnectionType;
    d.ProtocolType = 0;
    d.ComputerName = edtIP->text();
    d.UseIPAddress = false;
    d.TCPPort = port;
    d.TCPConnectionTimeout = 2000;
    // Below 0 the driver reached no device; above 0 the device answered with an error of its own.
    if (const int status = d.GetECRStatus(); status != 0) {
        lblInfo->setText(status < 0 ? GetRes("Нет связи с устройством")
                                    : GetRes("Ошибка %1, %2").arg(status).arg(QString(d.ResultCodeDescription)));
        return;
    }
    // A non-empty message from CashierPasswordMessage is shown in place of the device data, and
    // Next stays disabled.
    if (const QString cashier = CashierPasswordMessage(); !cashier.isEmpty()) {
        lblInfo->setText(cashier);
        return;
    }
    CheckResult(d.ReadSerialNumber());
    const QString name = QString(d.UDescription).trimmed();
    const QString serial = QString(d.SerialNumber).trimmed();
    lblInfo->setText(
        GetRes("Найдено устройство %1, Зав. номер: %2\r\nДля продолжения нажмите \"Далее\"").arg(name, serial));
    Controller().KKTName = name;
    Controller().KKTSN = serial;
    // FTested is set only after the controller has the name and serial, so Next is enabled only
    // for a device that answered.
    FTested = true;
    Controller().EnableNext(true);
}

void TfmTCPParams::StopSearch()
{
    FSearch->Stop();
    // Queued rows are added so that devices reported last are not lost. The timer is stopped
    // afterwards because AddFoundRows restarts it.
    AddFoundRows();
    FRowsTimer->stop();
    gifProgress->hide();
}

void TfmTCPParams::Next()
{
    Driver().Disconnect();
    GoOn(this);
    StopSearch();
}

void TfmTCPParams::Prev()
{
    Driver().Disconnect();
    StopSearch();
    // Going back enables Next again, since FormShow and the test turned it off for this page.
    Controller().EnableNext(true);
}

// A listener left running would keep the devices it reported, and the next visit would not
// list them again.
void TfmTCPParams::Home() { Prev(); }

} // namespace wizard
