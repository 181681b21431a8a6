#include "Announcer.h"
#include "wizard/TCPDeviceSearch.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace wizard;

namespace {

TEST(AnnouncementTest, ReadsSerialAddressAndPortOrIgnoresTheDatagram)
{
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto a = ParseAnnouncement(QString::fromLatin1(c.text));
        ASSERT_EQ(a.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(a->Serial, c.serial);
        EXPECT_EQ(a->IP, c.ip);
        EXPECT_EQ(a->Port, c.port);
    }
}

class TCPDeviceSearchTest : public ::testing::Test {
protected:
    TCPDeviceSearchTest()
    {
        search.SetPort(0);
        search.FOnFound = [this](const TTCPSearchItem& item) {
            found << QStringLiteral("%1 %2:%3").arg(item.Serial(), item.IP()).arg(item.Port());
        };
        search.Start();
    }
    void Send(const QByteArray& datagram) { Announce(search.BoundPort(), datagram); }

    TTCPDeviceSearch search;
    QStringList found;
};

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

TEST_F(TCPDeviceSearchTest, StopForgetsTheDevicesSoARestartReportsThemAgain)
{
    Send(Announcement("111", "192.168.1.20", 7778));
    search.Stop();
    EXPECT_FALSE(search.Active());
    EXPECT_EQ(search.Items().Count(), 0);
    search.Start();
    Send(Announcement("111", "192.168.1.20", 7778));
    EXPECT_EQ(found, QStringList({"111 192.168.1.20:7778", "111 192.168.1.20:7778"}));
}

} // namespace
