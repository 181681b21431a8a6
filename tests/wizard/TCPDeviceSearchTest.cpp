/*
 * Tests how device announcements are parsed, the bounded list of found devices, and the search
 * that listens for announcement datagrams. ParseAnnouncement turns one datagram's text into a
 * serial, an IPv4 address and a port, or yields nothing. TTCPSearchItems keeps at most MaxCount
 * devices and finds them by serial. The fixture starts a TTCPDeviceSearch on a system-chosen port
 * and records every device it reports through FOnFound. Its checks run right after Send returns,
 * so they expect each report to be recorded by then.
 */
#include "Announcer.h"
#include "wizard/TCPDeviceSearch.h"

#include <QHostAddress>
#include <QStringList>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <gtest/gtest.h>

using namespace wizard;

namespace {

TEST(AnnouncementTest, ReadsSerialAddressAndPortOrIgnoresTheDatagram)
{
    // Each case gives the datagram text, whether parsing must succeed and, only for valid cases,
    // the fields expected; invalid rows leave the fields empty and unused.
    const struct {
        const char* text;
        bool valid;
        const char* serial;
        const char* ip;
        int port;
    } cases[] = {
        {"SN=0012345678901234; IP=192.168.1.20; port=7778", true, "0012345678901234", "192.168.1.20", 7778},
        {"SN:42;IP:10.0.0.5; port: 7779 ", true, "42", "10.0.0.5", 7779},
        {"SN=42; IP=10.0.0.5; prt=7778", false, "", "", 0},
        {"SN=42; IP=10.0.0.5; port=77x8", false, "", "", 0},
        {"SN=42; IP=10.0.0.5; port=", false, "", "", 0},
        {"sn=42; IP=10.0.0.5; port=7778", false, "", "", 0},
        // Addresses and ports that no socket can reach.
        {"SN=42; IP=kassa.local; port=7778", false, "", "", 0},
        {"SN=42; IP=::1; port=7778", false, "", "", 0},
        {"SN=42; IP=300.1.1.1; port=7778", false, "", "", 0},
        {"SN=42; IP=10.0.0.5; port=0", false, "", "", 0},
        {"SN=42; IP=10.0.0.5; port=65536", false, "", "", 0},
        {"SN=42; IP=10.0.0.5; port=-7", false, "", "", 0},
        {"SN=42; IP=10.0.0.5; port=65535", true, "42", "10.0.0.5", 65535},
        // A serial no device has, in a datagram longer than any announcement.
        {"SN=4200000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000; IP=10.0.0.5; port=7778",
            false, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The case texts are plain ASCII, so Latin-1 decoding keeps them unchanged.
        const auto a = ParseAnnouncement(QString::fromLatin1(c.text));
        // ASSERT rather than EXPECT, so a wrong result stops the case before the optional is
        // dereferenced below.
        ASSERT_EQ(a.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(a->Serial, c.serial);
        EXPECT_EQ(a->IP, c.ip);
        EXPECT_EQ(a->Port, c.port);
    }
}

// A network flooding the port fills the list up to its bound; each device is found by its serial.
TEST(TCPSearchItemsTest, HoldsAtMostTheBoundAndFindsEachDeviceBySerial)
{
    TTCPSearchItems items;
    // Serial i gets port 7000 + i, so the lookups below can check the port from the serial alone.
    for (int i = 0; i < TTCPSearchItems::MaxCount; ++i)
        ASSERT_NE(items.Add(QString::number(i), "10.0.0.1", 7000 + i), nullptr) << i;
    // Once the list is full, Add returns nullptr and leaves the list unchanged, as the next two
    // checks confirm.
    EXPECT_EQ(items.Add("one more", "10.0.0.2", 7778), nullptr);
    EXPECT_EQ(items.Count(), TTCPSearchItems::MaxCount);
    EXPECT_EQ(items.FindBySerial("one more"), nullptr);
    // The first, middle and last entries are checked, so both ends of the list are covered.
    for (const int i : {0, TTCPSearchItems::MaxCount / 2, TTCPSearchItems::MaxCount - 1}) {
        const TTCPSearchItem* item = items.FindBySerial(QString::number(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->Port(), 7000 + i);
    }
    // Clear both empties the lookup and frees room, so a device refused while the list was full
    // can be added again.
    items.Clear();
    EXPECT_EQ(items.FindBySerial("0"), nullptr);
    EXPECT_NE(items.Add("one more", "10.0.0.2", 7778), nullptr);
    EXPECT_EQ(items.FindBySerial("one more")->IP(), "10.0.0.2");
}

class TCPDeviceSearchTest : public ::testing::Test {
protected:
    TCPDeviceSearchTest()
    {
        // Port 0 lets the system pick a free port, so tests do not clash with anything already
        // listening; BoundPort reports the port actually taken.
        search.SetPort(0);
        search.FOnFound = [this](const TTCPSearchItem& item) {
            found << QStringLiteral("%1 %2:%3").arg(item.Serial(), item.IP()).arg(item.Port());
        };
        // Started in the constructor, so every test begins with the search already listening.
        search.Start();
    }
    void Send(const QByteArray& datagram) { Announce(search.BoundPort(), datagram); }

    TTCPDeviceSearch search;
    QStringList found;
};

// The garbage datagram is dropped, and the second announcement of serial 111 neither reports again
// nor replaces the first address.
TEST_F(TCPDeviceSearchTest, ReportsEachSerialOnceWithItsFirstAddress)
{
    ASSERT_TRUE(search.Active());
    Send(Announcement("111", "192.168.1.20", 7778));
    Send("garbage");
    Send(Announcement("111", "192.168.1.99", 7000));
    Send(Announcement("222", "192.168.1.21", 7779));
    EXPECT_EQ(found, QStringList({"111 192.168.1.20:7778", "222 192.168.1.21:7779"}));
    ASSERT_EQ(search.Items().Count(), 2);
    EXPECT_EQ(search.Items().FindBySerial("111")->IP(), "192.168.1.20");
    EXPECT_EQ(search.Items().FindBySerial("111")->Owner(), &search.Items());
}

// MaxCount + 100 distinct serials, counting up from 100000, are sent straight from a local socket.
TEST_F(TCPDeviceSearchTest, AFloodOfDevicesIsReportedUpToTheBound)
{
    QUdpSocket sender;
    const int devices = TTCPSearchItems::MaxCount + 100;
    for (int i = 0; i < devices; ++i) {
        sender.writeDatagram(
            Announcement(QString::number(100000 + i), "10.0.0.1", 7778), QHostAddress::LocalHost, search.BoundPort());
        // In small groups, which the socket's buffer takes whole.
        if (i % 20 == 19) {
            // For example, at i = 19 this waits for 20 reports. Past the bound, the target stays
            // at MaxCount, so later groups only check that nothing more is reported.
            ASSERT_TRUE(QTest::qWaitFor([&] { return found.size() >= std::min(i + 1, TTCPSearchItems::MaxCount); }));
        }
    }
    EXPECT_EQ(found.size(), TTCPSearchItems::MaxCount);
    EXPECT_EQ(search.Items().Count(), TTCPSearchItems::MaxCount);
    // The last report is serial 100000 + MaxCount - 1, so the devices kept are the first ones
    // sent, in order.
    EXPECT_EQ(found.last(), QStringLiteral("%1 10.0.0.1:7778").arg(100000 + TTCPSearchItems::MaxCount - 1));
}

TEST_F(TCPDeviceSearchTest, StopForgetsTheDevicesSoARestartReportsThemAgain)
{
    Send(Announcement("111", "192.168.1.20", 7778));
    // Stop both deactivates the search and empties the list, so after Start the same serial counts
    // as new and is reported a second time.
    search.Stop();
    EXPECT_FALSE(search.Active());
    EXPECT_EQ(search.Items().Count(), 0);
    search.Start();
    Send(Announcement("111", "192.168.1.20", 7778));
    EXPECT_EQ(found, QStringList({"111 192.168.1.20:7778", "111 192.168.1.20:7778"}));
}

} // namespace
