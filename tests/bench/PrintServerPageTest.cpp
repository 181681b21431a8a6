/*
 * Tests the print server page against a real server process started on a free loopback port, which
 * serves a simulated device mapped to COM7. TOtherClient opens its own DataBlockClient object on
 * the same server so that port locks held by the page's driver can be seen contending with another
 * client. StartServer has to run before the page connects. TearDown first tears down the page
 * fixture, then stops the server if it is still running.
 */
#include "bench/pages/device/fmuPrintServer.h"
#include "common/DataBlockClient.h"
#include "tests/bench/PageFixture.h"
#include "tests/bench/WaitUntil.h"
#include "tests/fixtures/DeviceSimulator.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/Result.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QUuid>
#include <memory>

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TConnectionMembers>(); }
} // namespace

using namespace bench;
using datablock::DataBlockClient;

namespace {

// COM7 serves both as the simulator's mapping and, as index Com − 1, as the combo box entry,
// because the list starts at COM1.
const int Com = 7;
// Class id passed to Create for the second client's object.
const QUuid HubrikClass{QStringLiteral("{e4c4a655-b045-4eec-b557-8dc4b5b194cd}")};
enum { LockPortId = 4, UnlockPortId = 6, ConnectId = 15 };

// Listening on port 0 lets the system pick an unused port. The probe closes on return, so the
// number can be handed to the server.
int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Another program's client of the same server.
class TOtherClient {
public:
    // The handle from Create is kept for every later Invoke. The object is connected at
    // construction, so LockPort can be called at once.
    explicit TOtherClient(int port) : FClient(port)
    {
        FHandle = FClient.Create(HubrikClass).Handle;
        FClient.Invoke(FHandle, ConnectId, DataBlockClient::Method, {2, "other", "PC-2"});
    }
    // Returns the method's value; 0 means the lock was granted, as the test relies on.
    int LockPort() { return FClient.Invoke(FHandle, LockPortId, DataBlockClient::Method, {Com}).Value.toInt(); }
    int UnlockPort() { return FClient.Invoke(FHandle, UnlockPortId, DataBlockClient::Method).Value.toInt(); }

private:
    DataBlockClient FClient;
    quint32 FHandle = 0;
};

} // namespace

class PrintServerPage : public PageFixture<TfmPrintServer> {
protected:
    void TearDown() override
    {
        PageFixture::TearDown();
        // The server is stopped only if it was started, with up to 10 s to exit.
        if (hubrik.state() != QProcess::NotRunning) {
            hubrik.terminate();
            hubrik.waitForFinished(10000);
        }
    }

    // The server on a free loopback port, serving the simulated device behind COM7.
    int StartServer()
    {
        device.MapTo(Com);
        const int port = FreePort();
        // The server binary is expected next to the test executable and receives the port in its
        // argument.
        hubrik.start(QCoreApplication::applicationDirPath() + "/hubrik", {QStringLiteral("/t%1").arg(port)});
        EXPECT_TRUE(hubrik.waitForStarted(10000));
        // Waiting until a client can connect keeps the page's connect from racing the server's
        // startup.
        EXPECT_TRUE(WaitUntil([port] { return DataBlockClient(port).Connected(); }));
        return port;
    }

    int Result() { return Driver().ResultCode; }
    QLineEdit* ComputerName() const { return Find("edtComputerName"); }
    QComboBox* Ports() const { return Find<QComboBox>("cbCOMNumber"); }

    fixtures::DeviceSimulator device;
    QProcess hubrik;
};

TEST_F(PrintServerPage, TwoClientsShareAPortThroughTheServer)
{
    const int port = StartServer();
    ComputerName()->setText(QStringLiteral("127.0.0.1:%1").arg(port));
    Press("btnServerConnect");
    ASSERT_EQ(Result(), 0);
    EXPECT_TRUE(Driver().ServerConnected);
    EXPECT_FALSE(QString(Driver().ServerVersion).isEmpty());

    Ports()->setCurrentIndex(Com - 1);
    Press("btnLockPort");
    EXPECT_EQ(Result(), 0);
    EXPECT_TRUE(Driver().PortLocked);
    TOtherClient other(port);
    // The second client is refused while the page's driver holds COM7.
    EXPECT_NE(other.LockPort(), 0) << "the port is held by the page's driver";

    // The raw exchange travels to the device through the server while the page holds the port.
    Driver().Timeout = 2000;
    QByteArray answer;
    // The simulator answers the raw command with the same bytes, and the command it logged shows
    // the exchange went through the server.
    EXPECT_EQ(Driver().SendCommand(QByteArray::fromHex("2100ab"), answer), 0);
    EXPECT_EQ(answer, QByteArray::fromHex("2100ab"));
    EXPECT_EQ(device.Commands(), QList<QByteArray>{QByteArray::fromHex("2100ab")});

    Press("btnUnlockPort");
    EXPECT_EQ(Result(), 0);
    EXPECT_FALSE(Driver().PortLocked);
    EXPECT_EQ(other.LockPort(), 0);
    Press("btnLockPort");
    // After unlocking, the other client took the port, so the page's lock is refused with -2.
    EXPECT_EQ(Result(), -2) << "refused while the other client holds it";

    struct TCase {
        const char* Button;
    } cases[] = {{"btnAdminUnlockPort"}, {"btnAdminUnlockPorts"}};
    // Each admin button must free the other client's lock. The page then locks and unlocks, and
    // the other client locks again, so the next case starts from the same state.
    for (const TCase& c : cases) {
        Press(c.Button);
        EXPECT_EQ(Result(), 0) << c.Button;
        Press("btnLockPort");
        EXPECT_EQ(Result(), 0) << "the administrator freed the other's lock: " << c.Button;
        Press("btnUnlockPort");
        EXPECT_EQ(other.LockPort(), 0) << c.Button;
    }

    Press("btnServerDisconnect");
    EXPECT_EQ(Result(), 0);
    EXPECT_FALSE(Driver().ServerConnected);
    // After the page disconnects, the other client can still release its own lock.
    EXPECT_EQ(other.UnlockPort(), 0);
}

// With nothing listening on the port, connect and the admin unlock both fail with -1.
TEST_F(PrintServerPage, AServerThatIsNotThereIsNoConnection)
{
    ComputerName()->setText(QStringLiteral("127.0.0.1:%1").arg(FreePort()));
    Press("btnServerConnect");
    EXPECT_EQ(Result(), -1);
    EXPECT_FALSE(Driver().ServerConnected);
    Press("btnAdminUnlockPorts");
    EXPECT_EQ(Result(), -1);
}

// FormShow leaves the typed name while no driver exists. Once the driver's COM number and computer
// name are set, it copies them in and lists 256 ports.
TEST_F(PrintServerPage, ShowingThePageReadsTheDriverOnlyWhenItExists)
{
    ComputerName()->setText(QStringLiteral("typed"));
    page->FormShow();
    EXPECT_FALSE(driver::DriverExists());
    EXPECT_EQ(ComputerName()->text(), QStringLiteral("typed"));

    Driver().ComNumber = 5;
    Driver().ComputerName = QStringLiteral("kassa-pc");
    page->FormShow();
    EXPECT_EQ(Ports()->currentText(), QStringLiteral("COM5"));
    EXPECT_EQ(ComputerName()->text(), QStringLiteral("kassa-pc"));
    EXPECT_EQ(Ports()->count(), 256);
}

// After delete and create, the computer name is the new object's default, localhost, not the
// earlier value.
TEST_F(PrintServerPage, ADeletedDriverComesBackNewAndAFailedCreationIsShown)
{
    Driver().ComputerName = QStringLiteral("kassa-pc");
    Press("btnDeleteDriver");
    EXPECT_FALSE(driver::DriverExists());
    Press("btnCreateDriver");
    EXPECT_TRUE(driver::DriverExists());
    EXPECT_EQ(QString(Driver().ComputerName), QStringLiteral("localhost")) << "a new object, not the freed one";

    Press("btnDeleteDriver");
    // The creation failure text is shown in the page's message. It is cleared at the end so later
    // tests can create the driver.
    Emulator().FailCreation(QStringLiteral("нет класса"));
    Press("btnCreateDriver");
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Ошибка создания объекта драйвера: нет класса"});
    EXPECT_FALSE(driver::DriverExists());
    Emulator().ClearCreationFailure();
}

// The text dialog's prompt is checked, and its answer replaces the name field.
TEST_F(PrintServerPage, TheComputerDialogReplacesTheName)
{
    ComputerName()->setText(QStringLiteral("old"));
    dialogs.AnswerText(QStringLiteral("server-pc"));
    Press("btnComputerName");
    EXPECT_EQ(dialogs.Last().Text, QStringLiteral("Укажите имя компьютера"));
    EXPECT_EQ(ComputerName()->text(), QStringLiteral("server-pc"));
}
