/*
 * Drives the driver's connection members against the virtual KKT and checks where a command can
 * go: which port, baud code or TCP port reaches a device, and what a changed port, saved
 * parameters, the port lock or a new exchange rate do to this driver object and to others. After
 * each call the tests also check what ECRInput and ECROutput show. Each test uses the fixture's
 * kkt, built by VirtualKKTTestWith over the listed member groups. Some tests make a second TKKT to
 * see the device the way another driver object would. Tests that call Restart or UseTcpDevice rely
 * on the fixture for that step.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/Connection.h"
#include "driver/members/FiscalMemory.h"
#include "driver/members/Graphics.h"
#include "driver/members/Payments.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"
#include "tests/fixtures/DeviceFiles.h"

#include "emulator/commands/CommandTable.h"
#include "emulator/frontends/DeviceAnnouncer.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/frontends/VirtualKKT.h"

#include "common/BinUtils.h"
#include "driver/members/Connection.h"
#include "driver/members/Graphics.h"
#include "driver/members/Tables.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <functional>
#include <vector>

using ConnectionTest = VirtualKKTTestWith<driver::TConnectionMembers, driver::TFiscalMemoryMembers,
    driver::TGraphicsMembers, driver::TPaymentsMembers, driver::TReceiptsMembers, driver::TResultMembers,
    driver::TServiceMembers, driver::TSettingsMembers, driver::TStatusMembers, driver::TTablesMembers>;
using TKKT = ConnectionTest::TKKT;

TEST_F(ConnectionTest, ConnectsOnlyWhereADeviceAnswers)
{
    // One connection attempt: the driver's port settings, and the result code that Connect and the
    // next command must both give.
    struct Case {
        const char* what;
        int connectionType;
        int comNumber;
        int baudCode;
        int tcpPort;
        // 0 means connected; any other value is the emulator error the driver must report.
        int code;
        // What the result's description adds to the code's text: the port that was tried.
        const char* place;
    };
    // Only baud code 6 on COM1 (115200 in the case names) and TCP port 7778 have a device. A wrong
    // rate on the right port fails the same way as an absent port, and the description then ends
    // with the port tried, for example ": COM2".
    const Case cases[] = {
        {"COM1 at 115200", 0, 1, 6, 7778, 0, ""},
        {"COM1 at 9600", 0, 1, 2, 7778, emulator::Err::NoConnection, ": COM1"},
        {"COM2, no device", 0, 2, 6, 7778, emulator::Err::NoConnection, ": COM2"},
        {"TCP 127.0.0.1:7778", 6, 1, 6, 7778, 0, ""},
        {"TCP port without a device", 6, 1, 6, 7779, emulator::Err::NoConnection, ": TCP:127.0.0.1:7779"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Disconnecting first makes each case's Connect start from no connection, so the previous
        // case's success cannot carry over.
        kkt->Disconnect();
        // As the cases use it, type 0 goes through ComNumber and BaudRate, and type 6 goes through
        // IPAddress and TCPPort.
        kkt->ConnectionType = c.connectionType;
        kkt->ComNumber = c.comNumber;
        kkt->BaudRate = c.baudCode;
        kkt->IPAddress = QStringLiteral("127.0.0.1");
        kkt->TCPPort = c.tcpPort;
        EXPECT_EQ(kkt->Connect(), c.code);
        EXPECT_EQ(int(kkt->ResultCode), c.code);
        // The description is the error's own text followed by the case's place. On success place
        // is empty, so the description equals ErrorText(0).
        EXPECT_EQ(QString(kkt->ResultCodeDescription), emulator::ErrorText(c.code) + QString::fromUtf8(c.place));
        EXPECT_EQ(bool(kkt->Connected), c.code == 0);
        // Connected, the driver already knows what it talks to.
        if (c.code == 0) {
            EXPECT_EQ(QString(kkt->UDescription), QStringLiteral("ВИРТУАЛЬНАЯ ККТ"));
        }
        // The command after Connect gives the same code, so a failed connection leaves later
        // commands failing with NoConnection as well.
        EXPECT_EQ(kkt->GetDeviceMetrics(), c.code) << "a command goes where the connection goes";
    }
}

TEST_F(ConnectionTest, AChangedPortDropsTheConnection)
{
    // Connects on the fixture's default port, so the next assignment has a live connection to
    // drop.
    ASSERT_EQ(kkt->Connect(), 0);
    // Writing ComNumber clears Connected at once. The next command then fails with NoConnection,
    // because COM3 has no device.
    kkt->ComNumber = 3;
    EXPECT_FALSE(bool(kkt->Connected));
    EXPECT_EQ(kkt->GetShortECRStatus(), emulator::Err::NoConnection);
    // Setting Connected to true connects on the port set at that moment, so the test moves back to
    // COM1 first, and ResultCode shows that the connect succeeded.
    kkt->Connected = false;
    kkt->ComNumber = 1;
    kkt->Connected = true;
    EXPECT_TRUE(bool(kkt->Connected));
    EXPECT_EQ(int(kkt->ResultCode), 0);
}

TEST_F(ConnectionTest, WhatIsNotModelledSaysSo)
{
    // Checks the premise: the expectations below test the unsupported path only while the emulator
    // does not model this method.
    ASSERT_FALSE(emulator::VirtualKKTModels(QStringLiteral("EKLZActivization")));
    EXPECT_EQ(kkt->EKLZActivization(), emulator::Err::NotSupported);
    EXPECT_EQ(int(kkt->ResultCode), emulator::Err::NotSupported);
    EXPECT_EQ(QString(kkt->ResultCodeDescription), QStringLiteral("Не поддерживается виртуальной ККТ"));
    // MethodSupported reads the name from MethodName. The second name is written all in lower case
    // and is still reported as supported.
    kkt->MethodName = QStringLiteral("EKLZActivization");
    EXPECT_FALSE(kkt->MethodSupported());
    kkt->MethodName = QStringLiteral("fnbuildregistrationreport");
    EXPECT_TRUE(kkt->MethodSupported());
}

TEST_F(ConnectionTest, ExchangeTraceAndOperatorFollowTheCall)
{
    // The device reports the password's operator back, so 3 comes back in OperatorNumber.
    kkt->Password = 3;
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->OperatorNumber), 3);
    // The password travels as four bytes, low byte first, right after the one-byte command code.
    EXPECT_EQ(QString(kkt->ECRInput), QStringLiteral("11 03 00 00 00 00 00 00 00 01 00"))
        << "the code, the password, the opening record";
    EXPECT_TRUE(QString(kkt->ECROutput).startsWith(QStringLiteral("11 00 "))) << "with the records of what it read";
    kkt->Password = 12345;
    // A refused password ends the answer at the code and the error byte, with no records after
    // them.
    EXPECT_EQ(kkt->GetECRStatus(), emulator::Err::WrongPassword);
    EXPECT_EQ(QString(kkt->ECROutput), QStringLiteral("11 4F"));
    kkt->Password = 3;
    // Password 3 passes the status command but not WriteTable, so table writes need a password
    // other than this operator's.
    kkt->TableNumber = 1;
    kkt->RowNumber = 1;
    kkt->FieldNumber = 1;
    kkt->ValueOfFieldInteger = 2;
    EXPECT_EQ(kkt->WriteTable(), emulator::Err::WrongPassword) << "tables are the administrator's";
}

TEST_F(ConnectionTest, EveryMethodShowsItsOwnCommandInTheExchange)
{
    // Maps each command code to the first method that claimed it, so a second method with the same
    // code is reported with both names.
    QMap<QByteArray, QString> methods;
    for (const auto& m : driver::ZelvikMethods()) {
        const QByteArray code = emulator::CommandOf(m.DispId).Code;
        const QString name = QString::fromLatin1(m.Name);
        // A method with no command code runs no device command of its own and is left out of the
        // duplicate check.
        if (code.isEmpty())
            continue;
        EXPECT_FALSE(methods.contains(code)) << name.toStdString() << " and " << methods.value(code).toStdString()
                                             << " share " << code.toHex().toStdString();
        methods.insert(code, name);
    }
    kkt->Price = Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->Sale(), 0);
    const QString sale = kkt->ECRInput;
    // SaleEx is compared with Sale's exchange rather than with a fixed code, so the check holds
    // whatever bytes each method is given.
    ASSERT_EQ(kkt->SaleEx(), 0);
    EXPECT_NE(QString(kkt->ECRInput), sale) << "an alias of a command is still its own method";
}

// The driver's own work that runs device commands shows the last one it ran, with the device's
// answer: the main window's "Передано" and "Принято" after such a method are not empty.
TEST_F(ConnectionTest, TheDriversOwnWorkShowsTheLastDeviceCommandItRan)
{
    // A temporary folder for the files the driver reads and writes. It is removed together with
    // dir at the end of the test.
    QTemporaryDir dir;
    const QString tables = dir.filePath(QStringLiteral("tables.csv"));
    const QString firmware = SaveFile(dir, QStringLiteral("upd_app.bin"), FirmwareImage(100));
    // An empty path from SaveFile stops the test here, before any case runs.
    ASSERT_FALSE(firmware.isEmpty());
    const QString picture = dir.filePath(QStringLiteral("p.bmp"));
    {
        QImage image(8, 300, QImage::Format_RGB32); // more lines than one command takes
        image.fill(Qt::black);
        ASSERT_TRUE(image.save(picture));
    }
    using TSet = std::function<void(TKKT&)>;
    // Each case holds: the method to call, a setter that prepares the driver, the command that
    // must be the last one in the exchange, and the code that both the method and the device's
    // answer carry.
    const struct {
        const char* what;
        int (TKKT::*method)();
        TSet set;
        int lastCommand;
        int code;
    } cases[] = {
        {"ping", &TKKT::Ping, [](TKKT& k) { k.URL = QStringLiteral("localhost"); }, emulator::M_CheckConnection, 0},
        {"firmware update", &TKKT::UpdateFirmware,
            [&](TKKT& k) {
                k.FileName = firmware;
                k.UpdateFirmwareMethod = 1;
            },
            emulator::M_CheckConnection, 0},
        {"picture from a file", &TKKT::LoadImage,
            [&](TKKT& k) {
                k.FileName = picture;
                k.LineNumber = 1;
            },
            emulator::M_LoadGraphics512, 0},
        {"tables to a file", &TKKT::ExportTables, [&](TKKT& k) { k.FileName = tables; }, emulator::M_ReadTable, 0},
        {"tables from the file, a cell changed since", &TKKT::ImportTables,
            [](TKKT& k) {
                // The cases run in order on one driver. This case uses the file the export case
                // wrote, and changes a cell after that export so the import has something to write
                // back.
                k.TableNumber = 4;
                k.RowNumber = 2;
                k.FieldNumber = 1;
                k.ValueOfFieldString = QStringLiteral("changed");
                // ASSERT inside a void lambda only returns from the lambda, so a failure here is
                // recorded but the import still runs.
                ASSERT_EQ(k.WriteTable(), 0);
            },
            emulator::M_WriteTable, 0},
        {"tables refused the password", &TKKT::ExportTables, [](TKKT& k) { k.Password = 12345; },
            emulator::M_GetTableStruct, emulator::Err::WrongPassword},
    };
    // Password 30 is accepted for table writes, where 3 was refused above. The last case changes
    // it, and the loop does not restore it.
    kkt->Password = 30;
    for (const auto& c : cases) {
        c.set(*kkt);
        // Calls the case's member function on the fixture's driver through the member pointer.
        EXPECT_EQ(((*kkt).*c.method)(), c.code) << c.what;
        const QString code = StrToHex(emulator::CommandOf(c.lastCommand).Code);
        EXPECT_TRUE(QString(kkt->ECRInput).startsWith(code + QLatin1Char(' ')))
            << c.what << ": " << QString(kkt->ECRInput).left(20).toStdString();
        // ECROutput must start with the command code, a space, and the case's result as two
        // upper-case hex digits. A success therefore reads as the code followed by " 00".
        EXPECT_TRUE(QString(kkt->ECROutput)
                        .startsWith(code + QStringLiteral(" %1").arg(c.code, 2, 16, QLatin1Char('0')).toUpper()))
            << c.what << ": " << QString(kkt->ECROutput).left(20).toStdString();
    }
    // Puts back the password that the refused case left at 12345, before checking that Disconnect
    // leaves both traces empty.
    kkt->Password = 30;
    ASSERT_EQ(kkt->Disconnect(), 0);
    EXPECT_EQ(QString(kkt->ECRInput), QString()) << "work that reaches no device exchanges nothing";
    EXPECT_EQ(QString(kkt->ECROutput), QString());
}

TEST_F(ConnectionTest, TheVirtualKKTIsTheDriverVersionItImplements)
{
    const int version[] = {kkt->DriverMajorVersion, kkt->DriverMinorVersion, kkt->DriverRelease, kkt->DriverBuild};
    EXPECT_GE(std::vector<int>(std::begin(version), std::end(version)), (std::vector<int>{4, 13, 0, 594}));
    // DriverVersion joins the same four numbers with dots.
    EXPECT_EQ(QString(kkt->DriverVersion),
        QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]));
}

TEST_F(ConnectionTest, SavedParametersComeBackInAnotherDriverObject)
{
    // Values away from a fresh object's defaults, so the other object cannot pass just by starting
    // from the same ones.
    kkt->ComNumber = 7;
    kkt->BaudRate = 4;
    kkt->IPAddress = QStringLiteral("10.0.0.5");
    kkt->OlvaroCashRegisterCode = QStringLiteral("https://qr.virtual.invalid/LINK");
    ASSERT_EQ(kkt->SaveParams(), 0);
    TKKT other;
    // A value different from the saved one, so LoadParams must overwrite it.
    other.ComNumber = 2;
    ASSERT_EQ(other.LoadParams(), 0);
    EXPECT_EQ(int(other.ComNumber), 7);
    EXPECT_EQ(int(other.BaudRate), 4);
    EXPECT_EQ(QString(other.IPAddress), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(QString(other.OlvaroCashRegisterCode), QStringLiteral("https://qr.virtual.invalid/LINK"));
    EXPECT_FALSE(bool(other.Connected)) << "the next command connects by what was loaded";
}

TEST_F(ConnectionTest, PortLockKeepsOtherDriverObjectsOut)
{
    TKKT other;
    // The lock belongs to one driver object. While kkt holds it, another object can neither lock
    // nor run a command, and kkt's own commands still run.
    ASSERT_EQ(kkt->LockPort(), 0);
    EXPECT_EQ(other.LockPort(), emulator::Err::PortBusy);
    EXPECT_EQ(other.GetDeviceMetrics(), emulator::Err::PortBusy);
    EXPECT_EQ(kkt->GetDeviceMetrics(), 0);
    // Once kkt unlocks, the other object's command goes through without that object locking
    // anything.
    ASSERT_EQ(kkt->UnlockPort(), 0);
    EXPECT_EQ(other.GetDeviceMetrics(), 0);
}

TEST_F(ConnectionTest, ExchangeRateChangeMovesTheDevice)
{
    // Asks for port 0's parameters, which start at baud code 6, the rate the fixture connects at.
    kkt->PortNumber = 0;
    ASSERT_EQ(kkt->GetExchangeParam(), 0);
    EXPECT_EQ(int(kkt->BaudRate), 6);
    kkt->BaudRate = 1;
    kkt->Timeout = 150;
    // The device moves to baud code 1. kkt set its own BaudRate to 1 beforehand, so its next read
    // still reaches the device and shows the new timeout.
    ASSERT_EQ(kkt->SetExchangeParam(), 0);
    ASSERT_EQ(kkt->GetExchangeParam(), 0);
    EXPECT_EQ(int(kkt->Timeout), 150);
    TKKT other;
    // A fresh driver object starts at baud code 6, where the device no longer answers.
    EXPECT_EQ(other.Connect(), emulator::Err::NoConnection) << "115200 no longer answers";
    other.BaudRate = 1;
    EXPECT_EQ(other.Connect(), 0);
    other.BaudRate = 6;
    // FindDevice starts from code 6 and leaves BaudRate at the rate that answered, here 1.
    EXPECT_EQ(other.FindDevice(), 0);
    EXPECT_EQ(int(other.BaudRate), 1);
}

TEST_F(ConnectionTest, AfterARestartTheDeviceAnswersAtTheAddressItsTablesName)
{
    UseTcpDevice();
    // Writes one integer field in row 1 of a table and returns the write's code.
    const auto write = [this](int table, int field, int value) {
        kkt->TableNumber = table;
        kkt->RowNumber = 1;
        kkt->FieldNumber = field;
        kkt->ValueOfFieldInteger = value;
        return kkt->WriteTable();
    };
    // As the test uses them, field 4 of table 21 holds the next TCP port, and fields 3 to 6 of
    // table 16 hold the four address bytes, written one at a time.
    ASSERT_EQ(write(21, 4, 7790), 0);
    const int address[] = {10, 0, 0, 5};
    for (int b = 0; b < 4; ++b)
        ASSERT_EQ(write(16, 3 + b, address[b]), 0);
    ASSERT_EQ(kkt->GetECRStatus(), 0) << "the tables apply at the restart";
    ASSERT_EQ(kkt->RebootKKT(), 0);
    // After RebootKKT the old address no longer answers, so the driver, still pointed at it, gets
    // NoConnection.
    EXPECT_EQ(kkt->GetECRStatus(), emulator::Err::NoConnection);
    kkt->IPAddress = QStringLiteral("10.0.0.5");
    kkt->TCPPort = 7790;
    EXPECT_EQ(kkt->GetECRStatus(), 0);
    // Restart rebuilds the devices from the store, so the new address must have been saved, not
    // just applied in memory.
    Restart();
    UseTcpDevice();
    kkt->IPAddress = QStringLiteral("10.0.0.5");
    kkt->TCPPort = 7790;
    EXPECT_EQ(kkt->Connect(), 0) << "the new address is stored";
}

TEST_F(ConnectionTest, TcpDevicesAnnounceThemselvesByUdpWhileTheOptionIsOn)
{
    QUdpSocket listener;
    // Port 0 lets the system pick a free port, and the announcer is then pointed at that port.
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    auto* announcer = emulator::TDeviceAnnouncer::Start();
    ASSERT_NE(announcer, nullptr);
    announcer->SetTargetPort(listener.localPort());
    const auto received = [&listener] {
        QStringList datagrams;
        // Keeps reading until 300 ms pass with nothing new, so the list holds every datagram of
        // one announcement round.
        while (listener.waitForReadyRead(300))
            while (listener.hasPendingDatagrams()) {
                QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
                listener.readDatagram(datagram.data(), datagram.size());
                datagrams << QString::fromLatin1(datagram);
            }
        return datagrams;
    };
    announcer->AnnounceAll();
    // The announcing device's serial number is read under that device's lock, for comparison with
    // the datagram.
    const auto device = emulator::TEmulatorTestInterface::Device(2);
    const QString serial = [&] {
        std::lock_guard guard(device->Lock());
        return device->SerialNumber();
    }();
    EXPECT_EQ(received(), QStringList{QStringLiteral("SN:%1;IP:127.0.0.1; port:7778").arg(serial)})
        << "only the device with a TCP port announces";

    // Turning Announce off for that device's config leaves nothing to announce, so the next round
    // must send no datagram.
    auto config = emulator::TDeviceSet::Instance().Configs().last();
    config.Announce = false;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    announcer->AnnounceAll();
    EXPECT_TRUE(received().isEmpty());
    // Points the announcer back at its default port, away from this test's listener.
    announcer->SetTargetPort(emulator::TDeviceAnnouncer::DefaultPort);
}
