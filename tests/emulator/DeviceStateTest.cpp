/*
 * Checks the emulator's device state across driver calls, restarts and the properties dialog. It
 * covers where the store and tape live; that registers, documents, an open receipt and
 * configuration survive Restart; that a date change waits for confirmation; the register number
 * ranges; reset and FN replacement from the dialog; receipts from several threads under the port
 * lock; and how a damaged store is reported and set aside. Dialog tests install a handler through
 * TEmulatorTestInterface that clicks the form's controls during ShowProperties. The last tests
 * work on TVirtualDevice directly: ToJson and FromJson must round-trip every state member, and a
 * shift's age must follow a change of the system zone.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Service.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

using DeviceStateTest = VirtualKKTTestWith<driver::TConnectionMembers, driver::TFNMembers, driver::TPrintingMembers,
    driver::TReceiptsMembers, driver::TReportsMembers, driver::TServiceMembers, driver::TSettingsMembers,
    driver::TStatusMembers>;
using TKKT = DeviceStateTest::TKKT;

using emulator::TDeviceSet;
using emulator::TEmulatorTestInterface;

TEST_F(DeviceStateTest, StoreAndTapeLieUnderTheDataFolder)
{
    EXPECT_TRUE(TDeviceSet::StoreFilePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    kkt->StringForPrinting = QStringLiteral("Строка на ленте");
    ASSERT_EQ(kkt->PrintString(), 0);
    EXPECT_TRUE(QString::fromUtf8(TDeviceSet::Instance().Tape(1)).contains(QStringLiteral("Строка на ленте")));
    EXPECT_TRUE(QFile::exists(TDeviceSet::StoreFilePath()));
    EXPECT_EQ(QFile(TDeviceSet::StoreFilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
        << "the store holds passwords";
    // Apart from the store itself, only files whose names begin with the store's name may remain
    // in the state folder.
    const QStringList leftovers = QDir(TDeviceSet::StateFolder()).entryList(QDir::Files);
    for (const QString& name : leftovers)
        EXPECT_TRUE(name.startsWith("devices.sqlite")) << name.toStdString();
}

TEST_F(DeviceStateTest, ShiftRegistersAndDocumentsSurviveARestart)
{
    kkt->Price = 30 * Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->Sale(), 0);
    kkt->Summ1 = 30 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    // The last document number, taken before the restart, so the report after it can be checked to
    // come next.
    const int lastDocument = kkt->DocumentNumber;

    // After Restart, everything checked below comes from what the store kept.
    Restart();
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 2) << "the shift is still open";
    EXPECT_EQ(CashRegister(emulator::CashReg::CashInDrawer), 30 * Rub);
    // FNFindDocument looks up the number in DocumentNumber, and the receipt closed before the
    // restart must still be found.
    kkt->DocumentNumber = lastDocument;
    ASSERT_EQ(kkt->FNFindDocument(), 0);
    EXPECT_EQ(int(kkt->DocumentType), emulator::FNDoc::Receipt);
    ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->DocumentNumber), lastDocument + 1) << "numbering goes on after the restart";
}

// The firmware a device reports is its own setting, kept with it in the store.
TEST_F(DeviceStateTest, EachDeviceReportsTheFirmwareOfItsConfiguration)
{
    // The last config is the TCP device's. The change is followed by Restart, and UseTcpDevice
    // moves the driver onto that device.
    auto tcpDevice = TDeviceSet::Instance().Configs().last();
    tcpDevice.FirmwareVersion = QStringLiteral("C.1");
    TEmulatorTestInterface::SetDeviceConfig(tcpDevice);
    Restart();
    UseTcpDevice();
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(QString(kkt->ECRSoftVersion), "C.1");

    // A new driver object starts on the fixture's serial device, whose config was not changed.
    kkt = std::make_unique<TKKT>();
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(QString(kkt->ECRSoftVersion), "D.1") << "the serial device keeps the model's own firmware";
}

TEST_F(DeviceStateTest, DateWaitsForConfirmation)
{
    // Three days ahead, so the date differs from the device's clock and has to be confirmed.
    const QDate target = QDate::currentDate().addDays(3);
    kkt->Date = QDateTime(target, QTime(0, 0));
    ASSERT_EQ(kkt->SetDate(), 0);
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    // The device now waits in mode 6 for the date to be confirmed, and opening a shift in the
    // meantime is refused.
    EXPECT_EQ(int(kkt->ECRMode), 6);
    EXPECT_EQ(kkt->OpenSession(), emulator::Err::DateNotConfirmed);
    // Confirming a date other than the one set is refused, and the device keeps waiting.
    kkt->Date = QDateTime(target.addDays(1), QTime(0, 0));
    EXPECT_EQ(kkt->ConfirmDate(), emulator::Err::BadParameters);
    kkt->Date = QDateTime(target, QTime(0, 0));
    ASSERT_EQ(kkt->ConfirmDate(), 0);
    kkt->Time = QDateTime(QDate(1899, 12, 30), QTime(10, 30));
    // SetTime leaves the confirmed date in place, as the status read below shows.
    ASSERT_EQ(kkt->SetTime(), 0);
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(QDateTime(kkt->Date).date(), target);
    EXPECT_EQ(QDateTime(kkt->Time).time().hour(), 10);
}

TEST_F(DeviceStateTest, RegisterRangesEndWhereTheDeviceEnds)
{
    struct Case {
        const char* method;
        int number;
        int code;
    };
    // The last valid number of each range and the one past it: operation and cash registers end at
    // 255, and extended cash registers end at 4490.
    const Case cases[] = {
        {"GetOperationReg", 255, 0},
        {"GetOperationReg", 256, emulator::Err::BadParameters},
        {"GetCashReg", 255, 0},
        {"GetCashReg", 256, emulator::Err::BadParameters},
        {"GetCashRegEx", 4096, 0},
        {"GetCashRegEx", 4490, 0},
        {"GetCashRegEx", 4491, emulator::Err::BadParameters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        kkt->RegisterNumber = c.number;
        // CallMethod runs the method named in the string and returns its code as a variant.
        EXPECT_EQ(kkt->CallMethod(QString::fromLatin1(c.method)).toInt(), c.code) << c.number;
    }
    kkt->Price = 10 * Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->Sale(), 0);
    kkt->Summ1 = 10 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    // One sale receipt is counted both in an extended cash register and in an operation register.
    // The cash register reports the count of 1 as 1 * Rub.
    kkt->RegisterNumber = emulator::ExtReg::ShiftReceipts(emulator::TReceiptKind::Sale);
    ASSERT_EQ(kkt->GetCashRegEx(), 0);
    EXPECT_EQ(qint64(kkt->ContentsOfCashRegister), 1 * Rub) << "a count register carries whole numbers";
    kkt->RegisterNumber = emulator::OpReg::ShiftReceipts(emulator::TReceiptKind::Sale);
    ASSERT_EQ(kkt->GetOperationReg(), 0);
    EXPECT_EQ(int(kkt->ContentsOfOperationRegister), 1);
}

TEST_F(DeviceStateTest, PropertiesDialogMovesAndResetsDevices)
{
    // An open shift, which the dialog's reset must close.
    ASSERT_EQ(kkt->OpenSession(), 0);
    TEmulatorTestInterface::Instance().SetDialogHandler([](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        // The handler sets COM5 and baud index 2, presses reset and accepts the dialog, so the
        // device moves to those settings.
        form.seComNumber->setValue(5);
        form.cbBaudRate->setCurrentIndex(2);
        form.btnReset->click();
        return true;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    EXPECT_EQ(kkt->GetECRStatus(), emulator::Err::NoConnection) << "nothing answers on COM1 any more";
    kkt->ComNumber = 5;
    kkt->BaudRate = 2;
    ASSERT_EQ(kkt->GetECRStatus(), 0);
    EXPECT_EQ(int(kkt->ECRMode), 4) << "the reset closed the shift";
    Restart();
    kkt->ComNumber = 5;
    kkt->BaudRate = 2;
    EXPECT_EQ(kkt->Connect(), 0) << "the set of devices is kept in the store";
}

TEST_F(DeviceStateTest, PropertiesDialogReplacesTheStorage)
{
    // The serial number as FNGetStatus reports it, kept to compare with the one after replacement.
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    const QString oldSerial = kkt->SerialNumber;
    TEmulatorTestInterface::Instance().SetDialogHandler([](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        form.btnReplaceFN->click();
        return true;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Setup) << "a new storage waits for its registration";
    EXPECT_NE(QString(kkt->SerialNumber), oldSerial);
}

TEST_F(DeviceStateTest, ReceiptsFromSeveralThreadsUnderThePortLockAddUp)
{
    // Four threads of ten receipts each, so the registers must show 40 receipts and 40 Rub.
    constexpr int Threads = 4;
    constexpr int Receipts = 10;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&failures] {
            // Each thread has its own driver object, so the port lock alone keeps their receipts
            // apart.
            TKKT own;
            for (int i = 0; i < Receipts; ++i) {
                // The device has one receipt at a time: each client takes the port for its receipt.
                while (own.LockPort() != 0)
                    std::this_thread::yield();
                own.Price = 1 * Rub;
                own.Quantity = 1;
                own.Summ1 = 0;
                failures += own.Sale() != 0;
                own.Summ1 = 1 * Rub;
                failures += own.CloseCheck() != 0;
                // Unlocking after each receipt lets another thread take the port between receipts.
                own.UnlockPort();
            }
        });
    for (auto& w : workers)
        w.join();
    // Every failed Sale or CloseCheck in any thread adds one to the atomic counter.
    EXPECT_EQ(failures, 0);
    kkt->RegisterNumber = emulator::OpReg::ShiftReceipts(emulator::TReceiptKind::Sale);
    ASSERT_EQ(kkt->GetOperationReg(), 0);
    EXPECT_EQ(int(kkt->ContentsOfOperationRegister), Threads * Receipts);
    EXPECT_EQ(CashRegister(emulator::CashReg::ShiftTotal(emulator::TReceiptKind::Sale)), Threads * Receipts * Rub);
    EXPECT_EQ(CashRegister(emulator::CashReg::CashInDrawer), Threads * Receipts * Rub);
}

TEST_F(DeviceStateTest, ADamagedStoreIsReportedKeptAndSetAsideOnReset)
{
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> damage;
    };
    const Case cases[] = {
        {"truncated to nothing", [](const QByteArray&) { return QByteArray(); }},
        {"cut in half", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }},
        {"garbage", [](const QByteArray& bytes) { return QByteArray(bytes.size(), 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from reset devices and a new driver, so the previous case's damage does
        // not carry over.
        TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<TKKT>();
        // Twenty shifts, opened and closed, give the store content for the damage to work on.
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(kkt->OpenSession() == 0 && kkt->PrintReportWithCleaning() == 0, true);
        // The driver goes first, so the reload that follows is the last connection the comment
        // beside it refers to.
        kkt.reset();
        TEmulatorTestInterface::ReloadDevices(); // the last connection folds the journal into the file
        QFile file(TDeviceSet::StoreFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray damaged = c.damage(file.readAll());
        // Truncating before writing means a shorter damage leaves none of the old bytes behind.
        file.resize(0);
        file.write(damaged);
        file.close();

        kkt = std::make_unique<TKKT>();
        EXPECT_EQ(kkt->FNGetStatus(), emulator::Err::NoConnection) << "a damaged store answers no connection";
        const QString error = TDeviceSet::Instance().StoreError();
        // The error names the store file using the platform's separators.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(TDeviceSet::StoreFilePath()))) << error.toStdString();
        file.open(QIODevice::ReadOnly);
        EXPECT_EQ(file.readAll(), damaged) << "nothing is replaced";
        file.close();

        QString shown;
        TEmulatorTestInterface::Instance().SetDialogHandler([&shown](QDialog& dialog) {
            auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
            // The label is read only if it would be visible on the form, so a hidden error gives
            // an empty string and fails the check.
            shown = form.lblStoreError->isVisibleTo(&form) ? form.lblStoreError->text() : QString();
            form.btnReset->click();
            return true;
        });
        ASSERT_EQ(kkt->ShowProperties(), 0);
        EXPECT_TRUE(shown.contains(error)) << "the properties dialog says what is wrong";
        // The reset leaves the damaged bytes in a file named after the store with a "damaged-"
        // part, and the devices start on a new store.
        const QStringList aside = QDir(TDeviceSet::StateFolder()).entryList({"devices.sqlite.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QDir(TDeviceSet::StateFolder()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged) << "the damaged store is kept aside";
        EXPECT_TRUE(TDeviceSet::Instance().StoreError().isEmpty());
        ASSERT_EQ(kkt->FNGetStatus(), 0);
        EXPECT_EQ(int(kkt->FNSessionState), 0) << "a new store starts from the factory";
    }
}

TEST_F(DeviceStateTest, AnOpenReceiptIsStillOpenAfterARestart)
{
    // 12 Rub times 2 makes the 24 Rub subtotal expected after the restart.
    kkt->Price = 12 * Rub;
    kkt->Quantity = 2;
    kkt->StringForPrinting = QStringLiteral("Товар");
    ASSERT_EQ(kkt->Sale(), 0);
    Restart();
    ASSERT_EQ(kkt->GetShortECRStatus(), 0);
    // Mode 8, the same as after the sale, because the receipt was never closed.
    EXPECT_EQ(int(kkt->ECRMode), 8);
    ASSERT_EQ(kkt->CheckSubTotal(), 0);
    EXPECT_EQ(qint64(kkt->Summ1), 24 * Rub);
    kkt->Summ1 = 24 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    // The closed receipt's total lands in department 1 of the sale registers.
    EXPECT_EQ(CashRegister(emulator::CashReg::Department(emulator::TReceiptKind::Sale, 1)), 24 * Rub);
}

// What the store keeps of a device reads back as it was written, with every part of it in use
// (away from a fresh device's): a field ToJson writes and FromJson does not read shows here.
TEST_F(DeviceStateTest, TheStoredStateReadsBackWholeWithEveryPartInUse)
{
    // Firmware and ticket delay are moved off their defaults, so the config kept in the state
    // differs from a fresh device's.
    auto config = TDeviceSet::Instance().Configs().first();
    config.FirmwareVersion = QStringLiteral("C.1");
    config.OFDTicketDelay = 5;
    TEmulatorTestInterface::SetDeviceConfig(config);
    // A receipt with a marking code (documents, a notification, the last document), the shift's
    // report into the buffer, and a receipt of the next shift.
    kkt->CheckType = 1;
    kkt->Price = 50 * Rub;
    kkt->Quantity = 1;
    kkt->Tax1 = 1;
    kkt->Department = 0;
    kkt->StringForPrinting = QStringLiteral("Товар");
    ASSERT_EQ(kkt->FNOperation(), 0);
    // The tag attaches the marking code string to the receipt's item.
    kkt->TagNumber = 1162;
    kkt->TagType = 7;
    kkt->TagValueStr = QStringLiteral("010460406000600021N4N57RTCBUZTQ");
    ASSERT_EQ(kkt->FNSendTagOperation(), 0);
    kkt->Summ1 = 50 * Rub;
    kkt->TaxType = 1;
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);
    ASSERT_EQ(kkt->PrintZReportInBuffer(), 0);
    ASSERT_EQ(kkt->FNOperation(), 0);
    ASSERT_EQ(kkt->FNCloseCheckEx(), 0);

    auto device = TEmulatorTestInterface::Device(config.Id);
    ASSERT_NE(device, nullptr);
    // The device's own methods below are called under its lock, which stays held until the end of
    // the test.
    std::lock_guard lock(device->Lock());
    // Each call from here on moves one more part of the state off its default, as the comparison
    // with a fresh device requires.
    ASSERT_EQ(device->SetExchangeParams(0, emulator::TExchangeParams{2, 150, 7779}), 0);
    device->AdvanceClock(3600);
    ASSERT_EQ(device->LoadUserFont(QByteArray(2 * 48, '\x5A')), 0);
    ASSERT_EQ(device->SetServicePassword(0, 1234), 0);
    ASSERT_EQ(device->WriteAuthKey(QByteArray(16, '\x11'), false), 0);
    emulator::TWare ware;
    ware.Price = 10 * Rub;
    ware.Text = QStringLiteral("Товар из базы");
    ASSERT_EQ(device->UpdateWare(5, ware), 0);
    ASSERT_EQ(device->LoadCardBlock(0, 0, QByteArray(128, 'x')), 0);
    const emulator::TMarkingCheck* check = nullptr;
    ASSERT_EQ(device->CheckMarking("010460406000600021N4N57RTCBUZTQ", check), 0);
    ASSERT_EQ(device->Payments().CreatePayData(10 * Rub).Code, 0);
    // Every kind of printed line: the picture of the tape is drawn from them.
    emulator::TBarcodePrint barcode;
    barcode.Symbology = emulator::TSymbology::Code128;
    barcode.Data = "ROAD-1";
    barcode.Alignment = 2;
    barcode.TextPosition = 3;
    barcode.Parameters[4] = 3;
    ASSERT_EQ(device->PrintBarcode(barcode), 0);
    ASSERT_EQ(device->PrintRaster(QByteArray(72, '\x81'), 300), 0);
    ASSERT_EQ(device->Feed(3), 0);
    ASSERT_EQ(device->Cut(true), 0);

    // The serial number is the factory's once the device is registered: given here.
    QJsonObject saved = device->ToJson();
    saved.insert("serial", QStringLiteral("0000000099"));
    // A second device with the same config reads the saved JSON back, and its own ToJson must
    // reproduce it.
    emulator::TVirtualDevice copy(device->Config());
    copy.FromJson(saved);
    const QJsonObject restored = copy.ToJson();
    // A device with a default config gives the fresh values that every saved key must differ from.
    const QJsonObject fresh = emulator::TVirtualDevice(emulator::TDeviceConfig{}).ToJson();
    // The store writes a changed member as StateMembers() lists it: the state holds no other.
    QStringList members;
    for (const auto& member : device->StateMembers())
        members.append(QLatin1String(member.Name));
    members.sort();
    // QJsonObject keys come sorted, so the sorted member names must match them one for one.
    EXPECT_EQ(device->ToJson(false).keys().join(' ').toStdString(), members.join(' ').toStdString());
    for (const QString& key : saved.keys()) {
        EXPECT_EQ(restored.value(key), saved.value(key)) << key.toStdString();
        EXPECT_NE(saved.value(key), fresh.value(key)) << key.toStdString() << " is not in use";
    }
    EXPECT_EQ(restored.keys(), saved.keys());
}

// The state's JSON keeps some members' text between calls: a change after one call must be in
// the next.
TEST(DeviceStateJson, AChangeAfterTheStateWasMadeIsInTheNextState)
{
    emulator::TVirtualDevice device{emulator::TDeviceConfig{}};
    // Made before the change, so the next ToJson is compared against whatever text the device kept
    // from this call.
    const QJsonObject before = device.ToJson();

    emulator::TDeviceConfig config = device.Config();
    config.TcpPort = 7790;
    device.SetConfig(config);
    ASSERT_EQ(device.PrintReport(QStringLiteral("ОТЧЁТ")), 0);
    const QJsonObject after = device.ToJson();

    // The config written after SetConfig must carry the new port, not text kept from the first
    // call.
    EXPECT_EQ(after.value("config").toObject().value("tcpPort"), QJsonValue(7790));
    EXPECT_NE(after.value("lastDocument"), before.value("lastDocument"));
    QStringList lines;
    // lastDocument is an array of strings, one per printed line; joined together, they must
    // contain the report's title.
    for (const QJsonValue& line : after.value("lastDocument").toArray())
        lines.append(line.toString());
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("ОТЧЁТ"))) << lines.join('\n').toStdString();
}

// A program runs for days: a change of the system's zone reaches the shift's age within a second,
// though the age is asked at every command.
TEST(DeviceClock, AShiftsAgeFollowsAChangeOfTheSystemZone)
{
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = qgetenv("TZ");
    // Restores TZ as it was, or unsets it, and rereads the zone however the test ends.
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    });
    // In POSIX zone strings WEST+12 is 12 hours behind UTC and EAST-14 is 14 hours ahead, 26 hours
    // apart.
    qputenv("TZ", "WEST+12");
    tzset();
    emulator::TVirtualDevice device{emulator::TDeviceConfig{}};
    ASSERT_EQ(device.OpenSession(), 0);
    EXPECT_FALSE(device.ShiftOverDay());

    // The opening's wall time, read in this zone, is 26 hours earlier.
    qputenv("TZ", "EAST-14");
    tzset();
    // Waits until the next second begins, since the change is required to show only within a
    // second.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    while (QDateTime::currentMSecsSinceEpoch() / 1000 == second)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // By the new zone's wall clock the shift opened 26 hours ago, so it is now over a day old.
    EXPECT_TRUE(device.ShiftOverDay());
}
