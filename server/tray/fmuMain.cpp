/*
 * Provides the server's settings window and tray icon. The constructor loads the settings, fills
 * the port and client lists, starts the TCP transport through Apply(false) and, when a tray is
 * available, keeps the window hidden until it is called up. Apply moves the edited values into the
 * shared server settings and the TTCPServer, and it puts them back when the user keeps connected
 * clients or the transport fails. Changes to the port and client lists arrive from server threads
 * as ids; they are queued to this form's thread and then read again from the lists under their
 * locks.
 */
#include "server/tray/fmuMain.h"
#include "common/InputValues.h"
#include "common/LangUtils.h"
#include "common/SettingsValues.h"
#include "common/VersionInfo.h"
#include "common/forms/fmuAbout.h"
#include "desktop/DesktopProgram.h"
#include "platform/PrivilegedPorts.h"
#include "platform/widgets/Dialogs.h"
#include "server/ServerParams.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

namespace hubrik {

using server::TChangeType;

namespace {

// Column 0 of each row holds the port or client ID, which RowByID and the unlock button search
// for.
constexpr int IDRole = Qt::UserRole;

template <class T> T* Named(T* widget, const char* name)
{
    // Returns the widget so it can be created, named and assigned in one expression.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* Caption(const QString& text, QWidget* buddy, const char* name)
{
    auto* label = Named(new QLabel(text), name);
    // The buddy gets the focus when the label's mnemonic is used.
    label->setBuddy(buddy);
    return label;
}

// Values a column shows whole: the widest port and process id, a short computer name.
const QString PortSample = QStringLiteral("COM 255");
const QString ComputerSample = QStringLiteral("SHOP-PC-01");
const QString PIDSample = QStringLiteral("4194304");

// Every column but the last, which takes the rest, as wide as its caption and its sample; the
// list is at least as wide as they are with the last one's caption.
void FitColumns(QTreeWidget* list, const QStringList& samples)
{
    // The frame margin on both sides plus a fixed 12 pixels, added to each sample's text width.
    const int padding = 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 12;
    // The loop sizes columns 0 to last - 1, and the header stretches the last column over the
    // remaining space.
    const int last = list->columnCount() - 1;
    int total = list->header()->sectionSizeHint(last);
    for (int i = 0; i < last; ++i) {
        // A column takes the larger of its caption's hint and its sample's width. For example, a
        // caption hint of 40 and a sample 50 pixels wide with a padding of 16 give 66.
        list->setColumnWidth(i,
            std::max(
                list->header()->sectionSizeHint(i), list->fontMetrics().horizontalAdvance(samples.value(i)) + padding));
        total += list->columnWidth(i);
    }
    // The minimum also leaves room for the frame on both sides and a vertical scroll bar.
    list->setMinimumWidth(total + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
}

// caption: what a screen reader calls the list, the caption of its tab.
QTreeWidget* ReportList(const QStringList& columns, const char* name, const QString& caption)
{
    auto* list = Named(new QTreeWidget, name);
    list->setAccessibleName(caption);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column takes all remaining width, which FitColumns leaves to it.
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

QString VersionText() { return GetFileVersionInfoStr() + BitnessText(); }

TfmMain::TfmMain(const QStringList& arguments, QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Hubrik ") + VersionText());
    // The fixed-size hint, together with setFixedSize below, keeps the window from being resized.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon(ServerProgram));

    PageControl = Named(new QTabWidget, "PageControl");
    tsCommon = CreateCommonTab();
    tsPorts = CreatePortsTab();
    tsClients = CreateClientsTab();
    PageControl->addTab(tsCommon, QStringLiteral("Параметры"));
    PageControl->addTab(tsPorts, QStringLiteral("Порты"));
    PageControl->addTab(tsClients, QStringLiteral("Клиенты"));

    btnOK = Named(new QPushButton(QStringLiteral("OK")), "btnOK");
    btnCancel = Named(new QPushButton(QStringLiteral("Отмена")), "btnCancel");
    btnApply = Named(new QPushButton(QStringLiteral("Применить")), "btnApply");
    btnApply->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (Apply(true))
            HideWindow();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // With a tray icon, Cancel only hides the window; without one, it restores the shown
        // values from the current settings and clears the pending change.
        if (TrayShown()) {
            HideWindow();
        } else {
            ShowSettings(false);
            btnApply->setEnabled(false);
        }
    });
    connect(btnApply, &QPushButton::clicked, this, [this] { Apply(true); });

    // 1. The lists' holders are fields; the transport asks before it drops clients.
    FServer = std::make_unique<server::TTCPServer>([this](const QString& text) {
        // A modal Yes/No box, so Update drops clients only when Yes is chosen.
        return platform::MessageBox(this, text, platform::ApplicationTitle(), QMessageBox::Warning,
                   QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    });
    // 2.
    server::TServerParams params;
    // The loaded settings become the shared ones before anything reads them.
    params.Load(arguments);
    server::SetServerParams(params);
    // 3.
    ShowSettings(false);
    FillPorts();
    FillClients();
    // 4.
    FPortsLink.Ports().UpdateTimers();
    // 5. and 6.: minimising hides the window (changeEvent); the icon.
    CreateTrayIcon();
    // 7.
    FPortsLink.Ports().SetOnChange([this](server::TPrinterPort* port, TChangeType change) {
        // The handler runs inside the list lock on whatever thread changed the list. Only the ID
        // is copied and the work is queued to the form's thread, so no widget is touched from
        // another thread and no pointer outlives its object.
        const int id = port->ID();
        QMetaObject::invokeMethod(
            this, [this, id, change] { PortChanged(id, change); }, Qt::QueuedConnection);
    });
    FClientsLink.Clients().SetOnChange([this](server::THubrik* client, TChangeType change) {
        const int id = client->ID();
        QMetaObject::invokeMethod(
            this, [this, id, change] { ClientChanged(id, change); }, Qt::QueuedConnection);
    });
    TranslateForm();
    // Sizing runs after TranslateForm, so the widths fit the captions as they are finally shown.
    FitColumns(lvPorts, {PortSample, GetRes("свободен"), ComputerSample, PIDSample});
    FitColumns(lvClients, {QStringLiteral("999"), ComputerSample, PIDSample});
    // The window is never smaller than 420 by 400.
    setFixedSize(sizeHint().expandedTo(QSize(420, 400)));
    // 8.
    Apply(false);
    if (!TrayShown())
        show();
}

TfmMain::~TfmMain()
{
    // The handlers are cleared first, so the lists queue no more calls to this form.
    FPortsLink.Ports().SetOnChange(nullptr);
    FClientsLink.Clients().SetOnChange(nullptr);
    // The transport is stopped without asking, before the tray icon goes.
    FServer.reset();
    // The icon has no parent, so it is deleted here.
    delete FTrayIcon;
}

QWidget* TfmMain::CreateCommonTab()
{
    auto* tab = Named(new QWidget, "tsCommon");
    auto* connection = Named(new QLabel(QStringLiteral("Подключение")), "lblConnection");
    chbTCPEnabled = Named(new QCheckBox(QStringLiteral("Использовать TCP")), "chbTCPEnabled");
    edtTCPPort = Named(new QLineEdit, "edtTCPPort");
    lblTCPPort = Caption(QStringLiteral("Порт TCP:"), edtTCPPort, "lblTCPPort");
    lblTCPHint = Named(new QLabel, "lblTCPHint");
    lblTCPHint->setWordWrap(true);
    udTimeout = Named(new TUpDown, "udTimeout");
    // The control works in seconds; Apply stores milliseconds.
    udTimeout->setRange(0, server::MaxCloseTimeoutSeconds);
    edtTimeout = Named(udTimeout->Edit(), "edtTimeout");
    edtTimeout->setMaxLength(5);
    lblTimeout = Caption(QStringLiteral("Таймаут блокировки COM порта, c:"), udTimeout, "lblTimeout");
    auto* comPort = Named(new QLabel(QStringLiteral("COM порт")), "lblComPort");
    auto* separator = Named(new QFrame, "bvlComPort");
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    chbAutoUnlock = Named(new QCheckBox(QStringLiteral("Разблокировать порт при таймауте")), "chbAutoUnlock");
    chbAutoCancel = Named(new QCheckBox(QStringLiteral("Отменить чек при таймауте")), "chbAutoCancel");

    auto* port = new QHBoxLayout;
    port->addWidget(lblTCPPort);
    port->addWidget(edtTCPPort);
    port->addStretch();
    auto* comHeader = new QHBoxLayout;
    comHeader->addWidget(comPort);
    comHeader->addWidget(separator, 1);
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(lblTimeout);
    timeout->addWidget(udTimeout);
    timeout->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(connection);
    layout->addWidget(chbTCPEnabled);
    layout->addLayout(port);
    layout->addWidget(lblTCPHint);
    layout->addSpacing(8);
    layout->addLayout(comHeader);
    layout->addLayout(timeout);
    layout->addWidget(chbAutoUnlock);
    layout->addWidget(chbAutoCancel);
    layout->addStretch();

    connect(chbTCPEnabled, &QCheckBox::toggled, this, [this] {
        Modified();
        UpdateTCPControls();
    });
    connect(edtTCPPort, &QLineEdit::textEdited, this, [this] {
        Modified();
        UpdateTCPControls();
    });
    connect(edtTimeout, &QLineEdit::textEdited, this, &TfmMain::Modified);
    connect(udTimeout, &QSpinBox::valueChanged, this, &TfmMain::Modified);
    connect(chbAutoUnlock, &QCheckBox::toggled, this, &TfmMain::Modified);
    connect(chbAutoCancel, &QCheckBox::toggled, this, &TfmMain::Modified);
    // The cancel option makes sense only with auto-unlock, so it is enabled only while auto-unlock
    // is checked.
    connect(chbAutoUnlock, &QCheckBox::toggled, chbAutoCancel, &QCheckBox::setEnabled);
    return tab;
}

QWidget* TfmMain::CreatePortsTab()
{
    auto* tab = Named(new QWidget, "tsPorts");
    lvPorts = ReportList({QStringLiteral("Порт"), QStringLiteral("Состояние"), QStringLiteral("Компьютер"),
                             QStringLiteral("PID"), QStringLiteral("Приложение")},
        "lvPorts", QStringLiteral("Порты"));
    btnUnlockPort = Named(new QPushButton(QStringLiteral("Разблокировать порт")), "btnUnlockPort");
    btnUnlockPort->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUnlockPort);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(lvPorts);
    layout->addLayout(buttons);
    connect(lvPorts, &QTreeWidget::currentItemChanged, this, &TfmMain::UpdateUnlockButton);
    connect(btnUnlockPort, &QPushButton::clicked, this, &TfmMain::UnlockSelectedPort);
    return tab;
}

QWidget* TfmMain::CreateClientsTab()
{
    auto* tab = Named(new QWidget, "tsClients");
    lvClients = ReportList(
        {QStringLiteral("№"), QStringLiteral("Компьютер"), QStringLiteral("PID"), QStringLiteral("Приложение")},
        "lvClients", QStringLiteral("Клиенты"));
    edtClientCount = Named(new QLineEdit, "edtClientCount");
    edtClientCount->setReadOnly(true);
    auto* count = new QHBoxLayout;
    count->addWidget(Caption(QStringLiteral("Количество клиентов:"), edtClientCount, "lblClientCount"));
    count->addWidget(edtClientCount);
    count->addStretch();
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(lvClients);
    layout->addLayout(count);
    return tab;
}

void TfmMain::CreateTrayIcon()
{
    TrayMenu = Named(new QMenu(this), "TrayMenu");
    miClose = Named(TrayMenu->addAction(QStringLiteral("&Закрыть")), "miClose");
    TrayMenu->addSeparator();
    miProperties = Named(TrayMenu->addAction(QStringLiteral("&Свойства")), "miProperties");
    QFont bold = miProperties->font();
    bold.setBold(true);
    miProperties->setFont(bold);
    miAbout = Named(TrayMenu->addAction(QStringLiteral("О программе...")), "miAbout");
    connect(miClose, &QAction::triggered, this, &TfmMain::close);
    connect(miProperties, &QAction::triggered, this, &TfmMain::ShowWindow);
    connect(miAbout, &QAction::triggered, this, &TfmMain::ShowAbout);
    // The icon object exists even without a tray, so TrayIcon() always has one to read.
    FTrayIcon = new QSystemTrayIcon(windowIcon());
    // Without a tray, FTrayShown stays false: the constructor shows the window, and Cancel and
    // minimising do not hide it.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    FTrayShown = true;
    FTrayIcon->setToolTip(QStringLiteral("Hubrik"));
    FTrayIcon->setContextMenu(TrayMenu);
    connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single or double click opens the window; other activations, such as the context menu,
        // do not.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            ShowWindow();
    });
    FTrayIcon->show();
}

bool TfmMain::TrayShown() const { return FTrayShown; }

QIcon TfmMain::TrayIcon() const { return FTrayIcon->icon(); }

bool TfmMain::Apply(bool save)
{
    const server::TServerParams before = server::GetServerParams();
    server::TServerParams params = before;
    bool saved = true;
    try {
        // A port text that is not a number stops here, before any setting changes.
        params.TCPPort = StrToInt(edtTCPPort->text());
    } catch (const std::exception& e) {
        platform::ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }
    params.TCPEnabled = chbTCPEnabled->isChecked();
    // For example, 30 seconds is stored as 30000.
    params.CloseTimeout = udTimeout->value() * 1000;
    params.AutoPortClose = chbAutoUnlock->isChecked();
    params.AutoRecCancel = chbAutoCancel->isChecked();
    // The shared settings change before Update, so they are already current when the transport
    // moves.
    server::SetServerParams(params);
    try {
        FServer->SetPort(params.TCPPort);
        FServer->SetEnabled(params.TCPEnabled);
        if (FServer->Update()) {
            // A save that failed leaves the settings to apply again: the next start would not
            // have them.
            if (save && !params.SaveToRegistry()) {
                platform::ShowError(this, QString::fromUtf8(SettingsNotSaved(server::ServerParamsKey).what()));
                saved = false;
            } else {
                btnApply->setEnabled(false);
            }
        } else {
            // The user kept the connected clients, so the old settings and the transport's old
            // values return. The Apply button stays enabled.
            server::SetServerParams(before);
            FServer->SetPort(before.TCPPort);
            FServer->SetEnabled(before.TCPEnabled);
        }
        FPortsLink.Ports().UpdateTimers();
    } catch (const std::exception& e) {
        // The box shows the transport as it is: off only once the listener accepts nobody.
        server::TServerParams off = server::GetServerParams();
        // The box is unchecked only when the listener is really down, for example after a bind
        // failure, and stays checked while it still listens.
        off.TCPEnabled = FServer->Listening();
        server::SetServerParams(off);
        FServer->SetEnabled(off.TCPEnabled);
        {
            // Blocked so that correcting the box does not mark the settings as modified.
            const QSignalBlocker blocker(chbTCPEnabled);
            chbTCPEnabled->setChecked(off.TCPEnabled);
        }
        UpdateTCPControls();
        platform::ShowError(this, QString::fromUtf8(e.what()));
    }
    // False when the port text is not a number or saving failed; in both cases OK leaves the
    // window open.
    return saved;
}

void TfmMain::ShowSettings(bool keepApplyState)
{
    // Read before the controls are set, so the state can be restored afterwards.
    const bool applyEnabled = btnApply->isEnabled();
    const server::TServerParams params = server::GetServerParams();
    {
        // Settings shown are not settings changed: only the user's changes enable "Применить".
        const QSignalBlocker timeout(udTimeout), tcp(chbTCPEnabled), unlock(chbAutoUnlock), cancel(chbAutoCancel);
        udTimeout->setValue(params.CloseTimeout / 1000);
        chbTCPEnabled->setChecked(params.TCPEnabled);
        chbAutoUnlock->setChecked(params.AutoPortClose);
        chbAutoCancel->setChecked(params.AutoRecCancel);
    }
    // setText does not emit textEdited, so this line needs no blocker.
    edtTCPPort->setText(QString::number(params.TCPPort));
    // Set by hand because the blocked toggled signal did not reach the connection that normally
    // enables it.
    chbAutoCancel->setEnabled(params.AutoPortClose);
    UpdateTCPControls();
    if (keepApplyState)
        btnApply->setEnabled(applyEnabled);
}

void TfmMain::UpdateTCPControls()
{
    const bool on = chbTCPEnabled->isChecked();
    edtTCPPort->setEnabled(on);
    lblTCPPort->setEnabled(on);
    QPalette palette = edtTCPPort->palette();
    // A disabled port box takes the button colour, so it looks inactive.
    palette.setColor(QPalette::Base, QGuiApplication::palette().color(on ? QPalette::Base : QPalette::Button));
    edtTCPPort->setPalette(palette);
    // Why no client can connect, said where the setting is made.
    bool isNumber = false;
    // A text that is not a number gives no hint; Apply reports it instead.
    const int port = edtTCPPort->text().trimmed().toInt(&isNumber);
    if (!on)
        lblTCPHint->setText(GetRes("TCP выключен: клиенты других компьютеров не подключатся."));
    else if (isNumber && !platform::MayListenOn(port))
        lblTCPHint->setText(GetRes("Порт ниже %1 может открыть только администратор: выберите порт от %1.")
                                .arg(platform::FirstUnprivilegedPort()));
    else
        lblTCPHint->clear();
    // Hidden when empty, so the layout leaves no blank line.
    lblTCPHint->setVisible(!lblTCPHint->text().isEmpty());
}

void TfmMain::Modified() { btnApply->setEnabled(true); }

void TfmMain::ShowWindow()
{
    // Passing true keeps the Apply state while the controls show the current settings.
    ShowSettings(true);
    show();
    // showNormal restores a window that minimising hid; raise and activateWindow bring it to the
    // front.
    showNormal();
    raise();
    activateWindow();
}

void TfmMain::HideWindow()
{
    if (TrayShown())
        hide();
}

void TfmMain::changeEvent(QEvent* event)
{
    TBaseForm::changeEvent(event);
    // The hide is deferred until the state change has been handled.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && TrayShown())
        QTimer::singleShot(0, this, &TfmMain::hide);
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the window ends the program, with or without a tray icon.
    QCoreApplication::quit();
}

void TfmMain::SetPortRow(QTreeWidgetItem* row, const server::TPrinterPort& port)
{
    const server::TLockerRec locker = port.Locker();
    const bool locked = port.Locked();
    row->setText(0, QStringLiteral("COM %1").arg(port.PortNumber()));
    row->setData(0, IDRole, port.ID());
    row->setText(1, GetRes(locked ? "занят" : "свободен"));
    // Holder details are shown only while the port is locked; otherwise the columns are empty.
    row->setText(2, locked ? locker.CompName : QString());
    row->setText(3, locked ? QString::number(locker.AppPID) : QString());
    row->setText(4, locked ? locker.AppName : QString());
}

QTreeWidgetItem* TfmMain::RowByID(QTreeWidget* list, int id) const
{
    // A linear search by the ID in column 0; null when no row has it.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, IDRole).toInt() == id)
            return list->topLevelItem(i);
    return nullptr;
}

void TfmMain::FillPorts()
{
    server::TPrinterPorts& ports = FPortsLink.Ports();
    // The lock keeps the port list from changing while the rows are built.
    std::lock_guard guard(ports.ListLock());
    lvPorts->clear();
    for (int i = 0; i < ports.Count(); ++i)
        SetPortRow(new QTreeWidgetItem(lvPorts), *ports.Items(i));
    // The first row is selected, so the unlock button reflects a port straight away.
    if (QTreeWidgetItem* first = lvPorts->topLevelItem(0)) {
        lvPorts->scrollToItem(first);
        lvPorts->setCurrentItem(first);
    }
}

void TfmMain::FillClients()
{
    server::TClients& clients = FClientsLink.Clients();
    std::lock_guard guard(clients.ListLock());
    lvClients->clear();
    for (int i = 0; i < clients.Count(); ++i)
        ClientChanged(clients.Items(i)->ID(), server::ctInsert);
    if (QTreeWidgetItem* first = lvClients->topLevelItem(0)) {
        lvClients->scrollToItem(first);
        lvClients->setCurrentItem(first);
    }
    edtClientCount->setText(QString::number(clients.Count()));
}

void TfmMain::PortChanged(int id, TChangeType change)
{
    server::TPrinterPorts& ports = FPortsLink.Ports();
    std::lock_guard guard(ports.ListLock());
    QTreeWidgetItem* row = RowByID(lvPorts, id);
    if (change == server::ctRemove) {
        // Deleting a null row does nothing, so a removal of an unshown port is harmless.
        delete row;
    } else if (server::TPrinterPortPtr port = ports.ItemByID(id)) {
        // Only an insert adds a row; another change updates an existing row. A port already gone
        // from the list when the queued call runs changes nothing.
        if (!row && change == server::ctInsert)
            row = new QTreeWidgetItem(lvPorts);
        if (row)
            SetPortRow(row, *port);
    }
    UpdateUnlockButton();
}

void TfmMain::ClientChanged(int id, TChangeType change)
{
    server::TClients& clients = FClientsLink.Clients();
    std::lock_guard guard(clients.ListLock());
    QTreeWidgetItem* row = RowByID(lvClients, id);
    if (change == server::ctRemove) {
        delete row;
    } else if (server::THubrik* client = clients.ItemByID(id); client && change == server::ctInsert) {
        if (!row)
            row = new QTreeWidgetItem(lvClients);
        // The number shown is the client's position at the time of the insert, counted from 1.
        row->setText(0, QString::number(client->Index() + 1));
        row->setData(0, IDRole, id);
        row->setText(1, client->CompName());
        row->setText(2, QString::number(client->AppPID()));
        row->setText(3, client->AppName());
    }
    // The count is refreshed for every change, removals included.
    edtClientCount->setText(QString::number(clients.Count()));
}

void TfmMain::UpdateUnlockButton()
{
    bool locked = false;
    if (QTreeWidgetItem* row = lvPorts->currentItem()) {
        server::TPrinterPorts& ports = FPortsLink.Ports();
        std::lock_guard guard(ports.ListLock());
        // The button is enabled only when the selected row's port is still in the list and locked.
        if (server::TPrinterPortPtr port = ports.ItemByID(row->data(0, IDRole).toInt()))
            locked = port->Locked();
    }
    btnUnlockPort->setEnabled(locked);
}

void TfmMain::UnlockSelectedPort()
{
    QTreeWidgetItem* row = lvPorts->currentItem();
    if (!row)
        return;
    // The unlock waits for a command in progress on that port; the list is not held meanwhile.
    server::TPrinterPortPtr port;
    {
        server::TPrinterPorts& ports = FPortsLink.Ports();
        std::lock_guard guard(ports.ListLock());
        port = ports.ItemByID(row->data(0, IDRole).toInt());
    }
    if (port)
        port->UnlockPort(0);
}

void TfmMain::ShowAbout()
{
    ShowAboutBox(this, platform::ApplicationTitle(), {QStringLiteral("Версия: ") + VersionText()});
}

} // namespace hubrik
