// Two driver objects as two test benches on one server, the virtual device behind a
// pseudo-terminal in a program of its own with a store of its own.
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceRegisters.h"
#include "emulator/model/StatusRecord.h"
#include "common/BinUtils.h"
#include "common/DataBlockClient.h"
#include "driver/ZelvikView.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/FiscalMemory.h"
#include "driver/members/Graphics.h"
#include "driver/members/Peripherals.h"
#include "driver/members/Printing.h"
#include "driver/members/ReceiptDB.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"
#include "emulator/commands/CommandTable.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/dialogs/TapePicture.h"
#include "emulator/dialogs/VirtualKKTDialogs.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "platform/PortMap.h"
#include "server/TCPServer.h"
#include "server/oleMain.h"
#include "server/untDcom.h"
#include "tests/fixtures/BarcodeDecoder.h"
#include "tests/fixtures/DeviceFiles.h"
#include "tests/fixtures/OwnedZelvik.h"
#include "tests/server/ServerTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

using namespace servertest;

namespace {

using TKKT = TOwnedZelvik<driver::TConnectionMembers, driver::TFNMembers, driver::TFiscalMemoryMembers,
    driver::TGraphicsMembers, driver::TPeripheralsMembers, driver::TPrintingMembers, driver::TReceiptDBMembers,
    driver::TReceiptsMembers, driver::TReportsMembers, driver::TResultMembers, driver::TServiceMembers,
    driver::TSettingsMembers, driver::TStatusMembers, driver::TTablesMembers>;

constexpr int kWaitMs = 20000;
constexpr qint64 Rub = 10000;
// The store's serial device answers at COM1.
constexpr int kDeviceCom = 1;

// Each test gets a new TCP server on a free port and a new device program whose store lives in
// deviceData, a temporary folder. The benches' own store and the device program's store therefore
// stay apart. The fixture owns the benches, so TearDown can destroy them before it disables the
// server.
class ServedVirtualDeviceTest : public ServerTest {
protected:
    // The server is given a predicate that returns true for any string passed to it.
    ServedVirtualDeviceTest() : server([](const QString&) { return true; }) {}

    void SetUp() override
    {
        ServerTest::SetUp();
        // The emulator is registered, and its test interface and devices are reset. A TKKT without
        // a server route then starts from fresh built-in state, not from state a previous test
        // left behind.
        emulator::RegisterVirtualKKT();
        emulator::TEmulatorTestInterface::Instance().Reset();
        emulator::TEmulatorTestInterface::ResetDevices();
        // The server listens on a port that was free at setup time, and Bench reads it back
        // through server.Port() to build its address.
        server.SetPort(FreePort());
        server.SetEnabled(true);
        // Update applies the port and the enabled flag. If it fails, the test stops here, before
        // any device program is started.
        ASSERT_TRUE(server.Update());
        // The device program starts only after the server is listening.
        StartDevice();
    }
    void TearDown() override
    {
        // Destroying the benches first drops their server connections. The wait then expects the
        // server's port list to empty before the server itself is disabled.
        benches.clear();
        EXPECT_TRUE(WaitUntil([] { return server::TPrinterPortsLink().Ports().Count() == 0; }, kWaitMs));
        server.SetEnabled(false);
        server.Update();
        StopDevice();
        // Clears any device path mapped to COM1 in this process, so the next test starts with no
        // mapping for that port.
        platform::SetPortDevicePath(kDeviceCom, QString());
        ServerTest::TearDown();
    }

    void StartDevice()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing XDG_DATA_HOME at deviceData gives the device program a store of its own. Tests
        // later point this process at the same folder to read what the program stored.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), deviceData.path());
        device.setProcessEnvironment(environment);
        // The program is expected beside the test binary, and its only argument is the COM number
        // it serves.
        device.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/lumeqdev"), {QString::number(kDeviceCom)});
        ASSERT_TRUE(device.waitForStarted(kWaitMs));
        // Without this wait, a bench could reach the server before anything answers at COM1.
        ASSERT_TRUE(device.waitForReadyRead(kWaitMs)) << "it says when it serves";
    }
    void StopDevice()
    {
        // The function returns early when the process is already down. Some tests stop the device
        // themselves, and TearDown calls this again.
        if (device.state() == QProcess::NotRunning)
            return;
        // The process is asked to end and then given up to kWaitMs to finish.
        device.terminate();
        device.waitForFinished(kWaitMs);
    }

    // A bench's driver object, a client of the server.
    TKKT& Bench()
    {
        // Each bench lives behind a unique_ptr. When the vector grows it moves only the pointers,
        // so references returned by earlier Bench calls stay valid.
        benches.push_back(std::make_unique<TKKT>());
        TKKT& kkt = *benches.back();
        // The address in ComputerName routes the driver to the test server, and ComNumber names
        // the port the server opens for it.
        kkt.ComputerName = QStringLiteral("127.0.0.1:%1").arg(server.Port());
        kkt.ComNumber = kDeviceCom;
        kkt.Timeout = 5000;
        // A failed ServerConnect is recorded but the bench is still returned, so the test goes on
        // and reports its other failures.
        EXPECT_EQ(kkt.ServerConnect(), 0);
        return kkt;
    }

    static qint64 SalesOfShift(TKKT& kkt)
    {
        // Reads the shift's sales total register. Callers compare differences against an earlier
        // reading rather than absolute values.
        kkt.RegisterNumber = emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale);
        EXPECT_EQ(kkt.GetCashReg(), 0) << QString(kkt.ResultCodeDescription).toStdString();
        return kkt.ContentsOfCashRegister;
    }

    // Declared before server, so it is constructed earlier and destroyed later.
    server::TDcomFactory factory;
    server::TTCPServer server;
    // device is declared after deviceData, so the process object is destroyed before the folder it
    // writes into is removed.
    QTemporaryDir deviceData;
    QProcess device;
    // Declared last, so the benches are destroyed first, before the device process and the server.
    std::vector<std::unique_ptr<TKKT>> benches;
};

} // namespace

TEST_F(ServedVirtualDeviceTest, TwoBenchesShareTheDeviceThroughTheServer)
{
    TKKT& a = Bench();
    TKKT& b = Bench();
    a.Password = 1;
    b.Password = 1;
    // Each bench named itself to the server: both are in its client list.
    server::TClientsLink clients;
    ASSERT_EQ(clients.Clients().Count(), 2);
    // Both benches run inside this test process, so each client entry must carry this process's
    // id.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(clients.Clients().Items(i)->AppPID(), quint32(QCoreApplication::applicationPid()));

    // A's lock makes B's lock attempt and B's commands fail, while A keeps talking to the device.
    ASSERT_EQ(a.LockPort(), 0);
    EXPECT_EQ(b.LockPort(), -2) << "the port is A's";
    ASSERT_EQ(a.Connect(), 0);
    ASSERT_EQ(a.GetECRStatus(), 0);
    EXPECT_EQ(QString(a.ECRInput).left(2), QStringLiteral("11"));
    EXPECT_FALSE(QString(a.SerialNumber).isEmpty()) << "the status came from the device";
    EXPECT_EQ(b.GetECRStatus(), -2) << "commands of others wait for A's unlock";

    ASSERT_EQ(a.OpenSession(), 0);
    // Sales prices 1 to 5 times Rub add up to 15 Rub. Paying 100 Rub leaves 85 Rub change, which
    // is checked below.
    const qint64 before = SalesOfShift(a);
    for (int i = 1; i <= 5; ++i) {
        a.Price = i * Rub;
        a.Quantity = 1;
        a.StringForPrinting = QStringLiteral("Товар %1").arg(i);
        ASSERT_EQ(a.Sale(), 0) << i << " " << QString(a.ResultCodeDescription).toStdString();
    }
    a.Summ1 = 100 * Rub;
    ASSERT_EQ(a.CloseCheck(), 0);
    EXPECT_EQ(qint64(a.Change), 85 * Rub);
    EXPECT_EQ(SalesOfShift(a) - before, 15 * Rub);

    // Only after A unlocks can B lock. B then reads the same register total, which shows that both
    // benches reach one shared device state.
    ASSERT_EQ(a.UnlockPort(), 0);
    ASSERT_EQ(b.LockPort(), 0);
    EXPECT_EQ(SalesOfShift(b) - before, 15 * Rub);
    EXPECT_EQ(b.UnlockPort(), 0);

    // The benches' own store saw none of it; the device program's store holds it.
    TKKT local;
    // A TKKT with no server route uses this process's own store, which saw none of the sales.
    EXPECT_EQ(SalesOfShift(local), 0);
    benches.clear();
    // The device program is stopped before its store is loaded here, so TearDown's StopDevice
    // returns at once.
    StopDevice();
    const QByteArray ownData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", deviceData.path().toUtf8());
    emulator::TEmulatorTestInterface::ReloadDevices();
    EXPECT_EQ(SalesOfShift(local) - before, 15 * Rub);
    // The environment is restored and the devices are reloaded again, so anything after this reads
    // this process's own store once more.
    qputenv("XDG_DATA_HOME", ownData);
    emulator::TEmulatorTestInterface::ReloadDevices();
}

// A bench on the device program's store draws what that program printed for a client of the server.
TEST_F(ServedVirtualDeviceTest, TheTapePictureShowsWhatTheDeviceProgramPrinted)
{
    TKKT& served = Bench();
    served.Password = 30;
    served.BarcodeType = 8;
    served.BarCode = QStringLiteral("SERVER-ROAD-1");
    served.BarWidth = 2;
    served.LineNumber = 100;
    ASSERT_EQ(served.PrintBarcodeUsingPrinter(), 0) << QString(served.ResultCodeDescription).toStdString();
    // The bench is dropped before this process switches stores, so its server connection is gone
    // first.
    benches.clear();

    const QByteArray ownData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", deviceData.path().toUtf8());
    emulator::TEmulatorTestInterface::ReloadDevices();
    // The tape is rendered from the device program's store, and the barcode is decoded from that
    // image rather than from the driver's fields.
    const QImage picture = emulator::SaveTapePicture(1);
    qputenv("XDG_DATA_HOME", ownData);
    emulator::TEmulatorTestInterface::ReloadDevices();
    EXPECT_EQ(DecodeBarcode(picture, ZXing::BarcodeFormat::Code128), "SERVER-ROAD-1");
}

TEST_F(ServedVirtualDeviceTest, TheServersIdleTimerCancelsAReceiptLeftOpen)
{
    // CloseTimeout is in milliseconds, so the idle timer fires after 300 ms with both automatic
    // port closing and receipt cancelling on.
    server::TServerParams params;
    params.AutoPortClose = true;
    params.AutoRecCancel = true;
    params.CloseTimeout = 300;
    server::SetServerParams(params);
    TKKT& a = Bench();
    a.Password = 1;
    // Mode 8 after OpenCheck is the starting point that the cancel must change.
    ASSERT_EQ(a.OpenCheck(), 0);
    ASSERT_EQ(a.GetECRStatus(), 0);
    ASSERT_EQ(int(a.ECRMode), 8);

    {
        server::THubrik announcer;
        // The port entry is fetched by number straight from the server's list, so the test can
        // watch it close.
        ASSERT_EQ(announcer.OpenCheck(kDeviceCom, 1), 0);
        server::TPrinterPortPtr port = server::TPrinterPortsLink().Ports().ItemByPortNumber(kDeviceCom);
        ASSERT_TRUE(port);
        // The wait expects the idle timer to clear the port's check flag within kWaitMs.
        EXPECT_TRUE(WaitUntil([&] { return !port->CheckOpened(); }, kWaitMs));
        EXPECT_EQ(port->Status().ModeFr & 0x0F, 8) << "the status it saw said the receipt was open";
    }
    // A asks the device again after the timer has run. Its mode must now differ from the
    // open-receipt mode seen before.
    ASSERT_EQ(a.GetECRStatus(), 0);
    EXPECT_NE(int(a.ECRMode), 8) << "the receipt was cancelled";
}

TEST_F(ServedVirtualDeviceTest, TheConnectionPagesCommandsReachTheDevice)
{
    TKKT& a = Bench();
    ASSERT_EQ(a.Connect(), 0);
    EXPECT_TRUE(bool(a.Connected));
    // The exchange parameters asked for are those of PortNumber 0. Baud rate and timeout are saved
    // here so they can be put back afterwards.
    a.PortNumber = 0;
    ASSERT_EQ(a.GetExchangeParam(), 0);
    const int baud = a.BaudRate, timeout = a.Timeout;
    a.BaudRate = 5;
    ASSERT_EQ(a.SetExchangeParam(), 0);
    // BaudRate is zeroed before the read, so the 5 checked next can only have come from the
    // device.
    a.BaudRate = 0;
    ASSERT_EQ(a.GetExchangeParam(), 0);
    EXPECT_EQ(int(a.BaudRate), 5) << "the device keeps what was set";
    EXPECT_EQ(int(a.Timeout), timeout);
    a.BaudRate = baud;
    // The original baud rate is put back, and the driver timeout is set to 5000 for the three
    // waits that follow.
    ASSERT_EQ(a.SetExchangeParam(), 0);
    a.Timeout = 5000;
    EXPECT_EQ(a.WaitConnection(), 0);
    EXPECT_EQ(a.WaitForPrinting(), 0);
    EXPECT_EQ(a.WaitForCheckClose(), 0);
    EXPECT_EQ(a.Disconnect(), 0);
    EXPECT_FALSE(bool(a.Connected));
}

TEST_F(ServedVirtualDeviceTest, APortTheServerCannotOpenIsNoConnection)
{
    TKKT& a = Bench();
    a.ComNumber = 43; // no device in the port map
    // With BinaryConversion on, TransferBytes holds hex text, the same form StrToHex produces
    // elsewhere in these tests.
    a.BinaryConversion = 1;
    a.TransferBytes = QStringLiteral("11 1E 00 00 00");
    // Both the raw exchange and the status request must come back as NoConnection when the server
    // cannot open the port.
    EXPECT_EQ(a.ExchangeBytes(), emulator::Err::NoConnection);
    EXPECT_EQ(a.GetECRStatus(), emulator::Err::NoConnection);
}

TEST_F(ServedVirtualDeviceTest, TypedBytesGetTheSameAnswerAsOnTheBuiltInDevice)
{
    TKKT& served = Bench();
    TKKT local;
    for (TKKT* kkt : {&served, &local})
        kkt->BinaryConversion = 1;
    const QString zeros250 = StrToHex(QByteArray(250, '\0')), zeros300 = StrToHex(QByteArray(300, '\0'));
    // The two devices' clocks may stand a second apart: a status answer is compared without them.
    const auto withoutClock = [](const QString& hex) {
        // Every answer goes through HexToStr and StrToHex, so both sides are compared in the same
        // formatting even when no clock bytes are blanked. Answers that do not start with
        // StatusCode, or that are too short to hold the clock, keep all their bytes.
        QByteArray bytes = HexToStr(hex);
        const int clockAt = 2 + emulator::StatusClockAt; // after the code and the error byte
        if (bytes.startsWith(emulator::StatusCode) && bytes.size() >= clockAt + emulator::StatusClockSize)
            bytes.replace(clockAt, emulator::StatusClockSize, QByteArray(emulator::StatusClockSize, '\0'));
        return StrToHex(bytes);
    };
    // The device program's own part and fetch frames are told from the same codes typed; the result
    // is read from the answer by one rule; a command longer than a frame is refused on both roads.
    for (const QString& sent : {QStringLiteral("FC"), QStringLiteral("10 1E 00 00 00"),
             QStringLiteral("10 00 00 00 00"), QStringLiteral("13 1E 00 00 00"), QStringLiteral("E7 1E 00 00 00"),
             QStringLiteral("FE 04 00 00 00 00"), QStringLiteral("FE EB 00 00 00 00"),
             QStringLiteral("FE E2 00 00 00 00"), QStringLiteral("FE 99 00 00 00 00"), QStringLiteral("E8"),
             QStringLiteral("E8 1E 00 00 00"), QStringLiteral("E9 1E 00 00"), QStringLiteral("EA 00 00 1E 00 00 00"),
             QStringLiteral("EA 5E 0D 1E 00 00 00"),
             QStringLiteral("FF"), QStringLiteral("FF 01 1E 00 00 00"), QStringLiteral("FC ") + zeros250,
             QStringLiteral("11 1E 00 00 00 ") + zeros250, QStringLiteral("11 1E 00 00 00 ") + zeros300}) {
        // The label is the first 20 characters of the hex plus the byte count, so failures on the
        // long zero-padded commands stay readable.
        const std::string what = sent.left(20).toStdString() + " (" + std::to_string(HexToStr(sent).size()) + ")";
        for (TKKT* kkt : {&served, &local}) {
            kkt->TransferBytes = sent;
            // The return value is ignored. Each road is judged by the fields the exchange leaves
            // behind.
            kkt->ExchangeBytes();
        }
        EXPECT_EQ(withoutClock(served.TransferBytes), withoutClock(local.TransferBytes)) << what;
        EXPECT_EQ(int(served.ResultCode), int(local.ResultCode)) << what;
        EXPECT_EQ(QString(served.ResultCodeDescription), QString(local.ResultCodeDescription)) << what;
        // The served road must report the typed bytes in ECRInput exactly as sent, spacing
        // included.
        EXPECT_EQ(QString(served.ECRInput), sent) << what;
        EXPECT_EQ(withoutClock(served.ECROutput), withoutClock(local.ECROutput)) << what;
    }
    // After the loop, local.ResultCode is the result of the last command sent, the one carrying
    // 300 zero bytes.
    EXPECT_EQ(int(local.ResultCode), emulator::Err::BadParameters) << "longer than a frame";
    // The device's own refusal of an own command, whole on both roads.
    for (TKKT* kkt : {&served, &local}) {
        kkt->TransferBytes = QStringLiteral("EA 5E 0D 1E 00 00 00");
        kkt->ExchangeBytes();
        EXPECT_EQ(int(kkt->ResultCode), emulator::Err::PaymentNotFound);
        EXPECT_EQ(QString(kkt->ResultCodeDescription), QStringLiteral("Платеж не найден"));
    }
}

TEST_F(ServedVirtualDeviceTest, ALostServerFailsEveryCommandUntilTheConnectionIsTurnedOff)
{
    TKKT& a = Bench();
    // ConnectionType is read right after ServerConnect, before the server is taken away.
    EXPECT_EQ(int(a.ConnectionType), 1) << "the caption names the server route";
    a.Password = 1;
    ASSERT_EQ(a.GetECRStatus(), 0);
    // Turning the server off makes the bench's existing connection fail from here on.
    server.SetEnabled(false);
    ASSERT_TRUE(server.Update());
    // Repeated commands keep failing with NoConnection rather than falling back to the built-in
    // device, and ServerConnected stays false throughout.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(a.GetECRStatus(), emulator::Err::NoConnection) << attempt;
        EXPECT_FALSE(bool(a.ServerConnected));
    }
    a.BinaryConversion = 1;
    a.TransferBytes = QStringLiteral("10 1E 00 00 00");
    EXPECT_EQ(a.ExchangeBytes(), emulator::Err::NoConnection);
    EXPECT_EQ(a.LockPort(), emulator::Err::NoConnection);
    EXPECT_FALSE(bool(a.PortLocked));
    a.FileType = 0;
    a.BlockNumber = 0;
    a.BlockData = QStringLiteral("x");
    EXPECT_NE(a.LoadBlockOnSDCard(), 0) << "a command of no device code reaches no built-in device either";

    // Only ServerDisconnect switches the route back. ConnectionType returns to 0 and the next
    // command goes to the built-in device.
    ASSERT_EQ(a.ServerDisconnect(), 0);
    EXPECT_EQ(int(a.ConnectionType), 0);
    EXPECT_EQ(a.GetECRStatus(), 0) << "turned off, the built-in device answers again";
}

// Every harmless command the virtual KKT models with no device command code of a device's own:
// pressed on the built-in device and through the server on the device program, both answer alike.
TEST_F(ServedVirtualDeviceTest, EveryHarmlessCommandAnswersAsOnTheBuiltInDevice)
{
    QTemporaryDir files;
    // tables.csv does not exist yet. The export case writes it before the import case reads it, so
    // the order of cases matters.
    const QString tables = files.filePath(QStringLiteral("tables.csv"));
    const QString firmware = SaveFile(files, QStringLiteral("upd_app.bin"), FirmwareImage(1000));
    // The picture is read on the driver's side, by the window program's reader.
    emulator::RegisterVirtualKKTDialogs();
    const QString picture = files.filePath(QStringLiteral("picture.png"));
    {
        QImage image(300, 40, QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); x += 2)
                image.setPixel(x, y, qRgb(0, 0, 0));
        ASSERT_TRUE(image.save(picture));
    }
    using TSet = std::function<void(TKKT&)>;
    const TSet none = [](TKKT&) {};
    // Each case names a driver method and a setter that is applied to both objects before the
    // call. Expected either fixes the built-in device's result or is the -100 sentinel.
    struct TCase {
        const char* What;
        int (TKKT::*Method)();
        TSet Set;
        int Expected; // -100: whatever the built-in device answers
    } cases[] = {
        {"ware read", &TKKT::ReadWare, [](TKKT& k) { k.WareCode = 1; }, -100},
        {"ware registers", &TKKT::GetWareBaseCashRegs, [](TKKT& k) { k.WareCode = 1; }, -100},
        {"cash drawer", &TKKT::OpenDrawer, [](TKKT& k) { k.DrawerNumber = 0; }, 0},
        {"fiscalization parameters", &TKKT::GetFiscalizationParameters, [](TKKT& k) { k.RegistrationNumber = 1; },
            -100},
        {"range of dates and shifts", &TKKT::GetRangeDatesAndSessions, none, -100},
        {"EKLZ activization", &TKKT::ReadEKLZActivizationParams, none, -100},
        {"dump request", &TKKT::DampRequest, [](TKKT& k) { k.DeviceCode = 1; }, -100},
        {"dump block", &TKKT::GetData, none, -100},
        {"dump end", &TKKT::InterruptDataStream, none, -100},
        {"receipt database", &TKKT::DBFindDocument, [](TKKT& k) { k.DocumentNumber = 1; }, -100},
        {"presenter issue", &TKKT::OutputReceipt, none, -100},
        {"presenter open", &TKKT::OpenScreen, none, -100},
        {"presenter close", &TKKT::CloseScreen, none, -100},
        {"IBM status", &TKKT::GetIBMStatus, none, -100},
        {"IBM short status", &TKKT::GetShortIBMStatus, none, -100},
        {"tag description", &TKKT::FNGetTagDescription, [](TKKT& k) { k.TagNumber = 1008; }, -100},
        {"tables to a file", &TKKT::ExportTables, [&](TKKT& k) { k.FileName = tables; }, 0},
        {"tables from the file", &TKKT::ImportTables, [&](TKKT& k) { k.FileName = tables; }, 0},
        {"firmware update", &TKKT::UpdateFirmware,
            [&](TKKT& k) {
                k.FileName = firmware;
                k.UpdateFirmwareMethod = 1;
            },
            0},
        {"picture from a file", &TKKT::LoadImage,
            [&](TKKT& k) {
                k.FileName = picture;
                k.LineNumber = 10;
                k.CenterImage = true;
            },
            0},
        {"the picture printed", &TKKT::Draw,
            [](TKKT& k) {
                k.FirstLineNumber = 10;
                k.LastLineNumber = 49;
            },
            0},
        {"ping", &TKKT::Ping, [](TKKT& k) { k.URL = QStringLiteral("localhost"); }, 0},
        {"SD card block", &TKKT::LoadBlockOnSDCard,
            [](TKKT& k) {
                // The first SD card block is 128 characters of 'x'. The next case changes only
                // BlockNumber and relies on FileType and BlockData left over from this one.
                k.FileType = 1;
                k.BlockNumber = 0;
                k.BlockData = QString(128, QLatin1Char('x'));
            },
            0},
        {"next SD card block", &TKKT::LoadBlockOnSDCard, [](TKKT& k) { k.BlockNumber = 1; }, 0},
    };
    TKKT& served = Bench();
    TKKT local;
    for (TKKT* kkt : {&served, &local}) {
        // Both objects get the same passwords, so differences in the results come from the road
        // and not from the setup.
        kkt->Password = 30;
        kkt->SysAdminPassword = 30;
    }
    for (const TCase& c : cases) {
        // Setters run on both objects in turn, so fields set by earlier cases carry over equally
        // on each road.
        for (TKKT* kkt : {&served, &local}) {
            c.Set(*kkt);
            (kkt->*c.Method)();
        }
        // NotSupported would mean the served road does not model the method at all.
        EXPECT_NE(int(served.ResultCode), emulator::Err::NotSupported) << c.What;
        EXPECT_EQ(int(served.ResultCode), int(local.ResultCode))
            << c.What << ": " << QString(served.ResultCodeDescription).toStdString() << " / "
            << QString(local.ResultCodeDescription).toStdString();
        // The -100 sentinel leaves the result to whatever the built-in device answers. The served
        // result must only match it.
        if (c.Expected != -100) {
            EXPECT_EQ(int(local.ResultCode), c.Expected) << c.What;
        }
        EXPECT_EQ(int(served.LastLineNumber), int(local.LastLineNumber)) << c.What;
        // "Передано" and "Принято": the last device command, the driver's own work's included, the
        // same on both roads.
        for (const auto& [servedBytes, localBytes] :
            {std::pair{QString(served.ECRInput), QString(local.ECRInput)}, {served.ECROutput, local.ECROutput}}) {
            // MethodOfCode maps the last command bytes to a method. -1 means the local bytes
            // belong to no known method, and the served bytes must map to the same one.
            const int method = emulator::MethodOfCode(HexToStr(localBytes));
            EXPECT_NE(method, -1) << c.What << ": " << localBytes.left(20).toStdString();
            EXPECT_EQ(emulator::MethodOfCode(HexToStr(servedBytes)), method)
                << c.What << ": " << servedBytes.left(20).toStdString();
        }
    }
}
