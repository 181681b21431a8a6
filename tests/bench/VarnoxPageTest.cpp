/*
 * Tests the Varnox page, which listens on a TCP or UDP port and shows incoming data as lines in a
 * memo. The page keeps a line counter and a refused-peer counter and can decode code page 866. The
 * free functions PacketLines and CutLines split text on any line break and cut long lines into
 * pieces of a limit. The fixture opens the listener on port 0 so that the system picks the port.
 * Real loopback sockets then send data, and WaitUntil pumps events until the labels or the memo
 * show the result. Peer limits are set on the TVarnoxListener child of the page.
 */
#include "bench/pages/device/VarnoxListener.h"
#include "bench/pages/device/fmuVarnox.h"
#include "common/StringUtils.h"
#include "tests/bench/PageFixture.h"
#include "tests/bench/WaitUntil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QUdpSocket>
#include <algorithm>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace bench;

// CRLF, LF and CR each end a line. A trailing break adds no empty line, and empty text gives no
// lines.
TEST(VarnoxLines, LineBreaksOfEveryKind)
{
    struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"abc", {"abc"}},
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PacketLines(c.text), c.lines) << c.text.toStdString();
}

// A line longer than the limit is cut into pieces of that size, so with a limit of 4, "abcdefghi"
// becomes "abcd", "efgh" and "i". An empty line stays a single empty piece.
TEST(VarnoxLines, LongLinesGoOnInPiecesOfTheLimit)
{
    struct {
        QStringList lines;
        QStringList pieces;
    } cases[] = {
        {{"abc"}, {"abc"}},
        {{"abcd", "e"}, {"abcd", "e"}},
        {{"abcdefghi"}, {"abcd", "efgh", "i"}},
        {{""}, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutLines(c.lines, 4), c.pieces) << c.lines.join('|').toStdString();
}

class VarnoxPage : public PageFixture<TfmVarnox> {
protected:
    TVarnoxListener* Listener() const { return page->findChild<TVarnoxListener*>(); }
    // Listens on a free port of the loopback.
    quint16 Open(bool tcp)
    {
        Find<QRadioButton>(tcp ? "rbTCP" : "rbUDP")->setChecked(true);
        // Port 0 lets the system bind any free port, and Port() then returns the one it chose.
        Find("edtPort")->setText("0");
        Press("btnOpenPort");
        return page->findChild<TVarnoxListener*>()->Port();
    }
    void SendUdp(quint16 port, const QByteArray& data)
    {
        QUdpSocket socket;
        socket.writeDatagram(data, QHostAddress::LocalHost, port);
    }
    QPlainTextEdit* Memo() const { return Find<QPlainTextEdit>("Memo"); }
    // Count and Refused parse the labels, and text that is not a number reads as 0.
    int Count() const { return Find<QLabel>("lblLineCount")->text().toInt(); }
    int Refused() const { return Find<QLabel>("lblRefusedCount")->text().toInt(); }
};

// The descriptors this process holds now.
int OpenDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

TEST_F(VarnoxPage, IdlePeersBeyondTheLimitAreTurnedAwayAndTheRestStillServed)
{
    // The second case needs the process's soft descriptor limit, because its setting is placed
    // Room below that limit.
    rlimit descriptors{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &descriptors), 0);
    constexpr int Room = 10;
    // Of the 30 peers, only 10 may stay, so each case must refuse 20.
    constexpr int Peers = 3 * Room;
    struct {
        const char* name;
        platform::TPeerLimits limits;
    } cases[] = {
        {"the peer limit", {.MaxPeers = Room, .OwnDescriptors = 0}},
        {"the descriptors left to the program",
            {.MaxPeers = 100000, .OwnDescriptors = int(descriptors.rlim_cur) - Room}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first case a count of 10 limits the peers. In the second, MaxPeers is far above
        // 30, so only the descriptor setting can hold the kept peers to Room.
        Listener()->SetPeerLimits(c.limits);
        // Descriptors are counted before the port opens, so the run's additions can be bounded.
        const int before = OpenDescriptors();
        const quint16 port = Open(true);
        std::vector<std::unique_ptr<QTcpSocket>> peers;
        for (int i = 0; i < Peers; ++i) {
            peers.push_back(std::make_unique<QTcpSocket>());
            peers.back()->connectToHost(QHostAddress::LocalHost, port);
        }
        ASSERT_TRUE(WaitUntil([&] { return Refused() == Peers - Room; })) << Refused();
        EXPECT_EQ(Listener()->OpenPeers(), Room);
        // Our own ends of the peers and the listener's ends of those it keeps, no more.
        EXPECT_LE(OpenDescriptors() - before, Peers + Room + 2);

        const auto connected = [&peers] {
            return std::count_if(peers.begin(), peers.end(),
                [](const auto& peer) { return peer->state() == QAbstractSocket::ConnectedState; });
        };
        // The listener closes the refused peers, so on the client side exactly 10 stay connected.
        ASSERT_TRUE(WaitUntil([&] { return connected() == Room; })) << "the refused peers see their end closed";
        const auto kept = std::find_if(peers.begin(), peers.end(),
            [](const auto& peer) { return peer->state() == QAbstractSocket::ConnectedState; });
        (*kept)->write("still here\n");
        EXPECT_TRUE(WaitUntil([&] { return Memo()->toPlainText() == QStringLiteral("still here"); }));
        // Closing the port drops every kept peer, and the memo is cleared for the next case.
        Press("btnClosePort");
        EXPECT_EQ(Listener()->OpenPeers(), 0);
        Memo()->clear();
    }
}

TEST_F(VarnoxPage, AnIdlePeerIsClosedAndItsPlaceServesAnother)
{
    // Only one peer is allowed, with a 50 ms idle time. The silent peer is dropped, which frees
    // the place so the sender is not refused.
    Listener()->SetPeerLimits({.MaxPeers = 1, .IdleMs = 50});
    const quint16 port = Open(true);
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(WaitUntil([&] { return Listener()->OpenPeers() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }))
        << "the listener closes a peer that sends nothing";
    EXPECT_EQ(Listener()->OpenPeers(), 0);

    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, port);
    sender.write("abc");
    ASSERT_TRUE(WaitUntil([&] { return Count() == 1; }));
    EXPECT_EQ(Refused(), 0);
    EXPECT_EQ(MemoLines(), QStringList{"abc"});
}

TEST_F(VarnoxPage, ALineOfMegabytesKeepsTheMemoWithinItsCharacters)
{
    const quint16 port = Open(true);
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(sender.waitForConnected(5000));
    // Four times MaxMemoChars of 'a' arrive with no line break, followed by END. The memo must
    // stay within MaxMemoChars, and each block within MaxLineChars. The wait allows 60 seconds for
    // the large transfer.
    sender.write(QByteArray(4 * TfmVarnox::MaxMemoChars, 'a') + "END");
    ASSERT_TRUE(WaitUntil([&] { return Memo()->document()->lastBlock().text().endsWith("END"); }, 60000));
    EXPECT_LE(Memo()->document()->characterCount(), TfmVarnox::MaxMemoChars);
    // A block's length includes its separator, hence the minus 1.
    for (QTextBlock block = Memo()->document()->begin(); block.isValid(); block = block.next())
        ASSERT_LE(block.length() - 1, TfmVarnox::MaxLineChars);
}

TEST_F(VarnoxPage, UdpPacketsShowLineByLine)
{
    const quint16 port = Open(false);
    ASSERT_NE(port, 0);
    // With port 0, the port field is updated to the port actually bound.
    EXPECT_EQ(Find("edtPort")->text(), QString::number(port)) << "the port the system chose is shown";
    EXPECT_FALSE(Find<QPushButton>("btnOpenPort")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnClosePort")->isEnabled());
    SendUdp(port, "abc");
    SendUdp(port, "def");
    ASSERT_TRUE(WaitUntil([&] { return Count() == 2; }));
    EXPECT_EQ(MemoLines(), (QStringList{"abc", "def"}));

    // One datagram with two CRLFs makes three lines, bringing the count to 5.
    SendUdp(port, "1\r\n2\r\n3");
    ASSERT_TRUE(WaitUntil([&] { return Count() == 5; }));

    // With showing off, lines are still counted but no longer added to the memo.
    Find<QCheckBox>("chbShowData")->setChecked(false);
    SendUdp(port, "hidden");
    ASSERT_TRUE(WaitUntil([&] { return Count() == 6; }));
    EXPECT_EQ(MemoLines().size(), 5);

    Press("btnClosePort");
    EXPECT_TRUE(Find<QPushButton>("btnOpenPort")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("btnClosePort")->isEnabled());
}

TEST_F(VarnoxPage, Cp866IsDecodedOnlyWhenChosen)
{
    const QByteArray privet("\x8F\xE0\xA8\xA2\xA5\xE2"); // "Привет" in code page 866
    const quint16 port = Open(false);
    SendUdp(port, privet);
    ASSERT_TRUE(WaitUntil([&] { return Count() == 1; }));
    // The first datagram is decoded as CP866. With the box cleared, the same bytes go through
    // DecodeCP1251 and give different text.
    Find<QCheckBox>("chbCP866")->setChecked(false);
    SendUdp(port, privet);
    ASSERT_TRUE(WaitUntil([&] { return Count() == 2; }));
    EXPECT_EQ(MemoLines().at(0), QStringLiteral("Привет"));
    EXPECT_EQ(MemoLines().at(1), DecodeCP1251(privet));
    EXPECT_NE(MemoLines().at(1), QStringLiteral("Привет"));
}

TEST_F(VarnoxPage, TcpPacketsShowAsTheyCome)
{
    const quint16 port = Open(true);
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(sender.waitForConnected(5000));
    int expected = 0;
    // Each packet is written out before the next one is sent, and each counts as a line even
    // without a break.
    for (const QByteArray& packet : {QByteArray("abc"), QByteArray("def")}) {
        sender.write(packet);
        sender.flush();
        sender.waitForBytesWritten(1000);
        ++expected;
        ASSERT_TRUE(WaitUntil([&] { return Count() == expected; })) << "no line break needed: " << packet.constData();
    }
    EXPECT_EQ(MemoLines(), (QStringList{"abc", "def"}));
    sender.disconnectFromHost();
}

TEST_F(VarnoxPage, TheMemoKeepsOnlyTheLastLines)
{
    const quint16 port = Open(false);
    QByteArray many;
    // One datagram carries MaxMemoLines + 5 numbered lines. The memo keeps only the last
    // MaxMemoLines, so its first line is "6".
    for (int i = 1; i <= TfmVarnox::MaxMemoLines + 5; ++i)
        many += QByteArray::number(i) + '\n';
    SendUdp(port, many);
    ASSERT_TRUE(WaitUntil([&] { return Count() == TfmVarnox::MaxMemoLines + 5; }));
    EXPECT_EQ(Memo()->blockCount(), TfmVarnox::MaxMemoLines);
    EXPECT_EQ(MemoLines().first(), QStringLiteral("6"));
    EXPECT_EQ(MemoLines().last(), QString::number(TfmVarnox::MaxMemoLines + 5));
}

TEST_F(VarnoxPage, AFailedOpenShowsWhyAndKeepsTheButtons)
{
    QTcpServer taken;
    // Two bad ports are tried: one already taken by a listening server and one that is not a
    // number. Each must raise exactly one message and leave Open enabled and Close disabled.
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    for (const QString& port : {QString::number(taken.serverPort()), QStringLiteral("порт")}) {
        dialogs.Clear();
        Find("edtPort")->setText(port);
        Press("btnOpenPort");
        ASSERT_EQ(dialogs.Log().size(), 1u) << port.toStdString();
        EXPECT_FALSE(dialogs.Last().Text.isEmpty());
        EXPECT_TRUE(Find<QPushButton>("btnOpenPort")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>("btnClosePort")->isEnabled());
    }
}

TEST_F(VarnoxPage, SaveWritesTheLinesInTheAnsiCodePage)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Varnox.txt");
    // Lines are saved with CRLF endings, including after the last line, in CP1251. The dialog
    // suggests the name "Varnox" with the extension "txt".
    Memo()->setPlainText(QStringLiteral("Чек 1\nИтог"));
    dialogs.AnswerFile(name);
    Press("btnSaveData");
    EXPECT_EQ(dialogs.Last().File.DefaultExt, QStringLiteral("txt"));
    EXPECT_EQ(dialogs.Last().File.FileName, QStringLiteral("Varnox"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), EncodeCP1251(QStringLiteral("Чек 1\r\nИтог\r\n")));
}
