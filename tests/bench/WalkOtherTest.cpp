// The pages of the group "Прочее" used in the main window as an engineer does: every button
// pressed in turn, the read-outs read back, and the print server page over a real server with
// the virtual device program behind a pseudo-terminal, also along the README's road.
#include "bench/fmuMain.h"
#include "bench/frame/fmuTabbedPage.h"
#include "common/LangUtils.h"
#include "tests/bench/BenchFixture.h"
#include "tests/bench/PageWalk.h"
#include "tests/bench/WaitUntil.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers>(); }
} // namespace

using namespace bench;
using namespace benchtest;

namespace {

// Buttons a walk leaves alone: they would leave the device unusable for the rest of it.
const QStringList Unpressed = {"btnSetDFU", "btnFormatSD", "btnDeleteDriver"};

class TWindow {
public:
    TWindow()
    {
        window.show();
        QCoreApplication::processEvents();
        ShowGroup(GetRes("Прочее"));
    }
    void ShowGroup(const QString& caption)
    {
        auto* list = window.findChild<QListWidget*>(QStringLiteral("ListBox"));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().endsWith(caption))
                list->setCurrentRow(i);
        QCoreApplication::processEvents();
    }
    // The page of that class in the group of that caption.
    QWidget* Show(const QString& group, const char* pageClass)
    {
        ShowGroup(group);
        return Show(pageClass);
    }
    QWidget* Show(const char* pageClass)
    {
        TPageControl* tabs = window.Page()->PageControl();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            if (QString::fromLatin1(window.Page()->ActivePage()->metaObject()->className()) == QLatin1String(pageClass))
                return window.Page()->ActivePage();
        }
        ADD_FAILURE() << pageClass;
        return nullptr;
    }
    QString Press(QWidget* page, const char* button)
    {
        Result()->clear();
        page->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
        QCoreApplication::processEvents();
        return Result()->text();
    }
    QLineEdit* Result() const { return window.findChild<QWidget*>("pnlInfo")->findChild<QLineEdit*>("edtResult"); }

    TfmMain window;
};

// The read-only fields a page fills, each whose text does not fit its width.
QStringList CutReadOuts(QWidget* page)
{
    QStringList cut;
    for (auto* edit : page->findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly() || !edit->isVisible() || edit->text().isEmpty())
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        const QRect inside = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        if (edit->fontMetrics().horizontalAdvance(edit->text()) + 4 > inside.width())
            cut << WidgetPath(page, edit) + QStringLiteral(": ") + edit->text();
    }
    return cut;
}

void PressEveryButtonAndReadTheFields()
{
    SetLanguage(LanguageOfThisRun());
    TWindow w;
    for (const char* pageClass : {"bench::TfmExtendedService", "bench::TfmLogicDevice", "bench::TfmFindDevice",
             "bench::TfmPresenter", "bench::TfmIBMPrinter", "bench::TfmCommand", "bench::TfmBrondel"}) {
        QWidget* page = w.Show(pageClass);
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && !Unpressed.contains(button->objectName()))
                button->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(CutReadOuts(page), QStringList()) << pageClass;
    }
}

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class WalkOther : public BenchTest {};

// The server and the device program run as the engineer starts them; the device keeps a store of
// its own.
class WalkOtherServed : public BenchTest {
protected:
    static constexpr int Com = 1; // where the device program's store keeps its serial device

    void TearDown() override
    {
        for (QProcess* program : {&hubrik, &device})
            if (program->state() != QProcess::NotRunning) {
                program->terminate();
                program->waitForFinished(10000);
            }
        BenchTest::TearDown();
    }
    int Start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), deviceData.path());
        device.setProcessEnvironment(environment);
        device.setProcessChannelMode(QProcess::MergedChannels);
        device.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lumeqdev"), {QString::number(Com)});
        EXPECT_TRUE(device.waitForStarted(10000));
        EXPECT_TRUE(device.waitForReadyRead(10000)) << "it says when it serves";
        const int port = FreePort();
        hubrik.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/hubrik"), {QStringLiteral("/t%1").arg(port)});
        EXPECT_TRUE(hubrik.waitForStarted(10000));
        EXPECT_TRUE(WaitUntil([port] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(200);
        }));
        return port;
    }

    QTemporaryDir deviceData;
    QProcess device;
    QProcess hubrik;
};

TEST_F(WalkOtherServed, ThePrintServerPageWorksTheDeviceThroughTheServer)
{
    const QString ok = QStringLiteral("(0) Ошибок нет");
    const int port = Start();
    TWindow w;
    QWidget* server = w.Show("bench::TfmPrintServer");
    server->findChild<QLineEdit*>("edtComputerName")->setText(QStringLiteral("127.0.0.1:%1").arg(port));
    server->findChild<QComboBox*>("cbCOMNumber")->setCurrentIndex(Com - 1);
    ASSERT_EQ(w.Press(server, "btnServerConnect"), ok);
    ASSERT_EQ(w.Press(server, "btnLockPort"), ok);
    Driver().Timeout = 2000;

    // A beep with the operator's password: the device checks it, and answers code and result.
    QWidget* command = w.Show("bench::TfmCommand");
    command->findChild<QLineEdit*>("edtTxData")->setText(QStringLiteral("13 1E 00 00 00"));
    EXPECT_EQ(w.Press(command, "btnSend"), ok);
    EXPECT_TRUE(command->findChild<QLineEdit*>("edtRxData")->text().startsWith(QStringLiteral("13 00")))
        << command->findChild<QLineEdit*>("edtRxData")->text().toStdString();
    // Typed bytes answer as on the built-in device, and the result panel shows them as typed.
    // An own command the device refuses beyond an error byte's range answers that byte, read back
    // as the device's own result, as on the built-in device.
    const struct {
        const char* sent;
        const char* answer;
        QString result;
    } typed[] = {
        {"FC", "FC 00", ok},
        {"10 1E 00 00 00", "10 00", ok},
        {"FE EB 00 00 00 00", "FE 00 20 31 2E 33 2E 30 35 20", ok},
        {"EA 5E 0D 1E 00 00 00", "EA E1", QStringLiteral("(-31) Платеж не найден")},
    };
    for (const auto& t : typed) {
        command->findChild<QLineEdit*>("edtTxData")->setText(QString::fromLatin1(t.sent));
        EXPECT_EQ(w.Press(command, "btnSend"), t.result) << t.sent;
        EXPECT_EQ(command->findChild<QLineEdit*>("edtRxData")->text(), QString::fromLatin1(t.answer)) << t.sent;
        EXPECT_EQ(w.window.findChild<QLineEdit*>("edtInput")->text(), QString::fromLatin1(t.sent));
        EXPECT_EQ(w.window.findChild<QLineEdit*>("edtOutput")->text(), QString::fromLatin1(t.answer));
    }
    QWidget* presenter = w.Show("bench::TfmPresenter");
    EXPECT_EQ(w.Press(presenter, "btnGetECRStatus"), ok);
    EXPECT_EQ(presenter->findChild<QPlainTextEdit*>()->toPlainText().count('\n'), 1);

    server = w.Show("bench::TfmPrintServer");
    for (const char* button : {"btnUnlockPort", "btnLockPort", "btnAdminUnlockPort", "btnAdminUnlockPorts"})
        EXPECT_EQ(w.Press(server, button), ok) << button;

    // Without the device the same command fails, and the page says so.
    device.terminate();
    device.waitForFinished(10000);
    // Nothing answers now: a short wait for each read fails as surely as a long one.
    Driver().Timeout = 100;
    ASSERT_EQ(w.Press(server, "btnLockPort"), ok);
    command = w.Show("bench::TfmCommand");
    EXPECT_NE(w.Press(command, "btnSend"), ok);
    server = w.Show("bench::TfmPrintServer");
    EXPECT_EQ(w.Press(server, "btnUnlockPort"), ok);
    EXPECT_EQ(w.Press(server, "btnServerDisconnect"), ok);
}

// The buttons of what the virtual KKT does by commands of its own, pressed on the built-in device
// and then through the server on the device program: the result panel reads alike.
TEST_F(WalkOtherServed, ThePagesButtonsAnswerThroughTheServerAsOnTheBuiltInDevice)
{
    const struct {
        const char* Group;
        const char* Page;
        const char* Button;
    } buttons[] = {
        {"Параметры устройства", "bench::TfmWares", "btnReadWare"},
        {"Параметры устройства", "bench::TfmWares", "btnGetWareBaseCashRegs"},
        {"Сервис", "bench::TfmCashDrawer", "btnOpenDrawer"},
        {"Сервис", "bench::TfmTaxOfficer", "btnGetFiscalizationParameters"},
        {"Сервис", "bench::TfmTaxOfficer", "btnGetRangeDatesAndSessions"},
        {"Сервис", "bench::TfmTaxOfficer2", "btnReadEKLZActivizationParams"},
        {"Сервис", "bench::TfmReadDump", "btnDampRequest"},
        {"БД чеков", "bench::TfmDB", "btnFindDocument"},
        {"Прочее", "bench::TfmPresenter", "btnOutputReceipt0"},
        {"Прочее", "bench::TfmPresenter", "btnOpenScreen"},
        {"Прочее", "bench::TfmPresenter", "btnCloseScreen"},
        {"Прочее", "bench::TfmIBMPrinter", "btnGetIBMStatus"},
        {"Прочее", "bench::TfmIBMPrinter", "btnGetShortIBMStatus"},
        {"Olvaro", "bench::TfmOlvaro", "btnCheckStatus"},
    };
    TWindow w;
    const auto pressAll = [&] {
        QStringList results;
        for (const auto& b : buttons)
            results << w.Press(w.Show(GetRes(b.Group), b.Page), b.Button);
        return results;
    };
    const QStringList local = pressAll();

    const int port = Start();
    QWidget* server = w.Show(GetRes("Прочее"), "bench::TfmPrintServer");
    server->findChild<QLineEdit*>("edtComputerName")->setText(QStringLiteral("127.0.0.1:%1").arg(port));
    server->findChild<QComboBox*>("cbCOMNumber")->setCurrentIndex(Com - 1);
    const QString ok = QStringLiteral("(0) Ошибок нет");
    ASSERT_EQ(w.Press(server, "btnServerConnect"), ok);
    ASSERT_EQ(w.Press(server, "btnLockPort"), ok);
    const QStringList served = pressAll();
    for (qsizetype i = 0; i < served.size(); ++i) {
        EXPECT_FALSE(local[i].isEmpty()) << buttons[i].Button << " reached the device";
        EXPECT_FALSE(served[i].startsWith(QStringLiteral("(-12)"))) << buttons[i].Button;
        EXPECT_EQ(served[i], local[i]) << buttons[i].Button;
    }
    server = w.Show(GetRes("Прочее"), "bench::TfmPrintServer");
    EXPECT_EQ(w.Press(server, "btnUnlockPort"), ok);
    EXPECT_EQ(w.Press(server, "btnServerDisconnect"), ok);
}

TEST_F(WalkOther, EveryReadOutFitsItsFieldInEitherLanguage)
{
    if (!LanguageOfThisRun().isEmpty()) {
        PressEveryButtonAndReadTheFields();
        return;
    }
    for (const QString& lang : {LangRU, LangEN})
        RunTestInLanguage(lang);
}

// The README's "Without hardware" road as it is written: a device added for the pseudo-terminal
// in the bench's own store, the device program serving it, the server in front of it.
class WalkTheReadmeRoad : public BenchTest {
protected:
    static constexpr int Com = 5; // the README's port
    static constexpr int WaitMs = 20000;

    void TearDown() override
    {
        for (QProcess* program : {&hubrik, &device})
            if (program->state() != QProcess::NotRunning) {
                program->terminate();
                program->waitForFinished(WaitMs);
            }
        BenchTest::TearDown();
    }
    static QString Program(const char* name) { return QCoreApplication::applicationDirPath() + "/" + name; }

    QProcess device;
    QProcess hubrik;
};

TEST_F(WalkTheReadmeRoad, WithoutHardwareTheBenchReachesTheServedDeviceThroughTheServer)
{
    const QString ok = QStringLiteral("(0) Ошибок нет");
    TWindow w;

    // 1. "Настройка свойств", "Добавить", "Порт COM:" 5; device 1 stays the bench's own on COM1.
    Emulator().SetDialogHandler([](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("btnAdd"))->click();
        dialog.findChild<QSpinBox*>(QStringLiteral("seComNumber"))->setValue(Com);
        return true;
    });
    w.window.findChild<QAbstractButton*>(QStringLiteral("btnProperties"))->click();
    Emulator().SetDialogHandler([](QDialog&) { return false; });
    QWidget* status = w.Show(GetRes("Состояние"), "bench::TfmDeviceStatus");
    EXPECT_EQ(w.Press(status, "btnShortEcrStatus"), ok) << "the bench's own device still answers";

    // 2. The device program serves COM5 on a pseudo-terminal, from the same store.
    device.setProcessChannelMode(QProcess::MergedChannels);
    device.start(Program("lumeqdev"), {QString::number(Com)});
    ASSERT_TRUE(device.waitForStarted(WaitMs));
    ASSERT_TRUE(device.waitForReadyRead(WaitMs));
    ASSERT_TRUE(device.readAll().startsWith(QByteArrayLiteral("Serving COM5 on /dev/")));

    // 3. The server with its TCP transport on a port a normal user may open.
    const int port = FreePort();
    hubrik.start(Program("hubrik"), {QStringLiteral("/t%1").arg(port)});
    ASSERT_TRUE(hubrik.waitForStarted(WaitMs));
    ASSERT_TRUE(WaitUntil(
        [port] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(200);
        },
        WaitMs));

    // 4. "Сервер печати": the hint for the name in sight, the server as localhost:port.
    QWidget* server = w.Show(GetRes("Прочее"), "bench::TfmPrintServer");
    auto* name = server->findChild<QLineEdit*>(QStringLiteral("edtComputerName"));
    const auto* hint = server->findChild<QLabel*>(QStringLiteral("lblComputerNameHint"));
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("имя или имя:порт (порт по умолчанию 211)"));
    EXPECT_FALSE(name->text().isEmpty()) << "the driver's computer fills the field: the hint is not a placeholder";
    name->setText(QStringLiteral("localhost:%1").arg(port));
    ASSERT_EQ(w.Press(server, "btnServerConnect"), ok);
    Driver().Timeout = 2000;

    // Commands now go to the bench's port on the server, where nothing answers: the result says where.
    status = w.Show(GetRes("Состояние"), "bench::TfmDeviceStatus");
    EXPECT_EQ(w.Press(status, "btnShortEcrStatus"),
        QStringLiteral("(-1) Нет связи: COM1 на сервере localhost:%1").arg(port));

    // "COM порт:" COM5 and "Занять порт": the device answers through the server.
    server = w.Show(GetRes("Прочее"), "bench::TfmPrintServer");
    server->findChild<QComboBox*>(QStringLiteral("cbCOMNumber"))->setCurrentIndex(Com - 1);
    ASSERT_EQ(w.Press(server, "btnLockPort"), ok);
    status = w.Show(GetRes("Состояние"), "bench::TfmDeviceStatus");
    EXPECT_EQ(w.Press(status, "btnShortEcrStatus"), ok);

    server = w.Show(GetRes("Прочее"), "bench::TfmPrintServer");
    EXPECT_EQ(w.Press(server, "btnUnlockPort"), ok);
    EXPECT_EQ(w.Press(server, "btnServerDisconnect"), ok);

    // A server that is not there is named too.
    name->setText(QStringLiteral("localhost:%1").arg(FreePort()));
    EXPECT_TRUE(w.Press(server, "btnServerConnect").startsWith(QStringLiteral("(-1) Нет связи: сервер localhost:")));
}
