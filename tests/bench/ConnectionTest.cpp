/*
 * Tests the connection page through PageFixture, which builds the TfmConnection page and offers
 * Find, Press, Emulator and PageNotifier, while Driver reads and writes the driver's connection
 * properties directly. The cases cover how the TCP port code is decoded and kept in range, and
 * that only FormShow loads the fields from the driver. They also check which properties each
 * button writes before its method, read from the emulator's call log. Further cases show that
 * GetExchangeParam fills the fields only when it succeeds, and that refreshing chkConnected writes
 * nothing back to the driver.
 */
#include "bench/pages/device/fmuConnection.h"
#include "common/InputValues.h"
#include "tests/bench/PageFixture.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QtTest/qtestspontaneevent.h>

namespace {
auto& Driver() { return driver::DriverWith<driver::TConnectionMembers>(); }
} // namespace

using namespace bench;

class ConnectionPage : public PageFixture<TfmConnection> {
protected:
    // Picks the interface by its shown text; findText gives -1 for a text not in the list, which
    // clears the selection.
    void SelectInterface(const QString& text)
    {
        auto* box = Find<QComboBox>("cbPortNumber");
        box->setCurrentIndex(box->findText(text));
    }
};

TEST_F(ConnectionPage, TCPPortCodeIsDecodedAndOnlyEditableForTheTCPInterface)
{
    EXPECT_EQ(Find<QComboBox>("cbCOMNumber")->count(), 256);
    EXPECT_EQ(Find<QComboBox>("cbCOMNumber")->itemText(255), QStringLiteral("COM256"));
    SelectInterface("USB");
    EXPECT_FALSE(Find<QSpinBox>("seTCPPortCode")->isEnabled());
    EXPECT_FALSE(Find("edtTCPPortReal")->isEnabled());
    const struct {
        int code;
        int port;
    } cases[] = {{0, 48}, {0x1F, 4159}};
    for (const auto& c : cases) {
        Find<QSpinBox>("seTCPPortCode")->setValue(c.code);
        Press("btnConnect");
        EXPECT_EQ(static_cast<int>(Driver().TCPPort), c.port) << c.code;
    }
    SelectInterface("TCP socket");
    EXPECT_TRUE(Find<QSpinBox>("seTCPPortCode")->isEnabled());
}

TEST_F(ConnectionPage, TheTCPPortCodeHoldsOnlyWhatTheDeviceGets)
{
    SelectInterface("TCP socket");
    auto* code = Find<QSpinBox>("seTCPPortCode");
    // Out-of-range and boundary values. Whatever value the spin box settles on must equal the
    // encoding of the TCPPort the driver received, so the box never shows a code the device did
    // not get.
    for (int typed : {300, -5, 255, 0}) {
        code->setValue(typed);
        Press("btnConnect");
        EXPECT_EQ(EncodeTCPPort(static_cast<int>(Driver().TCPPort)), code->value()) << typed;
    }
}

TEST_F(ConnectionPage, ItsShowLogicReadsTheDriversParametersAndAShowEventAlonePutsNothing)
{
    Driver().ComNumber = 5;
    Driver().TCPPort = 4159;
    page->FormShow();
    EXPECT_EQ(Find<QComboBox>("cbCOMNumber")->currentText(), QStringLiteral("COM5"));
    EXPECT_EQ(Find("edtTCPPortReal")->text(), QStringLiteral("4159"));
    // 4159 encodes back to code 0x1F, the same pair the decoding test uses.
    EXPECT_EQ(Find<QSpinBox>("seTCPPortCode")->value(), 0x1F);

    // The frame decides when the page is shown; Qt's show events of a restored window do not.
    Find<QSpinBox>("seTimeout")->setValue(777);
    Find<QComboBox>("cbCOMNumber")->setCurrentIndex(9);
    QShowEvent restored;
    // Marked spontaneous, as the show event of a restored window is; the hide and show that follow
    // must not reload the fields either.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::sendEvent(page, &restored);
    page->hide();
    page->show();
    // The values set after FormShow (timeout 777, COM10 at index 9) survive, so only FormShow
    // reads the driver.
    EXPECT_EQ(Find<QSpinBox>("seTimeout")->value(), 777);
    EXPECT_EQ(Find<QComboBox>("cbCOMNumber")->currentText(), QStringLiteral("COM10"));
}

TEST_F(ConnectionPage, ButtonsWriteTheirPropertiesBeforeTheirMethod)
{
    const struct {
        const char* button;
        const char* method;
        QStringList written;
    } cases[] = {
        {"btnConnect", "Connect", {"ComNumber", "BaudRate", "Timeout", "TCPPort"}},
        {"btnGetExchangeParam", "GetExchangeParam", {"PortNumber"}},
        {"btnSetExchangeParam", "SetExchangeParam", {"Timeout", "BaudRate", "TCPPort", "PortNumber"}},
        {"btnWaitConnection", "WaitConnection", {"ConnectionTimeout"}},
        {"btnWaitForPrinting", "WaitForPrinting", {"ConnectionTimeout"}},
        {"btnWaitForCheckClose", "WaitForCheckClose", {"ConnectionTimeout"}},
        {"btnDisconnect", "Disconnect", {}},
    };
    Find<QComboBox>("cbBaudRate")->setCurrentIndex(Find<QComboBox>("cbBaudRate")->findText("115200"));
    Find<QSpinBox>("seConnectionTimeout")->setValue(1234);
    for (const auto& c : cases) {
        Emulator().ClearCallLog();
        Press(c.button);
        // Only the first call is checked. It must be the button's method, and its Written list
        // must equal the expected one in the same order.
        QVector<emulator::TCallRecord> calls = Emulator().CallLog();
        ASSERT_FALSE(calls.isEmpty()) << c.button;
        EXPECT_EQ(calls.first().Method, QString::fromLatin1(c.method)) << c.button;
        EXPECT_EQ(calls.first().Written, c.written) << c.button;
        // Only the three wait buttons write ConnectionTimeout alone; for them the 1234 set above
        // must reach the driver.
        if (c.written == QStringList{"ConnectionTimeout"}) {
            EXPECT_EQ(calls.first().Property("ConnectionTimeout").toInt(), 1234) << c.button;
        }
    }
}

TEST_F(ConnectionPage, GetExchangeParamFillsTheFieldsOnlyWhenAnswered)
{
    const struct {
        int result;
        int timeout;
        int baudIndex;
        int tcpCode;
    } cases[] = {
        {1, 77, 2, 5},
        {0, 150, 6, 0x1F},
    };
    // Each case first stores timeout 150, baud index 6 and port 4159 on the device, then puts 77,
    // index 2 and code 5 in the fields. A scripted result of 1 must leave the fields alone. A
    // result of 0 loads the stored values, with 4159 shown as code 0x1F.
    for (const auto& c : cases) {
        Driver().PortNumber = 0;
        Driver().Timeout = 150;
        Driver().BaudRate = 6;
        Driver().TCPPort = 4159;
        ASSERT_EQ(Driver().SetExchangeParam(), 0);
        Find<QSpinBox>("seTimeout")->setValue(77);
        Find<QComboBox>("cbBaudRate")->setCurrentIndex(2);
        Find<QSpinBox>("seTCPPortCode")->setValue(5);
        Emulator().ScriptResults("GetExchangeParam", QVector<int>{c.result});
        Press("btnGetExchangeParam");
        EXPECT_EQ(Find<QSpinBox>("seTimeout")->value(), c.timeout) << c.result;
        EXPECT_EQ(Find<QComboBox>("cbBaudRate")->currentIndex(), c.baudIndex) << c.result;
        EXPECT_EQ(Find<QSpinBox>("seTCPPortCode")->value(), c.tcpCode) << c.result;
    }
}

TEST_F(ConnectionPage, RefreshingTheCheckBoxWritesNothingBack)
{
    int operations = 0;
    // Counts only operations started through the page notifier; cleared at the end so the handler
    // does not outlive the local counter.
    PageNotifier().OnChange = [&](TPageNotifier*, TChangeType type) { operations += type == TChangeType::ctStart; };
    Find<QComboBox>("cbBaudRate")->setCurrentIndex(Find<QComboBox>("cbBaudRate")->findText("115200"));
    Press("btnConnect");
    EXPECT_TRUE(Find<QCheckBox>("chkConnected")->isChecked());
    EXPECT_EQ(operations, 1);
    // Connecting ticks chkConnected; that refresh must start no second operation and write no
    // Connected property.
    for (const emulator::TCallRecord& call : Emulator().CallLog())
        EXPECT_FALSE(call.Written.contains(QStringLiteral("Connected"))) << call.Method.toStdString();

    // A user's click is a second operation, and it disconnects the driver.
    Find<QCheckBox>("chkConnected")->click();
    EXPECT_EQ(operations, 2);
    EXPECT_FALSE(static_cast<bool>(Driver().Connected));
    EXPECT_FALSE(Find<QCheckBox>("chkConnected")->isChecked());
    PageNotifier().OnChange = nullptr;
}
