// The data-block protocol over loopback: the server object called remotely by DISPID, the
// protocol's errors, malformed blocks, releases at the end of a connection, many connections,
// the connection limit and the idle drop.
#include "server/SocketDispatcher.h"
#include "server/DataBlockInterpreter.h"
#include "server/oleMain.h"
#include "server/untDcom.h"
#include "common/DataBlockClient.h"
#include "tests/server/ServerTestSupport.h"
#include <QDir>
#include <QtEndian>
#include <atomic>
#include <barrier>
#include <malloc.h>
#include <optional>
#include <string_view>
#include <thread>
#include <unistd.h>

using datablock::DataBlockClient;
using fixtures::DeviceSimulator;
using namespace server;
using namespace servertest;

namespace {

using TArgs = QList<DataBlockClient::TArg>;

// Encodes v as four little-endian bytes, the layout the raw blocks below use for counts, DISPIDs
// and the payload length field: 1 becomes 01 00 00 00.
QByteArray U32(quint32 v)
{
    // The buffer is sized to exactly four zeroed bytes so that qToLittleEndian writes into storage
    // the array already owns.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Builds on TransportTest, whose Port(), device and dispatcher the tests use, and adds a helper
// that creates a server object and connects it.
class SocketDispatcherTest : public TransportTest {
protected:
    // A connection with a connected server object.
    quint32 Connected(DataBlockClient& client, int pid, const char* program)
    {
        // A failed Create is reported with the server's message, but EXPECT lets the helper go on,
        // so the handle it returns is then not a usable one.
        const auto created = client.Create(CLSID_Hubrik);
        EXPECT_EQ(created.Status, 0) << created.Message.toStdString();
        // Connect takes a process id, a program name and the computer name "PC-1", and 0 means it
        // succeeded; the lock description checked later shows all three, e.g. "PC-1.1.'first'".
        EXPECT_EQ(client.Invoke(created.Handle, DISPID_Connect, DataBlockClient::Method, {pid, program, "PC-1"})
                      .Value.toInt(),
            0);
        return created.Handle;
    }
};

// One remote call: the DISPID, the dispatch kind, and arguments whose by-ref flag marks the ones
// the server writes back.
struct TCall {
    int DispID;
    DataBlockClient::TKind Kind;
    TArgs Args;
};

// Runs one call sequence on an in-process object and then over the socket, comparing each return
// value and each by-ref output at the same index.
TEST_F(SocketDispatcherTest, RemoteCallsGiveWhatInProcessCallsGive)
{
    // Order matters because later calls read state that earlier ones leave behind: RawTxData
    // follows a SendData, and the ProtocolType get follows its put.
    const QList<TCall> calls = {
        {DISPID_Connect, DataBlockClient::Method, {4321, "Касса", "SHOP-1"}},
        {DISPID_OpenPort, DataBlockClient::Method, {kCom, 6, int(kByteTimeout)}},
        {DISPID_LockPort, DataBlockClient::Method, {kCom}},
        {DISPID_SendData, DataBlockClient::Method, {int(kCommandTimeout), "2100ab", {QVariant(0), true}}},
        {DISPID_RawTxData, DataBlockClient::PropertyGet, {}},
        {DISPID_SendData, DataBlockClient::Method, {int(kCommandTimeout), "1G", {QVariant(0), true}}},
        {DISPID_ResultDescription, DataBlockClient::PropertyGet, {}},
        {DISPID_ProtocolType, DataBlockClient::PropertyPut, {1}},
        {DISPID_ProtocolType, DataBlockClient::PropertyGet, {}},
        {DISPID_UnlockPort, DataBlockClient::Method, {}},
        {DISPID_ResultDescription, DataBlockClient::PropertyGet, {}},
    };
    // The value plus by-ref outputs keyed by argument index, the same shape as the client's result
    // Out map, so the two compare directly.
    struct TOutcome {
        QVariant Value;
        std::map<int, QVariant> Out;
    };
    QList<TOutcome> local;
    {
        auto object = platform::ClassRegistry::Instance().Create(CLSID_Hubrik);
        for (const TCall& c : calls) {
            QVariantList args;
            for (const auto& a : c.Args)
                args.append(a.Value);
            TOutcome o;
            // The client's kind is cast straight to the platform's dispatch kind, so the two enums
            // must number their kinds the same way.
            o.Value = object->Invoke(c.DispID, platform::DispatchKind(c.Kind), args);
            // Only by-ref arguments are copied after the call, since Invoke may have written into
            // args; SendData's {0, true} lands at index 2.
            for (int i = 0; i < c.Args.size(); ++i)
                if (c.Args[i].ByRef)
                    o.Out[i] = args[i];
            local.append(o);
        }
    }
    // Call 3 must have returned the text it sent, so the comparison cannot pass just because both
    // sides failed the same way.
    ASSERT_EQ(local[3].Value.toString(), QStringLiteral("2100ab")) << "the device echoes";

    DataBlockClient client(Port());
    // A new connection hands out handles from 1, so anything below 1 means the remote object was
    // not created.
    const quint32 handle = client.Create(CLSID_Hubrik).Handle;
    ASSERT_GE(handle, 1u);
    for (int i = 0; i < calls.size(); ++i) {
        const auto r = client.Invoke(handle, calls[i].DispID, calls[i].Kind, calls[i].Args);
        // A missing reply stops the test, because the calls after it rely on the state it would
        // have left.
        ASSERT_TRUE(r.Received) << i;
        EXPECT_EQ(r.Status, 0) << i << r.Message.toStdString();
        EXPECT_EQ(r.Value, local[i].Value) << "call " << i;
        EXPECT_EQ(r.Out, local[i].Out) << "call " << i;
    }
    EXPECT_EQ(client.Release(handle).Status, 0);
}

// Each protocol error is answered with a negative status and a message, and afterwards the same
// connection still pings and releases.
TEST_F(SocketDispatcherTest, ProtocolErrorsKeepTheConnection)
{
    DataBlockClient client(Port());
    const quint32 handle = client.Create(CLSID_Hubrik).Handle;
    ASSERT_EQ(handle, 1u);
    // Handles are numbered per connection: the second Create on this one gets 2.
    EXPECT_EQ(client.Create(CLSID_Hubrik).Handle, 2u) << "handles count per connection";
    // GetID matches names case-insensitively: "sendDATA" resolves to DISPID_SendData.
    EXPECT_EQ(client.GetID(handle, QStringLiteral("sendDATA")).DispID, DISPID_SendData);

    // Statuses by kind of error: -101 unknown class, -102 unknown handle, -103 unknown member,
    // kind or a put on a read-only property, -104 wrong argument count or type.
    struct Case {
        const char* what;
        std::function<DataBlockClient::TResult()> call;
        int status;
    } cases[] = {
        {"unknown class", [&] { return client.Create(QUuid::createUuid()); }, -101},
        {"unknown handle", [&] { return client.Invoke(77, DISPID_ClosePort, DataBlockClient::Method); }, -102},
        {"release of an unknown handle", [&] { return client.Release(77); }, -102},
        {"unknown name", [&] { return client.GetID(handle, QStringLiteral("Nothing")); }, -103},
        {"unknown DISPID", [&] { return client.Invoke(handle, 999, DataBlockClient::Method); }, -103},
        {"unknown kind", [&] { return client.Invoke(handle, DISPID_ClosePort, DataBlockClient::TKind(3)); }, -103},
        {"put of a read-only property",
            [&] { return client.Invoke(handle, DISPID_ResultCode, DataBlockClient::PropertyPut, {1}); }, -103},
        {"argument count", [&] { return client.Invoke(handle, DISPID_LockPort, DataBlockClient::Method); }, -104},
        {"argument type", [&] { return client.Invoke(handle, DISPID_LockPort, DataBlockClient::Method, {"41"}); },
            -104},
    };
    // Every error must carry a non-empty message, not only the status.
    for (const Case& c : cases) {
        const auto r = c.call();
        ASSERT_TRUE(r.Received) << c.what;
        EXPECT_EQ(r.Status, c.status) << c.what;
        EXPECT_FALSE(r.Message.isEmpty()) << c.what;
    }
    // The ping comes after all the errors to show the connection is still being served.
    const auto ping = client.Ping();
    EXPECT_TRUE(ping.Received);
    EXPECT_EQ(ping.Status, 0);
    EXPECT_EQ(ping.Signature, 0xDB05);
    EXPECT_EQ(client.Release(handle).Status, 0);
    // A second Release of the same handle is treated as an unknown handle.
    EXPECT_EQ(client.Release(handle).Status, -102) << "released once";
}

// Each malformed block gets a -100 reply and then its connection is closed with its objects, while
// a bystander connection keeps its object.
TEST_F(SocketDispatcherTest, MalformedBlockEndsOnlyItsConnection)
{
    DataBlockClient bystander(Port());
    const quint32 handle = Connected(bystander, 1, "bystander");

    // Invoke payload start for handle 1 and DISPID_LockPort, to which a case appends one broken
    // argument.
    const QByteArray invokeHead = U32(1) + U32(DISPID_LockPort) + QByteArray("\x01\x01", 2);
    // Each case breaks one field of a valid block: byte 1 makes it a result block, byte 2 sets the
    // version, bytes 8..11 hold the length (1024*1024+1 = 1048577 is one over the limit), and
    // 65537 characters are one over 64 KiB.
    struct Case {
        const char* what;
        QByteArray block;
    } cases[] = {
        {"garbage", QByteArray("GET / HTTP/1.0\r\n\r\n")},
        {"a result block", DataBlockClient::CallBlock(0x05, 1, {}).replace(1, 1, "\xDB")},
        {"version 2", DataBlockClient::CallBlock(0x05, 1, {}).replace(2, 1, "\x02")},
        {"unknown op", DataBlockClient::CallBlock(0x09, 1, {})},
        {"payload over 1 MiB", DataBlockClient::CallBlock(0x05, 1, {}).replace(8, 4, U32(1024 * 1024 + 1))},
        {"trailing bytes", DataBlockClient::CallBlock(0x05, 1, QByteArray(3, 'x'))},
        {"short class id", DataBlockClient::CallBlock(0x01, 1, QByteArray(15, 'x'))},
        {"unknown value tag", DataBlockClient::CallBlock(0x02, 1, invokeHead + QByteArray("\x07\x00", 2))},
        {"boolean 2", DataBlockClient::CallBlock(0x02, 1, invokeHead + QByteArray("\x0B\x00\x02", 3))},
        {"text over 64 KiB",
            DataBlockClient::CallBlock(0x04, 1, U32(1) + DataBlockClient::EncodeValue(QString(65537, 'a')))},
        {"argument count beyond the payload",
            DataBlockClient::CallBlock(0x02, 1, U32(1) + U32(1) + QByteArray("\x01\x05", 2))},
    };
    for (const Case& c : cases) {
        // Each case gets its own connection, because a malformed block closes it; the Create gives
        // that connection an object whose release is counted afterwards.
        DataBlockClient client(Port());
        ASSERT_TRUE(client.Connected());
        ASSERT_EQ(client.Create(CLSID_Hubrik).Status, 0);
        ASSERT_TRUE(client.SendRaw(c.block)) << c.what;
        const auto r = client.ReadResult(0);
        EXPECT_TRUE(r.Received) << c.what;
        EXPECT_EQ(r.Status, -100) << c.what;
        EXPECT_TRUE(client.WaitClosed(5000)) << c.what;
    }
    // After all eleven cases only the bystander's object may remain, which shows each closed
    // connection released the object it had made.
    EXPECT_TRUE(WaitUntil([] { return TDcomFactory::ObjectCount() == 1; }, 5000)) << "their objects went";
    EXPECT_EQ(bystander.Invoke(handle, DISPID_ResultCode, DataBlockClient::PropertyGet).Value.toInt(), 0);
}

// Closing a connection releases its objects in reverse order of creation, and a port lock held by
// one of them goes with it.
TEST_F(SocketDispatcherTest, EndOfConnectionReleasesItsObjectsNewestFirst)
{
    TClientsLink clients;
    std::vector<QString> removed;
    // Records the AppName of each removed client, so the order of removal can be compared.
    clients.Clients().SetOnChange([&](THubrik* c, TChangeType t) {
        if (t == ctRemove)
            removed.push_back(c->AppName());
    });
    DataBlockClient other(Port());
    const quint32 otherHandle = Connected(other, 2, "other");
    {
        DataBlockClient owner(Port());
        for (const char* name : {"first", "second", "third"})
            Connected(owner, 1, name);
        // Handle 1 is the object connected as "first", since this connection's handles start at 1.
        ASSERT_EQ(owner.Invoke(1, DISPID_LockPort, DataBlockClient::Method, {kCom}).Value.toInt(), 0);
        const auto refused = other.Invoke(otherHandle, DISPID_LockPort, DataBlockClient::Method, {kCom});
        EXPECT_EQ(refused.Value.toInt(), E_PORTLOCKED);
        // The refusal names the holder as computer, pid and program: "PC-1", 1 and 'first'.
        EXPECT_EQ(other.Invoke(otherHandle, DISPID_ResultDescription, DataBlockClient::PropertyGet).Value,
            QVariant(QStringLiteral("Порт заблокирован PC-1.1.'first'")));
    }
    // Leaving the scope destroys owner and closes its socket; the wait ends once only the other
    // connection's object is left.
    ASSERT_TRUE(WaitUntil([&] { return TDcomFactory::ObjectCount() == 1; }, 5000));
    EXPECT_EQ(removed, (std::vector<QString>{"third", "second", "first"}));
    EXPECT_EQ(other.Invoke(otherHandle, DISPID_LockPort, DataBlockClient::Method, {kCom}).Value.toInt(), 0)
        << "the lock went with its owner";
    // The callback captures removed by reference, which goes out of scope when the test ends.
    clients.Clients().SetOnChange(nullptr);
}

// Sockets this process holds open.
int OpenSockets()
{
    // Counts entries of /proc/self/fd whose link target begins with "socket:"; client and server
    // run in this process, so both ends of every connection are counted.
    int count = 0;
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        // readlink does not terminate its result, so the zeroed buffer and the limit of 63 bytes
        // keep a NUL at the end for string_view.
        char target[64] = {};
        const QByteArray path = QByteArray("/proc/self/fd/") + fd.toLatin1();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0
            && std::string_view(target).starts_with("socket:"))
            ++count;
    }
    return count;
}

TEST_F(SocketDispatcherTest, SocketOfAnEndedConnectionClosesWithIt)
{
    // The baseline already includes the listener and the fixture's own sockets; each of the ten
    // clients is destroyed at the end of its iteration.
    const int before = OpenSockets();
    for (int i = 0; i < 10; ++i) {
        DataBlockClient client(Port());
        ASSERT_EQ(client.Ping().Status, 0);
    }
    // No connection is accepted after them, so nothing but their own end closes them.
    EXPECT_TRUE(WaitUntil([&] { return OpenSockets() == before; }, 3000)) << OpenSockets() - before << " left open";
}

// Both barriers count 101 parties, the hundred threads plus this one: the first holds until every
// client is connected, the second keeps them connected until the counts are checked.
TEST_F(SocketDispatcherTest, HundredConnectionsAtOnceAreAllServed)
{
    constexpr int count = 100;
    std::barrier allConnected(count + 1);
    std::barrier checked(count + 1);
    std::atomic<int> served{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            DataBlockClient client(Port());
            const auto created = client.Create(CLSID_Hubrik);
            const auto connected = client.Invoke(
                created.Handle, DISPID_Connect, DataBlockClient::Method, {i, QStringLiteral("app %1").arg(i), "PC"});
            allConnected.arrive_and_wait();
            const auto name = client.Invoke(created.Handle, DISPID_GetComputerName, DataBlockClient::Method);
            // A thread counts as served only when every step it took succeeded.
            if (created.Status == 0 && connected.Value.toInt() == 0 && name.Received && client.Ping().Status == 0)
                ++served;
            checked.arrive_and_wait();
        });
    }
    allConnected.arrive_and_wait();
    // These counts are taken while all threads wait at the second barrier, so none of the
    // connections has closed yet.
    EXPECT_EQ(TClientsLink().Clients().Count(), count);
    EXPECT_EQ(dispatcher->ActiveConnections(), count);
    checked.arrive_and_wait();
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(served, count);
    // After the joins every client is destroyed, so all their objects must be released.
    EXPECT_TRUE(WaitUntil([] { return TDcomFactory::ObjectCount() == 0; }, 5000));
}

// The last constructor argument sizes the table at two, so the third client finds it full; port 0
// is asked for and BoundPort reads back the port actually bound.
TEST_F(SocketDispatcherTest, FullTableMakesRoomByClosingTheLongestIdleConnection)
{
    TSocketDispatcher limited(0, 100, 2);
    limited.Open();
    DataBlockClient silent(limited.BoundPort());
    ASSERT_EQ(silent.Ping().Status, 0);
    DataBlockClient working(limited.BoundPort());
    const quint32 object = Connected(working, 1, "working");
    // A PING alone earns nothing: the silent connection stays the longest idle.
    ASSERT_EQ(silent.Ping().Status, 0);
    DataBlockClient newcomer(limited.BoundPort());
    // The newcomer is served although both places were taken, by evicting silent, whose last
    // counted activity is older than working's Create and Connect.
    EXPECT_EQ(newcomer.Ping().Status, 0) << "served at once";
    EXPECT_TRUE(silent.WaitClosed(5000));
    EXPECT_TRUE(working.Invoke(object, DISPID_GetComputerName, DataBlockClient::Method).Received);

    // A connection with an open port keeps its place; one with a lock too.
    EXPECT_EQ(working.Invoke(object, DISPID_OpenPort, DataBlockClient::Method, {kCom, 6, 60}).Value.toInt(), 0);
    // Now working has an open port and newcomer's object holds a lock, so neither connection may
    // be evicted.
    const quint32 locker = Connected(newcomer, 2, "locker");
    EXPECT_EQ(newcomer.Invoke(locker, DISPID_LockPort, DataBlockClient::Method, {kOtherCom}).Value.toInt(), 0);
    DataBlockClient refused(limited.BoundPort());
    // With both places protected, the new client is closed instead of being served.
    EXPECT_TRUE(refused.WaitClosed(5000)) << "no place can be made";
    EXPECT_TRUE(working.Invoke(object, DISPID_GetComputerName, DataBlockClient::Method).Received);
    EXPECT_TRUE(newcomer.Invoke(locker, DISPID_GetComputerName, DataBlockClient::Method).Received);
}

// Fills the fixture's table with 256 connections that only pinged; the 257th still gets its Create
// answered, and the oldest one is closed for it.
TEST_F(SocketDispatcherTest, TableFullOfIdleConnectionsServesANewClient)
{
    std::vector<std::unique_ptr<DataBlockClient>> idle;
    for (int i = 0; i < 256; ++i) {
        idle.push_back(std::make_unique<DataBlockClient>(Port()));
        ASSERT_EQ(idle.back()->Ping().Status, 0) << i;
    }
    DataBlockClient client(Port());
    EXPECT_EQ(client.Create(CLSID_Hubrik).Status, 0);
    EXPECT_TRUE(idle.front()->WaitClosed(5000)) << "the longest idle made room";
}

TEST_F(SocketDispatcherTest, ClientHangingUpEndsItsDeviceExchange)
{
    // The client waits far less than the 60000 command timeout used below, so it gives up while
    // the exchange is still running.
    DataBlockClient impatient(Port(), 300);
    const quint32 object = Connected(impatient, 1, "impatient");
    ASSERT_EQ(impatient.Invoke(object, DISPID_OpenPort, DataBlockClient::Method, {kCom, 6, 60}).Value.toInt(), 0);
    ASSERT_EQ(impatient.Invoke(object, DISPID_LockPort, DataBlockClient::Method, {kCom}).Value.toInt(), 0);
    // The device takes the command and never answers; the client gives up long before the timeout.
    device.DropAnswers(1);
    const auto sent = impatient.Invoke(
        object, DISPID_SendData, DataBlockClient::Method, {60000, "21", DataBlockClient::TArg(0, true)});
    // No reply must arrive, showing that the client did give up.
    ASSERT_FALSE(sent.Received);
    // The device must have the command, so the exchange is under way when the connection is reset.
    ASSERT_TRUE(WaitUntil([&] { return device.CommandFrames() == 1; }, 2000));
    // Gone: a reset connection. One that only closed may still be reading.
    impatient.Abort();
    // An in-process object from another program retries LockPort until it gets the port, which
    // shows the reset ended the exchange and released the lock.
    THubrik other;
    other.Connect(2, QStringLiteral("other"), QStringLiteral("PC-2"));
    EXPECT_TRUE(WaitUntil([&] { return other.LockPort(kCom) == 0; }, 5000)) << "the port is free again";
}

TEST_F(SocketDispatcherTest, IdleConnectionIsDropped)
{
    // Eight places; the first span, 1000 ms, is the idle time this test measures.
    TSocketDispatcher idle(0, 100, 8);
    // Pauses between the busy client's pings stay far below the idle time on a loaded machine too.
    idle.SetTimeoutSpans(std::chrono::milliseconds(1000), std::chrono::milliseconds(20));
    idle.Open();
    DataBlockClient silent(idle.BoundPort());
    ASSERT_EQ(silent.Create(CLSID_Hubrik).Status, 0);
    DataBlockClient busy(idle.BoundPort());
    // The busy client pings until the silent one is dropped and one idle time more, in which a
    // server that ignored its traffic would drop it too.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<std::chrono::steady_clock::time_point> silentClosed;
    bool busyServed = true;
    // Stops one second after silent was seen closed, or at the 20 s limit if it never closes.
    while (std::chrono::steady_clock::now() < (silentClosed ? *silentClosed + std::chrono::seconds(1) : giveUp)) {
        const DataBlockClient::TResult pinged = busy.Ping();
        // busyServed is ANDed with every ping, so a single failed ping keeps it false.
        busyServed = pinged.Received && pinged.Status == 0 && busyServed;
        // WaitClosed(0) only polls, so the busy client's pings go on without pause.
        if (!silentClosed && silent.WaitClosed(0))
            silentClosed = std::chrono::steady_clock::now();
    }
    EXPECT_TRUE(silentClosed.has_value());
    EXPECT_TRUE(busyServed) << "traffic keeps a connection";
    // Silent's object goes with its connection, and busy never made one, so the count falls to 0.
    EXPECT_TRUE(WaitUntil([] { return TDcomFactory::ObjectCount() == 0; }, 5000));
}

TEST_F(SocketDispatcherTest, ConnectionWithoutACompleteBlockHoldsItsPlaceBriefly)
{
    TSocketDispatcher brief(0, 100, 8);
    // Connections that have not completed a block get only 300 ms.
    brief.SetBlockSpan(std::chrono::milliseconds(300));
    brief.Open();
    DataBlockClient silent(brief.BoundPort());
    DataBlockClient dripping(brief.BoundPort());
    DataBlockClient served(brief.BoundPort());
    ASSERT_EQ(served.Ping().Status, 0);
    // One byte of a block every 100 ms: each keeps the line busy, the block never ends.
    const QByteArray ping = DataBlockClient::CallBlock(0x05, 1, {});
    // Eight bytes at 100 ms take 800 ms, which is past the 300 ms span, and the length field at
    // offset 8 is never completed; the loop stops early if a send fails because the server closed.
    for (int i = 0; i < 8 && dripping.SendRaw(ping.mid(i, 1)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(silent.WaitClosed(5000));
    EXPECT_TRUE(dripping.WaitClosed(5000));
    // served finished a block before the others, so the short span does not apply to it.
    EXPECT_EQ(served.Ping().Status, 0) << "a client that was served keeps the idle time of the settings";
}

TEST_F(SocketDispatcherTest, DeclaredPayloadTakesMemoryOnlyAsItArrives)
{
    // uordblks counts heap bytes in use and hblkhd counts mmap'd blocks, where large allocations
    // go, so the sum covers both.
    const auto heapInUse = [] {
        const struct mallinfo2 info = ::mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    constexpr int connections = 16;
    const qint64 before = heapInUse();
    std::vector<std::unique_ptr<DataBlockClient>> clients;
    QByteArray header = DataBlockClient::CallBlock(0x05, 1, {});
    // Offset 8 holds the declared payload length, set here to the maximum allowed.
    qToLittleEndian<quint32>(server::datablock::MaxPayload, header.data() + 8);
    for (int i = 0; i < connections; ++i) {
        clients.push_back(std::make_unique<DataBlockClient>(Port()));
        // The header and one payload byte, so every connection has started on a payload of
        // MaxPayload bytes.
        ASSERT_TRUE(clients.back()->SendRaw(header + QByteArray(1, '\0')));
    }
    ASSERT_TRUE(WaitUntil([&] { return dispatcher->ActiveConnections() == connections; }, 5000));
    // Give every connection time to take its header and start on the payload.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Growth must stay below a quarter of 16 * MaxPayload, so buffers are not reserved up front
    // for the declared size.
    EXPECT_LT(heapInUse() - before, qint64(connections) * server::datablock::MaxPayload / 4);
}

// A connection may hold at most MaxObjectsPerConnection objects; one more Create fails with
// MemberFailed and a message naming the limit, until one is released.
TEST_F(SocketDispatcherTest, ObjectsOfOneConnectionAreBounded)
{
    DataBlockClient client(Port());
    for (size_t i = 0; i < MaxObjectsPerConnection; ++i)
        ASSERT_EQ(client.Create(CLSID_Hubrik).Status, 0) << i;
    const auto refused = client.Create(CLSID_Hubrik);
    EXPECT_EQ(refused.Status, int(platform::DispatchStatus::MemberFailed));
    EXPECT_EQ(refused.Message,
        QStringLiteral("Соединение держит больше объектов, чем можно: %1").arg(MaxObjectsPerConnection));
    EXPECT_EQ(TDcomFactory::ObjectCount(), int(MaxObjectsPerConnection)) << "the refused one was never made";
    // Handle 1 is the first object this connection created.
    ASSERT_EQ(client.Release(1).Status, 0);
    EXPECT_EQ(client.Create(CLSID_Hubrik).Status, 0) << "a place came free";
}

TEST_F(SocketDispatcherTest, BlockThatStallsMidwayEndsItsConnection)
{
    TSocketDispatcher stalling(0, 100, 8);
    // The idle span is 100 minutes, so within the 5 s wait only the 50 ms span can close the
    // connection.
    stalling.SetTimeoutSpans(std::chrono::minutes(100), std::chrono::milliseconds(50));
    stalling.Open();
    DataBlockClient client(stalling.BoundPort());
    // Seven bytes stop partway through the block's header.
    ASSERT_TRUE(client.SendRaw(DataBlockClient::CallBlock(0x05, 1, {}).left(7)));
    EXPECT_TRUE(client.WaitClosed(5000));
}

} // namespace

namespace {

TEST_F(SocketDispatcherTest, DocumentedSendDataBlockGetsItsResultByteForByte)
{
    DataBlockClient client(Port());
    const quint32 handle = Connected(client, 1, "app");
    // The raw call below is fixed bytes, so the object it addresses must be the first one this
    // connection created.
    ASSERT_EQ(handle, 1u);
    ASSERT_EQ(client.Invoke(handle, DISPID_OpenPort, DataBlockClient::Method, {kCom, 6, int(kByteTimeout)}).Value, 0);
    // The answer is scripted before the call so that the device replies with it to the command.
    device.ScriptAnswer(QByteArray::fromHex("11001e"));
    const QByteArray call = QByteArray::fromHex("02D8010007000000260000000100000005000000010303"
                                                "00E803000008000A000000313131653030303030300340"
                                                "00000000");
    ASSERT_TRUE(client.SendRaw(call));
    const QByteArray expected = QByteArray::fromHex("02DB010007000000"
                                                    "18000000"
                                                    "00000000"
                                                    "0800"
                                                    "06000000"
                                                    "313130303165"
                                                    "01"
                                                    "02"
                                                    "0300"
                                                    "00000000");
    // Comparing hex strings makes a failure print both blocks in readable form.
    EXPECT_EQ(client.ReadBlock().toHex(), expected.toHex());
    EXPECT_EQ(device.Commands().value(0), QByteArray::fromHex("111e000000"));
}

// The device's ACK for an answer follows the reply without waiting for another call, and comes
// before any other client's command on the same port.
TEST_F(SocketDispatcherTest, DeviceGetsItsAckAfterTheReplyAndBeforeTheNextCommand)
{
    // Two clients each send 50 commands at once on the same port.
    constexpr int kRounds = 50;
    // One command as the device sees it: ENQ, the framed command, then the ACK for its answer.
    const QByteArray exchange
        = QByteArray(1, '\x05') + DeviceSimulator::Frame0(QByteArray::fromHex("111e000000")) + QByteArray(1, '\x06');
    std::vector<std::unique_ptr<DataBlockClient>> clients;
    std::vector<quint32> objects;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(std::make_unique<DataBlockClient>(Port()));
        objects.push_back(Connected(*clients.back(), i + 1, "app"));
        ASSERT_EQ(clients.back()
                      ->Invoke(objects.back(), DISPID_OpenPort, DataBlockClient::Method, {kCom, 6, int(kByteTimeout)})
                      .Value,
            0);
    }
    // SendData with a by-ref status at argument 2; a call counts as successful only when it
    // succeeds and that status comes back as 0.
    const auto statusOk = [&](int i) {
        const auto r = clients[size_t(i)]->Invoke(objects[size_t(i)], DISPID_SendData, DataBlockClient::Method,
            {1000, "111E000000", DataBlockClient::TArg(0, true)});
        return r.Status == 0 && r.Out.count(2) && r.Out.at(2) == 0;
    };
    device.ClearLog();
    ASSERT_TRUE(statusOk(0));
    // The call has already returned, so the ACK has to arrive without another call to push it out.
    EXPECT_TRUE(device.WaitUntilAcked(5000)) << "the ACK waited for another call";
    EXPECT_EQ(device.Received().toHex(), exchange.toHex());

    device.ClearLog();
    std::atomic<int> failed{0};
    std::thread other([&] {
        for (int n = 0; n < kRounds; ++n)
            failed += statusOk(1) ? 0 : 1;
    });
    for (int n = 0; n < kRounds; ++n)
        failed += statusOk(0) ? 0 : 1;
    other.join();
    ASSERT_TRUE(device.WaitUntilAcked(5000));
    EXPECT_EQ(failed, 0);
    // Exactly 100 exchanges in a row, so no client's ENQ falls between another's frame and its
    // ACK.
    EXPECT_EQ(device.Received().toHex(), exchange.repeated(2 * kRounds).toHex()) << "every ENQ after the ACK before it";
}

} // namespace
