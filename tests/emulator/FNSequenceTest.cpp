// The fiscal storage's order of documents, its reset and the device's technological reset, as a
// device answers them.
#include "VirtualKKTFixture.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"

#include "emulator/model/DeviceErrors.h"

#include <functional>

using FNSequenceTest = VirtualKKTTestWith<driver::TFNMembers, driver::TPrintingMembers, driver::TReceiptsMembers,
    driver::TReportsMembers, driver::TResultMembers, driver::TSettingsMembers, driver::TStatusMembers,
    driver::TTablesMembers>;
using TKKT = FNSequenceTest::TKKT;

namespace Err = emulator::Err;

namespace {

// Sets ReportTypeInt before FNBeginRegistrationReport, which reads it, and returns the device's
// code unchanged. The cases call it with 0 over an unregistered device and with 2 where their
// names speak of re-registration. The replacement-storage test calls it with 1.
int Begin(TKKT& k, int reportType)
{
    k.ReportTypeInt = reportType;
    return k.FNBeginRegistrationReport();
}

// Fills the fields that FNBuildRegistrationReport and FNBuildReregistrationReport read, so a build
// refused in these tests cannot be put down to missing registration data.
void RegistrationData(TKKT& k)
{
    k.INN = QStringLiteral("7700000009");
    k.KKTRegistrationNumber = QStringLiteral("0000000001053615");
    k.TaxType = 1;
}

} // namespace

TEST_F(FNSequenceTest, StorageDocumentsKeepTheirOrder)
{
    using TStep = std::function<int(TKKT&)>;
    // One scenario: `before` must return 0, and `step` must return `code`. The case's description
    // text must also match ErrorText of that code.
    struct Case {
        const char* what;
        bool unregistered; // the TCP device, which leaves the factory unregistered
        // Brings the device into the state that step is tried against; a non-zero result stops the
        // test for that case.
        TStep before;
        TStep step;
        int code;
    };
    // A `before` for cases that need no preparation; it returns 0 so the ASSERT in the loop
    // passes.
    const TStep nothing = [](TKKT&) { return 0; };
    const Case cases[] = {
        {"a re-registration built over a calculation report", false,
            [](TKKT& k) { return k.FNBeginCalculationStateReport(); },
            [](TKKT& k) {
                RegistrationData(k);
                return k.FNBuildReregistrationReport();
            },
            Err::FNWrongState},
        {"a calculation report built over the fiscal mode's closing", false,
            [](TKKT& k) { return k.FNBeginCloseFiscalMode(); },
            [](TKKT& k) { return k.FNBuildCalculationStateReport(); }, Err::FNWrongState},
        {"the fiscal mode closed over a calculation report", false,
            [](TKKT& k) { return k.FNBeginCalculationStateReport(); }, [](TKKT& k) { return k.FNCloseFiscalMode(); },
            Err::FNWrongState},
        {"a correction built over a calculation report", false,
            [](TKKT& k) { return k.FNBeginCalculationStateReport(); },
            [](TKKT& k) {
                k.CalculationSign = 1;
                k.Summ1 = 10000;
                return k.FNBuildCorrectionReceipt();
            },
            Err::FNWrongState},
        {"a calculation report built on its own, as the driver's Build begins it", false, nothing,
            [](TKKT& k) { return k.FNBuildCalculationStateReport(); }, Err::Ok},
        {"a re-registration built over a registration", true, nothing,
            [](TKKT& k) {
                // A refused Begin returns its own code, so the case reports that code and not a
                // later one from the build.
                if (int code = Begin(k, 0))
                    return code;
                RegistrationData(k);
                return k.FNBuildReregistrationReport();
            },
            Err::FNWrongState},
        {"a Begin while a report is open", false, [](TKKT& k) { return k.FNBeginCalculationStateReport(); },
            [](TKKT& k) { return k.FNBeginCloseFiscalMode(); }, Err::FNWrongState},
        {"a re-registration Begin while a report is open", false,
            [](TKKT& k) { return k.FNBeginCalculationStateReport(); }, [](TKKT& k) { return Begin(k, 2); },
            Err::FNWrongState},
        {"a re-registration of a storage not in the fiscal mode", true, nothing, [](TKKT& k) { return Begin(k, 2); },
            Err::FNWrongState},
        {"closing the fiscal mode in a shift", false, [](TKKT& k) { return k.OpenSession(); },
            [](TKKT& k) { return k.FNBeginCloseFiscalMode(); }, Err::WrongMode},
        {"a storage reset of a request it does not know", false, nothing,
            [](TKKT& k) {
                // RequestType 0 is a request the reset does not know, unlike the 0x16 that
                // StorageResetDoesWhatItsRequestAsks uses.
                k.RequestType = 0;
                return k.FNResetState();
            },
            Err::FNUnknownCommand},
        {"a technological reset in a shift", false, [](TKKT& k) { return k.OpenSession(); },
            [](TKKT& k) { return k.ResetSettings(); }, Err::WrongMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from freshly reset devices and a new driver object, so a report or
        // shift left open by one case cannot change the next case's answer.
        emulator::TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<TKKT>();
        kkt->Password = 30;
        // UseTcpDevice is called after the new driver is made and before `before` runs, so both
        // calls go to the unregistered device.
        if (c.unregistered)
            UseTcpDevice();
        ASSERT_EQ(c.before(*kkt), 0);
        EXPECT_EQ(c.step(*kkt), c.code);
        // Checks that the driver's description text matches the code as well, so a right code with
        // the wrong message still fails.
        EXPECT_EQ(QString(kkt->ResultCodeDescription), emulator::ErrorText(c.code));
    }
}

TEST_F(FNSequenceTest, StorageResetDoesWhatItsRequestAsks)
{
    // Confirms the fixture's storage starts in the fiscal phase, so the later Setup phase can only
    // come from the reset.
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    ASSERT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Fiscal);
    kkt->RequestType = 0x16;
    ASSERT_EQ(kkt->FNResetState(), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Setup);
    EXPECT_EQ(int(kkt->DocumentNumber), 0) << "the storage as delivered holds no documents";
}

TEST_F(FNSequenceTest, TechnologicalResetClearsRegistersAndTablesButKeepsTheStorage)
{
    // Puts a sale into the registers and a value into table 4, so the reset has something to clear
    // in both.
    kkt->Price = 10 * Rub;
    kkt->Quantity = 1;
    ASSERT_EQ(kkt->Sale(), 0);
    kkt->Summ1 = 10 * Rub;
    ASSERT_EQ(kkt->CloseCheck(), 0);
    // Closes the shift first, because the first test shows that ResetSettings answers WrongMode
    // while a shift is open.
    ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
    kkt->TableNumber = 4;
    kkt->RowNumber = 1;
    kkt->FieldNumber = 1;
    kkt->ValueOfFieldString = QStringLiteral("КЛИШЕ");
    ASSERT_EQ(kkt->WriteTable(), 0);

    ASSERT_EQ(kkt->ResetSettings(), 0);
    EXPECT_EQ(CashRegister(emulator::CashReg::GrandTotal(emulator::TReceiptKind::Sale)), 0);
    // Reads back the same table, row and field that were written, because those fields are still
    // set on kkt.
    ASSERT_EQ(kkt->ReadTable(), 0);
    EXPECT_NE(QString(kkt->ValueOfFieldString), QStringLiteral("КЛИШЕ"));
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Fiscal) << "the storage keeps its registration";
    // Opening a shift succeeds after the reset, so the device still works with the registered
    // storage.
    EXPECT_EQ(kkt->OpenSession(), 0);
}

TEST_F(FNSequenceTest, AReplacementStorageRecordsItsReasonAndTablesTakeWhatThePagesWrite)
{
    {
        // The device is taken under its own lock only while the storage is replaced; the driver
        // calls that follow run outside the lock.
        const auto device = emulator::TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        device->ReplaceFiscalStorage();
    }
    ASSERT_EQ(Begin(*kkt, 1), 0);
    RegistrationData(*kkt);
    kkt->RegistrationReasonCode = 1;
    ASSERT_EQ(kkt->FNBuildRegistrationReport(), 0);
    // Clears the field before reading the fiscalization result, so the 1 that is read back must
    // come from the stored report and not from the value left there by the write.
    kkt->RegistrationReasonCode = 0;
    ASSERT_EQ(kkt->FNGetFiscalizationResult(), 0);
    EXPECT_EQ(int(kkt->RegistrationReasonCode), 1);

    struct Case {
        int table, field;
        qint64 value;
    };
    // A table of one case, table 17 field 66 set to 12; more table writes can be added as rows.
    for (const Case& c : {Case{17, 66, 12}}) {
        kkt->TableNumber = c.table;
        kkt->RowNumber = 1;
        kkt->FieldNumber = c.field;
        kkt->ValueOfFieldInteger = int(c.value);
        EXPECT_EQ(kkt->WriteTable(), 0) << c.table << "." << c.field;
    }
    kkt->TableNumber = 18;
    kkt->RowNumber = 1;
    kkt->FieldNumber = 8;
    // 64 copies of one Cyrillic letter, so the length is counted in characters and not in Latin-1
    // bytes.
    kkt->ValueOfFieldString = QString(64, QChar(0x0416));
    EXPECT_EQ(kkt->WriteTable(), 0) << "a cashier of 64 characters";

    // The alternative layout: the field the FFD version is written to and the one it is read from.
    auto config = emulator::TEmulatorTestInterface::Device(1)->Config();
    config.AltTableLayout = true;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    kkt->TableNumber = 10;
    kkt->FieldNumber = 29;
    kkt->ValueOfFieldInteger = 2;
    ASSERT_EQ(kkt->WriteTable(), 0);
    kkt->FieldNumber = 4;
    ASSERT_EQ(kkt->ReadTable(), 0);
    EXPECT_EQ(int(kkt->ValueOfFieldInteger), 2);
}
