#pragma once
// The server's window behind its notification-area icon: the settings on three tabs, the shared
// ports with their lock owners, and the connected clients. The port and client lists tell it of
// their changes by queued calls, which it applies on its own thread under the list's lock.
#include "common/forms/BaseForm.h"
#include "server/PrinterPort.h"
#include "server/TCPServer.h"
#include "server/oleMain.h"
#include <QIcon>
#include <QSpinBox>
#include <QStringList>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace hubrik {

// The up-down control with the edit it drives, reachable by its own name.
class TUpDown : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    QLineEdit* Edit() const { return lineEdit(); }
};

class TfmMain : public TBaseForm {
    Q_OBJECT
public:
    // arguments: the command line without the program name; settings come from it when it
    // holds anything, else from the settings store.
    explicit TfmMain(const QStringList& arguments, QWidget* owner = nullptr);
    ~TfmMain() override;

    QTabWidget* PageControl;
    QWidget* tsCommon;
    QCheckBox* chbTCPEnabled;
    QLabel* lblTCPPort;
    QLineEdit* edtTCPPort;
    QLabel* lblTCPHint;
    QLabel* lblTimeout;
    QLineEdit* edtTimeout;
    TUpDown* udTimeout;
    QCheckBox* chbAutoUnlock;
    QCheckBox* chbAutoCancel;
    QWidget* tsPorts;
    QTreeWidget* lvPorts;
    QPushButton* btnUnlockPort;
    QWidget* tsClients;
    QTreeWidget* lvClients;
    QLineEdit* edtClientCount;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnApply;
    QMenu* TrayMenu;
    QAction* miClose;
    QAction* miProperties;
    QAction* miAbout;

    server::TTCPServer& Server() const { return *FServer; }
    // Whether the icon is in the notification area; without one the window stays shown.
    bool TrayShown() const;
    // The icon it shows there, or would show where the desktop has a notification area.
    QIcon TrayIcon() const;

    // The icon's click and "&Свойства".
    void ShowWindow();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* CreateCommonTab();
    QWidget* CreatePortsTab();
    QWidget* CreateClientsTab();
    void CreateTrayIcon();

    // save: false at start-up, since settings from the command line never reach the store.
    // False when the port is no number or the settings could not be saved: the user has to
    // correct it, or has been told, and OK leaves the window shown. A refusal or a failure of
    // the transport has been handled when it returns.
    bool Apply(bool save);
    void ShowSettings(bool keepApplyState);
    void UpdateTCPControls();
    void Modified();
    void HideWindow();

    void FillPorts();
    void FillClients();
    void SetPortRow(QTreeWidgetItem* row, const server::TPrinterPort& port);
    void PortChanged(int id, server::TChangeType change);
    void ClientChanged(int id, server::TChangeType change);
    QTreeWidgetItem* RowByID(QTreeWidget* list, int id) const;
    void UpdateUnlockButton();
    void UnlockSelectedPort();
    void ShowAbout();

    std::unique_ptr<server::TTCPServer> FServer;
    QSystemTrayIcon* FTrayIcon = nullptr;
    bool FTrayShown = false;
    server::TPrinterPortsLink FPortsLink;
    server::TClientsLink FClientsLink;
};

// The version as the caption and the about box show it: "1.0.0.0 (64-bit)".
QString VersionText();

} // namespace hubrik
