/*
 * Runs the emulator's fiscal storage through its life phases with the driver's calls, the way the
 * setup wizard makes them: registration from the Setup phase, refused steps in the wrong phase,
 * re-registration, closing the fiscal mode until archiving, replacing the storage, and a model
 * whose parameter 28 moves the wizard to other tables. RegisterAsTheWizardDoes holds the shared
 * call sequence. It reads model parameters to learn the table numbers before it writes the
 * requisites, then opens and builds the registration report. Most tests check the outcome twice,
 * in the same program and after Restart(), so it must come back from the stored device state.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/Connection.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Reports.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "driver/members/Tables.h"

#include "common/RegistrationNumbers.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/dialogs/fmuVirtualKKTProperties.h"

#include <QCheckBox>
#include <QListWidget>

using RegistrationTest = VirtualKKTTestWith<driver::TConnectionMembers, driver::TFNMembers, driver::TPrintingMembers,
    driver::TReceiptsMembers, driver::TReportsMembers, driver::TResultMembers, driver::TSettingsMembers,
    driver::TStatusMembers, driver::TTablesMembers>;
using TKKT = RegistrationTest::TKKT;

namespace {

// Registration data for one run. The defaults give tax system 5 and work mode 8; bit 4 is clear,
// so no automat number is written unless a test sets it.
struct TRegistration {
    QString INN = QStringLiteral("7801234567");
    int TaxSystem = 1 | 4; // ОСН and УСН доход минус расход
    int WorkMode = 1 << 3;
    int WorkModeEx = 1;
    QString CashierINN = QStringLiteral("780123456789");
    QString AutomatNumber = QStringLiteral("A-17");
};

// The calls the wizard's registration makes, in its order and in the table layout the model
// reports, each checked as the wizard checks it.
void RegisterAsTheWizardDoes(TKKT& kkt, const TRegistration& reg, const QString& rnm)
{
    // A failed ASSERT inside this lambda returns only from the lambda. Later steps still run, but
    // the test is already marked failed, and the driver's error text is in the message.
    const auto check = [&](int code, const char* step) {
        ASSERT_EQ(code, 0) << step << ": " << QString(kkt.ResultCodeDescription).toStdString();
    };
    const auto tableNumber = [&](int logical) {
        // Logical table 18 is looked up through model parameter 72 and any other through 73. On
        // the alternative layout these read back 18 and 19.
        kkt.ModelParamNumber = logical == 18 ? 72 : 73;
        check(kkt.ReadModelParamValue(), "model parameter");
        return QVariant(kkt.ModelParamValue).toInt();
    };
    // The field's declared type decides how the number is sent: a nonzero FieldType takes it as
    // decimal text in the string value, zero as an integer. GetFieldStruct must run first so
    // FieldType belongs to this table and field.
    const auto writeInteger = [&](int table, int field, int value) {
        kkt.TableNumber = table;
        kkt.RowNumber = 1;
        kkt.FieldNumber = field;
        check(kkt.GetFieldStruct(), "field structure");
        if (kkt.FieldType)
            kkt.ValueOfFieldString = QString::number(value);
        else
            kkt.ValueOfFieldInteger = value;
        check(kkt.WriteTable(), "integer field");
    };
    // Strings are written without querying the field structure, always to row 1.
    const auto writeString = [&](int table, int field, const QString& text) {
        kkt.TableNumber = table;
        kkt.RowNumber = 1;
        kkt.FieldNumber = field;
        kkt.ValueOfFieldString = text;
        check(kkt.WriteTable(), "string field");
    };

    // A generous timeout for the report that follows, which also waits for printing.
    kkt.Timeout = 10000;
    check(kkt.GetDeviceMetrics(), "metrics");
    kkt.ModelParamNumber = 28;
    kkt.ReadModelParamValue();
    // A true parameter 28 picks the alternative table layout, which changes both the first two
    // writes and where the work-mode extension and automat number go.
    const bool altLayout = QVariant(kkt.ModelParamValue).toBool();
    if (altLayout) {
        writeInteger(10, 32, 1);
        writeInteger(10, 29, 4);
    } else {
        writeInteger(17, 17, 4);
        writeInteger(17, 3, 2);
    }
    const int fs = tableNumber(18);
    const QStringList requisites = {QStringLiteral("ООО Ромашка"), QStringLiteral("Иванов"), QStringLiteral("Москва"),
        QStringLiteral("ОФД"), QStringLiteral("ofd.example"), QStringLiteral("7700000009"),
        QStringLiteral("www.nalog.gov.ru"), QStringLiteral("Магазин"), QStringLiteral("shop@example.ru")};
    // The nine requisites go to fields 7 to 15 of the table from parameter 72. For example, "ООО
    // Ромашка" lands in field 7 and "7700000009" in field 12, which the first test later reads
    // back as INNOFD.
    for (int i = 0; i < requisites.size(); ++i)
        writeString(fs, 7 + i, requisites[i]);
    writeInteger(altLayout ? 13 : fs, 21, reg.WorkModeEx);
    // Only when work mode bit 4 is set: 8 skips this, 12 writes it.
    if (reg.WorkMode & 4)
        writeString(altLayout ? 16 : 24, 1, reg.AutomatNumber);
    writeString(tableNumber(19), 5, QStringLiteral("km.example"));
    // Report type 0 opens a first registration, which the device takes only in the Setup phase.
    kkt.ReportTypeInt = 0;
    check(kkt.FNBeginRegistrationReport(), "begin report");
    kkt.TagNumber = 1203;
    kkt.TagValueStr = reg.CashierINN;
    kkt.TagType = 7;
    check(kkt.FNSendTag(), "cashier INN tag");
    // The registration data is set on the driver only after the tag is sent and is consumed by
    // FNBuildRegistrationReport.
    kkt.INN = reg.INN;
    kkt.KKTRegistrationNumber = rnm;
    kkt.TaxType = reg.TaxSystem;
    kkt.WorkMode = reg.WorkMode;
    kkt.RegistrationReasonCode = 0;
    kkt.WaitForPrinting();
    check(kkt.FNBuildRegistrationReport(), "registration report");
}

} // namespace

TEST_F(RegistrationTest, WizardRegistrationPutsTheDeviceIntoFiscalModeAndSurvivesARestart)
{
    // Switches to the device that is still in Setup, unlike the default one.
    UseTcpDevice();
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    ASSERT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Setup);
    EXPECT_EQ(kkt->OpenSession(), emulator::Err::FNWrongState) << "no shift before registration";
    ASSERT_EQ(kkt->ReadSerialNumber(), 0);
    const TRegistration reg;
    // The registration number is derived from the device's own serial, so the serial must be read
    // first.
    const QString rnm = GenerateRNM(QStringLiteral("42"), reg.INN, kkt->SerialNumber);
    RegisterAsTheWizardDoes(*kkt, reg, rnm);
    // Captured right after the build, so the loop can check that the same report is found both
    // before and after the restart.
    const int reportNumber = kkt->DocumentNumber;
    const QString reportSign = kkt->FiscalSignAsString;

    // Run 1 restarts the emulator and reconnects, so every value below must survive on storage.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "same program" : "after a restart");
        if (run == 1) {
            Restart();
            UseTcpDevice();
        }
        ASSERT_EQ(kkt->FNGetFiscalizationResult(), 0);
        EXPECT_EQ(QString(kkt->INN), reg.INN);
        EXPECT_EQ(QString(kkt->KKTRegistrationNumber), rnm);
        EXPECT_EQ(int(kkt->TaxType), reg.TaxSystem);
        EXPECT_EQ(int(kkt->WorkMode), reg.WorkMode);
        EXPECT_EQ(int(kkt->WorkModeEx), reg.WorkModeEx);
        EXPECT_EQ(QString(kkt->INNOFD), QStringLiteral("7700000009"));
        EXPECT_EQ(int(kkt->DocumentNumber), reportNumber);
        EXPECT_EQ(QString(kkt->FiscalSignAsString), reportSign);
        ASSERT_EQ(kkt->FNGetStatus(), 0);
        EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Fiscal);
        // DocumentNumber is the input of FNFindDocument here, not a result.
        kkt->DocumentNumber = reportNumber;
        ASSERT_EQ(kkt->FNFindDocument(), 0);
        EXPECT_EQ(int(kkt->DocumentType), emulator::FNDoc::Registration);
        ASSERT_EQ(kkt->GetECRStatus(), 0);
        EXPECT_EQ(QString(kkt->INN), reg.INN);
    }
    // Reads the emulator's device 2 directly to see that exactly one extra tag was stored with the
    // report.
    EXPECT_EQ(emulator::TEmulatorTestInterface::Device(2)->FN().Documents().last().Tags.size(), 1)
        << "the cashier's INN went with the report";
    EXPECT_EQ(kkt->OpenSession(), 0) << "a registered device opens shifts";
}

TEST_F(RegistrationTest, RegistrationStepsAreRefusedInTheWrongPhase)
{
    // The device on COM1 leaves the factory registered.
    kkt->ReportTypeInt = 0;
    // Report type 0 is a first registration, refused on a device already in fiscal mode; the build
    // is refused too.
    EXPECT_EQ(kkt->FNBeginRegistrationReport(), emulator::Err::FNWrongState);
    kkt->INN = QStringLiteral("7801234567");
    kkt->KKTRegistrationNumber = QStringLiteral("0000000001000000");
    kkt->TaxType = 1;
    EXPECT_EQ(kkt->FNBuildRegistrationReport(), emulator::Err::FNWrongState);

    kkt->RegistrationReasonCode = 3;
    kkt->TaxType = 2;
    // Type 2 opens a re-registration, which the registered device accepts.
    kkt->ReportTypeInt = 2;
    ASSERT_EQ(kkt->FNBeginRegistrationReport(), 0);
    ASSERT_EQ(kkt->FNBuildReregistrationReport(), 0);
    ASSERT_EQ(kkt->FNGetFiscalizationResult(), 0);
    EXPECT_EQ(int(kkt->RegistrationReasonCode), 3);
    EXPECT_EQ(int(kkt->TaxType), 2);
    // Selects the first registration: its tax type 1 must stay apart from the 2 just written.
    kkt->RegistrationNumber = 1;
    ASSERT_EQ(kkt->FNGetFiscalizationResultByNumber(), 0);
    EXPECT_EQ(int(kkt->TaxType), 1) << "the first registration keeps its own data";

    // A report refused for its data stays open for the next try.
    ASSERT_EQ(kkt->FNBeginRegistrationReport(), 0);
    struct Case {
        const char* inn;
        int taxType;
    };
    // A five-digit INN, an INN with a letter, and tax type 0. The report is opened once above, so
    // each later refusal proves the previous one left it open.
    for (const Case& c : {Case{"12345", 1}, Case{"78012345678X", 1}, Case{"7801234567", 0}}) {
        SCOPED_TRACE(c.inn);
        kkt->INN = QString::fromLatin1(c.inn);
        kkt->TaxType = c.taxType;
        EXPECT_EQ(kkt->FNBuildReregistrationReport(), emulator::Err::FNBadParameters);
    }
}

TEST_F(RegistrationTest, ClosingTheFiscalModeEndsFiscalWork)
{
    ASSERT_EQ(kkt->OpenSession(), 0);
    // Refused while a shift is open, with WrongMode rather than a storage-state error.
    EXPECT_EQ(kkt->FNCloseFiscalMode(), emulator::Err::WrongMode) << "the shift must be closed first";
    // The report with cleaning closes the shift, so the calculation-state report and the closing
    // can follow.
    ASSERT_EQ(kkt->PrintReportWithCleaning(), 0);
    ASSERT_EQ(kkt->FNBeginCalculationStateReport(), 0);
    ASSERT_EQ(kkt->FNBuildCalculationStateReport(), 0);
    EXPECT_GT(int(kkt->DocumentCount), 0) << "nothing reaches an operator from a virtual device";
    ASSERT_EQ(kkt->FNBeginCloseFiscalMode(), 0);
    ASSERT_EQ(kkt->FNCloseFiscalMode(), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::PostFiscal);
    const int lastDocument = kkt->DocumentNumber;
    EXPECT_EQ(kkt->OpenSession(), emulator::Err::FNWrongState);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    // Nothing was sent and numbering starts at 1, so the count of unsent messages equals the last
    // document number.
    EXPECT_EQ(int(kkt->MessageCount), lastDocument);
    EXPECT_EQ(int(kkt->DocumentNumber), 1) << "the first unsent document";

    // Once every document has its ticket the transfer to the operator is over.
    emulator::TEmulatorTestInterface::AdvanceClock(1, 3);
    ASSERT_EQ(kkt->FNGetInfoExchangeStatus(), 0);
    EXPECT_EQ(int(kkt->MessageCount), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    // After every ticket arrives, PostFiscal turns into Archived, and shifts stay refused.
    EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Archived);
    EXPECT_EQ(kkt->OpenSession(), emulator::Err::FNWrongState);
}

TEST_F(RegistrationTest, ANewFiscalStorageIsRegisteredByTheReplacementReport)
{
    const auto device = emulator::TEmulatorTestInterface::Device(1);
    QString oldSerial;
    {
        // The device's state is changed directly, so it is done under the device's own lock.
        std::lock_guard guard(device->Lock());
        oldSerial = device->FN().Serial;
        device->ReplaceFiscalStorage();
    }
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Setup);
    // FNGetStatus reports the serial of the new storage.
    EXPECT_NE(QString(kkt->SerialNumber), oldSerial);
    // Report type 1 opens the re-registration for a new storage, as FNCurrentDocument confirms.
    kkt->ReportTypeInt = 1;
    ASSERT_EQ(kkt->FNBeginRegistrationReport(), 0);
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNCurrentDocument), emulator::FNOpen::ReregistrationNewFN);
    kkt->INN = QStringLiteral("7700000009");
    kkt->KKTRegistrationNumber = QStringLiteral("0000000001053615");
    kkt->TaxType = 1;
    kkt->RegistrationReasonCode = 2;
    // Reason 2 is refused on the new storage; reason 1 below is accepted.
    EXPECT_EQ(kkt->FNBuildReregistrationReport(), emulator::Err::FNWrongState)
        << "a new storage takes a re-registration only for its own replacement";
    kkt->RegistrationReasonCode = 1;
    ASSERT_EQ(kkt->FNBuildReregistrationReport(), 0);
    EXPECT_EQ(int(kkt->DocumentNumber), 1) << "the new storage numbers from one";
    ASSERT_EQ(kkt->FNGetStatus(), 0);
    EXPECT_EQ(int(kkt->FNLifeState), emulator::FNPhase::Fiscal);
    // Table 18 field 4 must hold the new storage's serial after the report.
    kkt->TableNumber = 18;
    kkt->RowNumber = 1;
    kkt->FieldNumber = 4;
    ASSERT_EQ(kkt->ReadTable(), 0);
    EXPECT_EQ(QString(kkt->ValueOfFieldString), QString(kkt->SerialNumber));
}

TEST_F(RegistrationTest, AlternativeLayoutModelTakesTheWizardsOtherTables)
{
    // The handler picks the second device in the list and turns on the alternative layout.
    // Returning true accepts the dialog.
    emulator::TEmulatorTestInterface::Instance().SetDialogHandler([](QDialog& dialog) {
        auto& form = static_cast<emulator::TfmVirtualKKTProperties&>(dialog);
        form.lstDevices->setCurrentRow(1);
        form.chkAltTableLayout->setChecked(true);
        return true;
    });
    ASSERT_EQ(kkt->ShowProperties(), 0);
    UseTcpDevice();
    TRegistration reg;
    // Bit 4 is set, so RegisterAsTheWizardDoes writes the automat number, here to table 16.
    reg.WorkMode = 4 | 8; // a vending machine: its number goes to the model's table
    reg.WorkModeEx = 0x21;
    ASSERT_EQ(kkt->ReadSerialNumber(), 0);
    const QString rnm = GenerateRNM(QStringLiteral("42"), reg.INN, kkt->SerialNumber);
    RegisterAsTheWizardDoes(*kkt, reg, rnm);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "same program" : "after a restart");
        if (run == 1) {
            Restart();
            UseTcpDevice();
        }
        const struct {
            int number;
            QVariant value;
        } params[] = {{28, true}, {72, 18}, {73, 19}, {75, 16}};
        for (const auto& p : params) {
            kkt->ModelParamNumber = p.number;
            ASSERT_EQ(kkt->ReadModelParamValue(), 0);
            EXPECT_EQ(QVariant(kkt->ModelParamValue), p.value) << "parameter " << p.number;
        }
        ASSERT_EQ(kkt->FNGetFiscalizationResult(), 0);
        EXPECT_EQ(QString(kkt->KKTRegistrationNumber), rnm);
        EXPECT_EQ(int(kkt->WorkModeEx), reg.WorkModeEx) << "taken from table 13";
        kkt->TableNumber = 16;
        kkt->RowNumber = 1;
        kkt->FieldNumber = 1;
        ASSERT_EQ(kkt->ReadTable(), 0);
        EXPECT_EQ(QString(kkt->ValueOfFieldString), reg.AutomatNumber);
    }

    // Back to the ordinary model: table 16 holds the network settings again, the rest is kept.
    emulator::TDeviceConfig config = emulator::TDeviceSet::Instance().Configs()[1];
    // Only the layout flag changes; the stored tables must keep what was written.
    config.AltTableLayout = false;
    emulator::TEmulatorTestInterface::SetDeviceConfig(config);
    kkt->ModelParamNumber = 28;
    ASSERT_EQ(kkt->ReadModelParamValue(), 0);
    EXPECT_FALSE(QVariant(kkt->ModelParamValue).toBool());
    kkt->TableNumber = 16;
    kkt->FieldNumber = 1;
    ASSERT_EQ(kkt->GetFieldStruct(), 0);
    // On the ordinary layout table 16 field 1 is an integer field again, no longer the automat
    // number's string.
    EXPECT_FALSE(bool(kkt->FieldType));
    kkt->TableNumber = 18;
    kkt->FieldNumber = 7;
    ASSERT_EQ(kkt->ReadTable(), 0);
    // Field 7 still holds the first requisite written through table 18.
    EXPECT_EQ(QString(kkt->ValueOfFieldString), QStringLiteral("ООО Ромашка"));
}
