// The transport following the settings: starting, moving and stopping the listener, the
// question before connected clients are dropped, a port in use, and the wait for objects.
#include "platform/PrivilegedPorts.h"
#include "platform/Registry.h"
#include "server/TCPServer.h"
#include "server/oleMain.h"
#include "server/untDcom.h"
#include "common/DataBlockClient.h"
#include "tests/server/ServerTestSupport.h"
#include <QTcpServer>
#include <cerrno>

using datablock::DataBlockClient;
using namespace server;
using namespace servertest;

namespace {

// The server's question callback records each text and returns answer; server is declared last, so
// it is destroyed before the factory and the fields its callback reads.
class TCPServerTest : public ServerTest {
protected:
    TCPServerTest()
        : server([this](const QString& text) {
              questions.append(text);
              return answer;
          })
    {}

    // Clients that closed their end are gone on the server's side too.
    void AwaitNoConnections()
    {
        ASSERT_TRUE(WaitUntil([&] { return server.ActiveConnections() == 0; }, 5000));
    }

    // Returns what Update returns, which is false when the question about dropping clients was
    // answered no.
    bool Update(int port, bool enabled)
    {
        server.SetPort(port);
        server.SetEnabled(enabled);
        return server.Update();
    }

    TDcomFactory factory;
    QStringList questions;
    bool answer = false;
    TTCPServer server;
};

TEST_F(TCPServerTest, FollowsPortAndState)
{
    const int port = FreePort();
    EXPECT_TRUE(Update(port, false));
    EXPECT_FALSE(server.Listening());
    // A disabled server accepts no connection on its port.
    EXPECT_FALSE(DataBlockClient(port).Connected());

    EXPECT_TRUE(Update(port, true));
    ASSERT_TRUE(server.Listening());
    EXPECT_EQ(DataBlockClient(port).Ping().Status, 0);

    const int other = FreePort();
    // The clients from the last check may still be counted on the server's side, and connected
    // clients would bring up the question.
    AwaitNoConnections();
    EXPECT_TRUE(Update(other, true));
    EXPECT_EQ(DataBlockClient(other).Ping().Status, 0);
    EXPECT_FALSE(DataBlockClient(port).Connected()) << "the old port is free";

    AwaitNoConnections();
    EXPECT_TRUE(Update(other, false));
    EXPECT_FALSE(server.Listening());
    EXPECT_TRUE(questions.isEmpty()) << "nobody was connected";
}

TEST_F(TCPServerTest, AsksBeforeDroppingConnectedClients)
{
    const int port = FreePort();
    ASSERT_TRUE(Update(port, true));
    DataBlockClient client(port);
    const quint32 handle = client.Create(CLSID_Hubrik).Handle;
    ASSERT_GE(handle, 1u);

    // The same port and state change nothing, so nothing is asked and the client stays connected.
    EXPECT_TRUE(Update(port, true)) << "nothing changed";
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(client.Ping().Status, 0);

    const int other = FreePort();
    // Answering no keeps the old port and leaves the client's object in place.
    answer = false;
    EXPECT_FALSE(Update(other, true));
    EXPECT_EQ(
        questions, QStringList{QStringLiteral("К серверу подключены клиенты и они будут отключены.\r\nВы уверены ?")});
    EXPECT_EQ(server.Server()->Port(), port);
    EXPECT_EQ(client.Invoke(handle, DISPID_ResultCode, DataBlockClient::PropertyGet).Status, 0);

    // Answering yes drops the client, releases its objects and moves to the new port.
    answer = true;
    EXPECT_TRUE(Update(other, true));
    EXPECT_TRUE(client.WaitClosed(5000));
    EXPECT_EQ(TDcomFactory::ObjectCount(), 0);
    EXPECT_EQ(DataBlockClient(other).Ping().Status, 0);
}

TEST_F(TCPServerTest, PortThatCannotBeBoundFailsWithTheSocketError)
{
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::Any, 0));
    const int taken = occupant.serverPort();
    // A port another program holds says so after the platform's error, in the interface's language.
    const QString takenMeaning = QStringLiteral("Порт %1 уже занят другой программой, например другим запущенным "
                                                "сервером ККТ: закройте её или выберите другой порт.")
                                     .arg(taken);
    // A port that cannot be is named before anything is bound.
    const auto noSuchPort
        = [](int port) { return QStringLiteral("Порта %1 нет: номер порта TCP — от 1 до 65535.").arg(port); };
    // 65536 plus any port is above 65535, so this port number cannot exist.
    const int beyond = 65536 + FreePort();
    const struct {
        int Port;
        QString Meaning;
    } cases[] = {{taken, takenMeaning}, {beyond, noSuchPort(beyond)}, {99999, noSuchPort(99999)}, {-1, noSuchPort(-1)}};
    for (const auto& c : cases) {
        try {
            Update(c.Port, true);
            ADD_FAILURE() << "bound " << c.Port;
        } catch (const ESocketError& e) {
            // The first line names the failing call; section(..., 1) takes the text after the
            // first newline, which gives the plain meaning.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("on API 'bind'"))) << e.Message().toStdString();
            EXPECT_EQ(e.Message().section(QLatin1Char('\n'), 1), c.Meaning) << e.Message().toStdString();
        }
        EXPECT_FALSE(server.Listening()) << c.Port;
    }
}

// The administrator's ports: a normal user learns from which port on he may listen.
TEST(SocketError, APortForTheAdministratorSaysWhichPortsAreOpen)
{
    // EACCES on bind gets a second line naming the first port a normal user may open; the same
    // error on listen gets none.
    EXPECT_EQ(ESocketError("bind", EACCES, 211).Message().section(QLatin1Char('\n'), 1),
        QStringLiteral("Порт 211 может открыть только администратор: выберите порт от %1.")
            .arg(platform::FirstUnprivilegedPort()));
    EXPECT_FALSE(ESocketError("listen", EACCES, 211).Message().contains(QLatin1Char('\n')));
}

// A live object blocks a stop: Update throws after waiting at least StopWaitLimit, yet the
// listener stays closed, and once the object is gone a restart works.
TEST_F(TCPServerTest, ObjectThatOutlivesTheWaitLeavesTheListenerClosed)
{
    const int port = FreePort();
    ASSERT_TRUE(Update(port, true));
    auto held = platform::ClassRegistry::Instance().Create(CLSID_Hubrik);
    const auto started = std::chrono::steady_clock::now();
    try {
        Update(port, false);
        FAIL() << "stopped with a live object";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Истек таймаут. Не удается закрыть COM вызов"));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(StopWaitLimit));
    EXPECT_FALSE(server.Listening());
    EXPECT_FALSE(DataBlockClient(port).Connected()) << "accepts nobody once the switch may show off";

    held.reset();
    EXPECT_TRUE(Update(port, true));
    EXPECT_EQ(DataBlockClient(port).Ping().Status, 0);
}

// The limit is read from the registry; 1 leaves one place, which the newcomer takes from the idle
// client, and 0 falls back to the default.
TEST_F(TCPServerTest, ConnectionLimitComesFromTheSettings)
{
    EXPECT_EQ(MaxConnectionsSetting(), DefaultMaxConnections);
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ServerParamsKey, true));
    reg.WriteInteger(MaxConnectionsValueName, 1);
    const int port = FreePort();
    ASSERT_TRUE(Update(port, true));
    DataBlockClient first(port);
    ASSERT_EQ(first.Ping().Status, 0);
    // One place: the newcomer takes it from the idle connection.
    DataBlockClient second(port);
    const DataBlockClient::TResult pinged = second.Ping();
    EXPECT_TRUE(pinged.Received);
    EXPECT_EQ(pinged.Status, 0);
    EXPECT_TRUE(first.WaitClosed(5000));
    reg.WriteInteger(MaxConnectionsValueName, 0);
    EXPECT_EQ(MaxConnectionsSetting(), DefaultMaxConnections) << "not positive";
    // Deleting the value leaves the registry at its default for the tests that follow.
    reg.DeleteValue(MaxConnectionsValueName);
}

} // namespace
