/*
 * Tests RegisterKKT against the virtual KKT and, in one fixture, against a scripted control. Its
 * calls are reduced to a string of steps (table writes as table.row.field, tags, report calls) and
 * compared with the order expected for each FFD version and kind of registration. Other tests
 * check the values that reach the device tables, retries while the device answers busy, cancelling
 * the open document on failure, refusals made before any write, and report answers lost after the
 * report was made. RepeatWhileBusy, driver creation and the defaulting table reads are tested on
 * their own. Both fixtures free the global driver in SetUp and TearDown, so no driver outlives a
 * test.
 */
#include "wizard/untController.h"

#include "driver/ZelvikView.h"
#include "driver/members/FN.h"
#include "driver/members/Receipts.h"
#include "driver/members/Settings.h"
#include "driver/members/Status.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/model/VirtualDevice.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "tests/fixtures/ScriptedZelvik.h"
#include "tests/fixtures/ChildProcess.h"
#include "tests/fixtures/OwnedZelvik.h"

#include <QMap>
#include <functional>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Builds a new view over the global driver on each call, exposing the FN, receipts and status
// members that the checks read.
auto Driver()
{
    return driver::TZelvikView<driver::TFNMembers, driver::TReceiptsMembers, driver::TStatusMembers>(
        wizard::GlobalDriver());
}
using TKKT = TOwnedZelvik<driver::TFNMembers, driver::TSettingsMembers, driver::TStatusMembers>;
} // namespace

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

enum class Kind { New, KeepFN, ReplaceFN };

// FirstTime is set only for New and NewFN only for ReplaceFN, so KeepFN leaves both false. Every
// other field gets one fixed value, which each test changes where it needs to.
TRegParams Params(Kind kind, int ffd)
{
    TRegParams p;
    p.FirstTime = kind == Kind::New;
    p.NewFN = kind == Kind::ReplaceFN;
    p.FFD = ffd;
    p.INN = "123456789047";
    p.RNM = "0000000001045587";
    p.User = "ООО Ромашка";
    p.Cashier = "Иванов, кассир";
    p.Address = "Москва, ул. Ленина, 1";
    p.OFDName = "ОФД";
    p.OFDUrl = "ofd.example.org";
    p.OFDINN = "7704358518";
    p.TaxOfficeURL = "www.nalog.gov.ru";
    p.PayPlace = "Магазин";
    p.SenderEmail = "shop@example.org";
    p.TaxSystem = 0b000011;
    p.WorkMode = 0;
    p.WorkModeEx = 0b00010000;
    // New and KeepFN pass this 3 on to the report, while the ReplaceFN cases below expect 1
    // whatever is set here.
    p.ReasonCode = 3;
    // Bits 0 and 31 are set, so the top bit shows whether the mask survives being written and read
    // back as an integer.
    p.ReasonCodesEx = 0x80000001u;
    p.OFDServer = "ofd.example.org";
    p.OFDPort = 7777;
    p.ServerKM = "km.example.org";
    p.PortKM = 8888;
    p.AutomatNumber = "42";
    return p;
}

// One call as a step of the registration: a table write as table.row.field, a tag, a report
// call; empty for the calls around them. Works on the virtual KKT's log and the double's alike.
template <typename TCall> QString StepOf(const TCall& call)
{
    if (call.Method == "WriteTable")
        return QStringLiteral("%1.%2.%3")
            .arg(call.Property("TableNumber").toInt())
            .arg(call.Property("RowNumber").toInt())
            .arg(call.Property("FieldNumber").toInt());
    if (call.Method == "FNSendTag")
        return QStringLiteral("tag%1").arg(call.Property("TagNumber").toInt());
    // Any other method maps to an empty string, which Sequence then drops.
    static const QMap<QString, QString> reports{{"FNBeginRegistrationReport", "Begin"},
        {"FNBuildRegistrationReport", "Reg"}, {"FNBuildReregistrationReport", "Rereg"}, {"FNCancelDocument", "Cancel"}};
    return reports.value(call.Method);
}

// Joins the non-empty steps with single spaces. For example, a write to 17.1.17, a ReadTable and
// FNBuildRegistrationReport give "17.1.17 Reg".
template <typename TCalls> QString Sequence(const TCalls& calls)
{
    QStringList steps;
    for (const auto& call : calls)
        if (const QString step = StepOf(call); !step.isEmpty())
            steps << step;
    return steps.join(' ');
}

// A property as the first write of the cell saw it.
template <typename TCalls> QVariant WrittenValue(const TCalls& calls, const QString& cell, const char* property)
{
    // Gives an invalid QVariant when the cell was never written.
    for (const auto& call : calls)
        if (call.Method == "WriteTable" && StepOf(call) == cell)
            return call.Property(property);
    return {};
}

// The nine requisite fields of table 18, which appear in this order in every ordinary-layout
// sequence.
const QString Requisites = "18.1.7 18.1.8 18.1.9 18.1.10 18.1.11 18.1.12 18.1.13 18.1.14 18.1.15";

// Against the virtual KKT: the ordinary table layout.
class RegisterKKTTest : public ::testing::Test {
protected:
    // Each test starts from factory devices with an empty, enabled call log. It also starts
    // without a global driver or step notes left from an earlier test.
    void SetUp() override
    {
        emulator::RegisterVirtualKKT();
        FreshDevices();
        Test().Reset();
        Test().EnableCallLog(true);
        FreeGlobalDriver();
        Controller().StepNotes = {};
    }
    void TearDown() override
    {
        FreeGlobalDriver();
        Test().Reset();
        Controller().StepNotes = {};
    }

    static TEmulatorTestInterface& Test() { return TEmulatorTestInterface::Instance(); }

    // Factory state, with the first device of this fixture's table layout.
    void FreshDevices() const
    {
        TEmulatorTestInterface::ResetDevices();
        // On the ordinary layout the reset alone is enough.
        if (!FAltLayout)
            return;
        auto device = TEmulatorTestInterface::Device(1);
        // Copies the config while holding the device's lock, and releases the lock before
        // SetDeviceConfig runs.
        emulator::TDeviceConfig config = [&] {
            std::lock_guard guard(device->Lock());
            return device->Config();
        }();
        config.AltTableLayout = true;
        TEmulatorTestInterface::SetDeviceConfig(config);
    }

    // Factory state with a storage fit for the kind (a new one unless the registered one is kept),
    // and an empty call log.
    void FreshDevicesFor(Kind kind) const
    {
        FreshDevices();
        // KeepFN keeps the factory storage, which the refusal cases show is already registered.
        // New and ReplaceFN need a new, unregistered one.
        if (kind != Kind::KeepFN)
            NewFiscalStorage();
        Test().ClearCallLog();
    }

    // Puts a new storage into device 1 and asserts that the replacement answered 0.
    static void NewFiscalStorage() { ASSERT_EQ(emulator::TDeviceSet::Instance().ReplaceFiscalStorage(1), 0); }

    // Only writes, tags and report calls show here; reads, status calls and field queries are left
    // out.
    static QString Log() { return Sequence(Test().CallLog()); }

    static const emulator::TCallRecord* LastCallOf(const QString& method)
    {
        // The vector is static, so the returned pointer still points into live storage after the
        // function returns. It stays valid only until the next call refills the vector.
        static QVector<emulator::TCallRecord> log;
        log = Test().CallLog();
        for (auto it = log.crbegin(); it != log.crend(); ++it)
            if (it->Method == method)
                return &*it;
        return nullptr;
    }

    // Set by AltLayoutTest's constructor, which runs before SetUp calls FreshDevices.
    bool FAltLayout = false;
};

TEST_F(RegisterKKTTest, SequenceForEachFFDAndKindOfRegistration)
{
    struct Case {
        const char* name;
        Kind kind;
        int ffd;
        bool ofdEnabled;
        QString cashierINN;
        quint8 workMode;
        quint8 agent;
        QString sequence;
        int reasonCode;
        int reportType;
    };
    // The cases show these rules. 17.1.3 is written from FFD 1.0 new on, 18.1.16 only for FFD
    // 1.05, and 19.1.1/19.1.2 only with OFD enabled. 19.1.5/19.1.6 come only for FFD 1.2, and
    // 24.1.1 only with bit 0b100 in the work mode. tag1203 appears only with a cashier INN.
    // 18.1.22 appears after Begin only for FFD 1.1 and 1.2 when the kind is not New. KeepFN ends
    // in Rereg; New and ReplaceFN end in Reg.
    const Case cases[] = {
        {"new, FFD 1.0 beta", Kind::New, 0, false, "", 0, 0, "17.1.17 " + Requisites + " 18.1.21 Begin Reg", 3, 0},
        {"new, FFD 1.0 new, OFD and cashier INN", Kind::New, 1, true, "1234567894", 0, 0,
            "17.1.17 17.1.3 " + Requisites + " 18.1.21 19.1.1 19.1.2 Begin tag1203 Reg", 3, 0},
        {"new, FFD 1.05, agent, vending machine", Kind::New, 2, false, "", 0b100, 0b101,
            "17.1.17 17.1.3 " + Requisites + " 18.1.16 18.1.21 24.1.1 Begin Reg", 3, 0},
        {"new, FFD 1.1", Kind::New, 3, false, "", 0, 0, "17.1.17 17.1.3 " + Requisites + " 18.1.21 Begin Reg", 3, 0},
        {"new, FFD 1.2 without OFD settings", Kind::New, 4, false, "", 0, 0,
            "17.1.17 17.1.3 " + Requisites + " 18.1.21 19.1.5 19.1.6 Begin Reg", 3, 0},
        {"same FN, FFD 1.2", Kind::KeepFN, 4, true, "", 0, 0,
            "17.1.17 17.1.3 " + Requisites + " 18.1.21 19.1.1 19.1.2 19.1.5 19.1.6 Begin 18.1.22 Rereg", 3, 2},
        {"same FN, FFD 1.05", Kind::KeepFN, 2, false, "", 0, 0,
            "17.1.17 17.1.3 " + Requisites + " 18.1.16 18.1.21 Begin Rereg", 3, 2},
        {"same FN, FFD 1.1", Kind::KeepFN, 3, false, "", 0, 0,
            "17.1.17 17.1.3 " + Requisites + " 18.1.21 Begin 18.1.22 Rereg", 3, 2},
        {"new FN, FFD 1.2", Kind::ReplaceFN, 4, false, "1234567894", 0, 0,
            "17.1.17 17.1.3 " + Requisites + " 18.1.21 19.1.5 19.1.6 Begin tag1203 18.1.22 Reg", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from factory devices, so one registration cannot change the next
        // case's path.
        FreshDevicesFor(c.kind);
        TRegParams p = Params(c.kind, c.ffd);
        p.OFDEnabled = c.ofdEnabled;
        p.CashierINN = c.cashierINN;
        p.WorkMode = c.workMode;
        p.Agent = c.agent;

        ASSERT_NO_THROW(RegisterKKT(p));
        EXPECT_EQ(Log().toStdString(), c.sequence.toStdString());
        // The FFD version is read back from the device, not taken from the log.
        EXPECT_EQ(ReadTableInteger(17, 1, 17), c.ffd);

        // KeepFN builds a re-registration report, while New and ReplaceFN both build a
        // registration report.
        const auto* build
            = LastCallOf(c.kind == Kind::KeepFN ? "FNBuildReregistrationReport" : "FNBuildRegistrationReport");
        ASSERT_NE(build, nullptr);
        // New and KeepFN send p.ReasonCode (3) with report types 0 and 2. ReplaceFN sends 1 with
        // report type 1.
        EXPECT_EQ(build->Property("RegistrationReasonCode").toInt(), c.reasonCode);
        EXPECT_EQ(build->Property("ReportTypeInt").toInt(), c.reportType);
        // Every report call in these cases carries a timeout of 10000.
        EXPECT_EQ(build->Property("Timeout").toInt(), 10000);
        EXPECT_EQ(build->Property("KKTRegistrationNumber").toString(), p.RNM);

        // The fiscalization result is read from the device, so it proves what the storage holds,
        // not only what was sent.
        auto d = Driver();
        ASSERT_EQ(d.FNGetFiscalizationResult(), 0);
        EXPECT_EQ(QString(d.INN).trimmed(), p.INN);
        EXPECT_EQ(QString(d.KKTRegistrationNumber).trimmed(), p.RNM);
        EXPECT_EQ(int(d.TaxType), p.TaxSystem);
        EXPECT_EQ(int(d.WorkMode), p.WorkMode);
        // Only re-registration reads back p.ReasonCode, because the replacement sends 1 instead.
        if (c.kind == Kind::KeepFN) {
            EXPECT_EQ(int(d.RegistrationReasonCode), p.ReasonCode);
        }
    }
}

TEST_F(RegisterKKTTest, ValuesReachTheDeviceTables)
{
    NewFiscalStorage();
    TRegParams p = Params(Kind::New, 4);
    p.OFDEnabled = true;
    p.WorkMode = 0b100;
    // With OFD enabled and the vending bit in WorkMode, tables 19 and 24 are written as well.
    ASSERT_NO_THROW(RegisterKKT(p));

    EXPECT_EQ(ReadTableInteger(17, 1, 17), 4);
    EXPECT_EQ(ReadTableInteger(17, 1, 3), 2);
    EXPECT_EQ(ReadTableString(18, 1, 7).trimmed(), p.User);
    EXPECT_EQ(ReadTableString(18, 1, 9).trimmed(), p.Address);
    EXPECT_EQ(ReadTableString(18, 1, 15).trimmed(), p.SenderEmail);
    EXPECT_EQ(ReadTableInteger(18, 1, 21), p.WorkModeEx);
    EXPECT_EQ(ReadTableString(24, 1, 1).trimmed(), p.AutomatNumber);
    EXPECT_EQ(ReadTableString(19, 1, 1).trimmed(), p.OFDServer);
    EXPECT_EQ(ReadTableInteger(19, 1, 2), p.OFDPort);
    EXPECT_EQ(ReadTableString(19, 1, 5).trimmed(), p.ServerKM);
    EXPECT_EQ(ReadTableInteger(19, 1, 6), p.PortKM);
}

TEST_F(RegisterKKTTest, ReasonMaskWithTheTopBitReachesTheTable)
{
    TRegParams p = Params(Kind::KeepFN, 4);
    ASSERT_NO_THROW(RegisterKKT(p));
    // The read value is cast back to unsigned, so with bit 31 set it compares equal to 0x80000001.
    EXPECT_EQ(quint32(ReadTableInteger(18, 1, 22)), p.ReasonCodesEx);
}

TEST_F(RegisterKKTTest, BusyDeviceIsAskedAgainAndMakesOneReport)
{
    NewFiscalStorage();
    // Three busy answers come before success. The report is asked for four times, yet the storage
    // ends with a single registration.
    Test().ScriptResults("FNBuildRegistrationReport", "80, 75, 80, 0");
    ASSERT_NO_THROW(RegisterKKT(Params(Kind::New, 2)));
    EXPECT_TRUE(Log().endsWith("Begin Reg Reg Reg Reg")) << Log().toStdString();
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    EXPECT_EQ(device->FN().Registrations().size(), 1);
}

TEST_F(RegisterKKTTest, FailureInTheDocumentCancelsIt)
{
    NewFiscalStorage();
    // The first tag answers 1, after Begin, so the open document is cancelled. The thrown error
    // carries that answer as its code.
    Test().ScriptResults("FNSendTag", "1");
    TRegParams p = Params(Kind::New, 2);
    p.CashierINN = "1234567894";
    try {
        RegisterKKT(p);
        FAIL() << "no exception";
    } catch (const EDriverResult& e) {
        EXPECT_EQ(e.Code(), 1);
        // The message opens with the code and must go on with some description after it.
        EXPECT_TRUE(e.Message().startsWith("Ошибка 1, ")) << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), QString("Ошибка 1, ").size());
    }
    EXPECT_TRUE(Log().endsWith("Begin tag1203 Cancel")) << Log().toStdString();
}

// Each road the fiscal storage would refuse, and each value the device would refuse whatever the
// pages let through, is refused before the first table write, saying why.
TEST_F(RegisterKKTTest, WorkTheFiscalStorageCannotTakeIsRefusedBeforeAnyWrite)
{
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(emulator::TVirtualDevice&)> setUp;
        QString reason;
        std::function<void(TRegParams&)> change = nullptr;
    };
    // Closes the storage's fiscal mode, after which a re-registration must be refused.
    const auto closeArchive = [](emulator::TVirtualDevice& d) {
        const emulator::TFNDocument* document = nullptr;
        ASSERT_EQ(d.FNBeginCloseFiscalMode(), 0);
        ASSERT_EQ(d.FNCloseFiscalMode(document), 0);
    };
    // No setUp is needed for the first two cases: the factory storage is already registered, and
    // without NewFiscalStorage a replacement finds the same storage. The last four cases break one
    // field value each instead of the device state.
    const Case cases[] = {
        {"new registration on a registered device", Kind::New, nullptr,
            "Регистрация ККТ невозможна: ФН уже зарегистрирован."},
        {"replacement without a new storage", Kind::ReplaceFN, nullptr,
            "Перерегистрация ККТ с заменой ФН невозможна: ФН не заменен"},
        {"re-registration after the archive was closed", Kind::KeepFN, closeArchive,
            "Перерегистрация ККТ невозможна: фискальный режим ФН закрыт."},
        {"re-registration with a shift open", Kind::KeepFN,
            [](emulator::TVirtualDevice& d) { ASSERT_EQ(d.OpenSession(), 0); },
            "Перерегистрация ККТ невозможна: смена открыта"},
        {"another program's document open", Kind::KeepFN,
            [](emulator::TVirtualDevice& d) { ASSERT_EQ(d.FNBeginRegistration(2), 0); },
            "Перерегистрация ККТ невозможна: в ФН открыт документ (13h)"},
        {"a place outside the code page", Kind::KeepFN, nullptr,
            "Поле \"Место расчетов\": символ \"✓\" не может быть записан в ККТ",
            [](TRegParams& p) { p.PayPlace = "Зал ✓ 1"; }},
        {"a user beyond the plane of the code page", Kind::KeepFN, nullptr,
            "Поле \"Наименование организации\": символ \"😀\"", [](TRegParams& p) { p.User = "ООО 😀"; }},
        {"a cashier too long", Kind::KeepFN, nullptr, "Поле \"Имя оператора\": не более 64 символов",
            [](TRegParams& p) { p.Cashier = QString(65, 'k'); }},
        {"an OFD port out of range", Kind::KeepFN, nullptr,
            "Поле \"Порт сервера ОФД\": допустимы числа от 0 до 65535", [](TRegParams& p) { p.OFDPort = 70000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDevices();
        auto device = TEmulatorTestInterface::Device(1);
        if (c.setUp) {
            std::lock_guard guard(device->Lock());
            c.setUp(*device);
        }
        // The table values and the registration count are taken beforehand, so the checks below
        // can prove that the refusal changed nothing.
        const QString user = ReadTableString(18, 1, 7);
        const int ffd = ReadTableInteger(17, 1, 17);
        const auto registrations = [&device] {
            std::lock_guard guard(device->Lock());
            return device->FN().Registrations().size();
        };
        const auto before = registrations();
        Test().ClearCallLog();
        // Picks an FFD other than the device's current one, so that any FFD write would show in
        // 17.1.17.
        TRegParams p = Params(c.kind, ffd == ffd12 ? ffd105 : ffd12);
        p.OFDEnabled = true;
        if (c.change)
            c.change(p);
        try {
            RegisterKKT(p);
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& e) {
            // Only the start of the message is compared, so a case text may stop before the end of
            // the message.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.reason)) << e.what();
        }
        // Reads and status calls may still happen. An empty Log means no table write, no tag, no
        // Begin and no Cancel took place.
        EXPECT_EQ(Log().toStdString(), "") << "nothing written, no document begun";
        EXPECT_EQ(ReadTableString(18, 1, 7), user);
        EXPECT_EQ(ReadTableInteger(17, 1, 17), ffd);
        EXPECT_EQ(registrations(), before);
    }
}

TEST_F(RegisterKKTTest, FailureBeforeTheDocumentDoesNotCancel)
{
    NewFiscalStorage();
    Test().ClearCallLog();
    // The first table write, 17.1.17, fails with 3 before Begin, so there is no document to
    // cancel.
    Test().ScriptResults("WriteTable", "3");
    EXPECT_THROW(RegisterKKT(Params(Kind::New, 2)), EDriverResult);
    EXPECT_EQ(Log().toStdString(), "17.1.17");
}

// The link drops on the way back: the device made the report, only its answer is lost. The
// storage shows the report, so the registration is done and nothing is cancelled; a report the
// device did not make is still a failure that cancels the document.
TEST_F(RegisterKKTTest, AnAnswerLostAfterTheReportWasMadeIsARegistrationDone)
{
    struct Case {
        const char* name;
        Kind kind;
        const char* build;
        int registrations;
    };
    const Case cases[] = {
        {"registration", Kind::New, "FNBuildRegistrationReport", 1},
        {"re-registration", Kind::KeepFN, "FNBuildReregistrationReport", 2},
        {"re-registration with a new storage", Kind::ReplaceFN, "FNBuildRegistrationReport", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDevicesFor(c.kind);
        // The device makes the report, and its answer comes back as -1.
        Test().LoseAnswer(c.build, -1);
        TDocumentAnswer answer = TDocumentAnswer::Received;
        ASSERT_NO_THROW(answer = RegisterKKT(Params(c.kind, ffd12)));
        EXPECT_EQ(answer, TDocumentAnswer::Lost);
        EXPECT_FALSE(Log().contains("Cancel")) << Log().toStdString();
        // The report is not asked for again after the loss.
        EXPECT_EQ(Test().CalledMethods().count(c.build), 1) << "the report is asked for once";
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        // KeepFN adds to the registration the factory storage already holds, hence 2
        // registrations.
        EXPECT_EQ(device->FN().Registrations().size(), c.registrations);
        EXPECT_EQ(device->FN().LifeState, emulator::FNPhase::Fiscal);
    }

    FreshDevices();
    NewFiscalStorage();
    Test().ClearCallLog();
    // Without LoseAnswer, the -1 is the device's own answer and no report is made. That is a real
    // failure, so the document is cancelled.
    Test().ScriptResults("FNBuildRegistrationReport", "-1");
    EXPECT_THROW(RegisterKKT(Params(Kind::New, ffd12)), EDriverResult);
    EXPECT_TRUE(Log().endsWith("Reg Cancel")) << Log().toStdString();
}

// The answer to the report is lost, and the storage's state is not read at once after it: the
// device is still busy printing the report, or the link is still down. The registration is found
// made at once or on the next attempt, which compares with the storage as it was before the first,
// and is reported made without a second report.
TEST_F(RegisterKKTTest, ALostAnswerWhoseStorageIsReadLateIsStillARegistrationDone)
{
    struct Case {
        const char* name;
        Kind kind;
        const char* build;
        // The status reads: the one before the writes, the one after the loss.
        const char* status;
        bool failsFirst;
        int registrations;
    };
    const Case cases[] = {
        {"registration, busy once", Kind::New, "FNBuildRegistrationReport", "0, 80", false, 1},
        {"registration, link down", Kind::New, "FNBuildRegistrationReport", "0, -1", true, 1},
        {"re-registration, busy once", Kind::KeepFN, "FNBuildReregistrationReport", "0, 75", false, 2},
        {"re-registration, link down", Kind::KeepFN, "FNBuildReregistrationReport", "0, -1", true, 2},
        {"new storage, link down", Kind::ReplaceFN, "FNBuildRegistrationReport", "0, -1", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDevicesFor(c.kind);
        // Cleared for each case, as SetUp does once per test, so each case starts without notes
        // from the case before.
        Controller().StepNotes = {};
        Test().LoseAnswer(c.build, -1);
        // The first status read, before the writes, answers 0. The read after the loss answers the
        // scripted busy or link-down value.
        Test().ScriptResults("FNGetStatus", c.status);
        const TRegParams p = Params(c.kind, ffd12);
        // With the link down, the first call fails. The second call finds the registration by
        // comparing with the storage as it was before the first call.
        if (c.failsFirst) {
            EXPECT_THROW(RegisterKKT(p), EDriverResult);
        }
        TDocumentAnswer answer = TDocumentAnswer::Received;
        ASSERT_NO_THROW(answer = RegisterKKT(p));
        EXPECT_EQ(answer, TDocumentAnswer::Lost);
        EXPECT_EQ(Test().CalledMethods().count(c.build), 1) << "the report is asked for once";
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        EXPECT_EQ(device->FN().Registrations().size(), c.registrations);
        EXPECT_EQ(device->FN().LifeState, emulator::FNPhase::Fiscal);
    }

    // Once the registration is found, a later one is a new registration again, refused here.
    EXPECT_THROW(RegisterKKT(Params(Kind::ReplaceFN, ffd12)), std::exception);
}

TEST_F(RegisterKKTTest, AbsentFieldsReadAsEmptyOnlyInTheDefaultingReads)
{
    // Field 99 is absent, so the defaulting reads give an empty string and 0.
    EXPECT_EQ(ReadTableStringDef(18, 1, 99), QString());
    EXPECT_EQ(ReadTableIntegerDef(18, 1, 99), 0);
    Test().ScriptResults("ReadTable", "93");
    EXPECT_THROW(ReadTableString(18, 1, 7), EDriverResult);
    // The defaulting read still throws on answer 1, so not every error is read as empty.
    Test().ScriptResults("ReadTable", "1");
    EXPECT_THROW(ReadTableIntegerDef(18, 1, 7), EDriverResult);
}

TEST_F(RegisterKKTTest, ARegistrationShowsInAProcessAlreadyRunningAndSurvivesARestart)
{
    // INN is cleared before the read, so a value left from the last read cannot pass for a fresh
    // one. The result is the life state, a space, then the INN.
    const auto status = [](TKKT& kkt) {
        kkt.FNGetStatus();
        const int life = kkt.FNLifeState;
        kkt.INN = QString();
        kkt.FNGetFiscalizationResult();
        return QByteArray::number(life) + ' ' + QString(kkt.INN).toUtf8();
    };
    // Run as the child process, this test answers each command line with a status, and stops at
    // the first empty command.
    if (fixtures::ChildRole() == "watcher") {
        // The child reloads the devices before it opens its own KKT, and so starts from the
        // parent's stored state.
        TEmulatorTestInterface::ReloadDevices();
        TKKT own;
        own.Password = 30;
        while (!fixtures::ReadCommand().isEmpty())
            fixtures::Say(status(own));
        return;
    }
    NewFiscalStorage();
    fixtures::TChildProcess watcher;
    ASSERT_TRUE(
        watcher.Start("RegisterKKTTest.ARegistrationShowsInAProcessAlreadyRunningAndSurvivesARestart", "watcher"));
    watcher.Send("status");
    // A new storage reads as life state 1 with an empty INN.
    ASSERT_EQ(watcher.WaitLine(), "1 ") << watcher.Output().toStdString();

    const TRegParams p = Params(Kind::ReplaceFN, 4);
    ASSERT_NO_THROW(RegisterKKT(p));
    watcher.Send("status");
    EXPECT_EQ(watcher.WaitLine(), "3 " + p.INN.toUtf8()) << "the running process sees the registration";
    EXPECT_EQ(watcher.Finish(), 0);

    // Freeing the driver and reloading the devices stand for a restart of the program.
    FreeGlobalDriver();
    TEmulatorTestInterface::ReloadDevices();
    TKKT restarted;
    restarted.Password = 30;
    EXPECT_EQ(status(restarted), "3 " + p.INN.toUtf8()) << "the registration survives a restart";
}

TEST_F(RegisterKKTTest, DriverThatCannotBeCreatedIsTriedAgainNextTime)
{
    // Creation fails once, with this message. The next attempt goes through.
    Test().FailCreation("Класс не зарегистрирован", 1);
    EXPECT_THROW(CreateGlobalDriver(), std::exception);
    EXPECT_NO_THROW(CreateGlobalDriver());
    // The driver created on the second try reads with OFD exchange suspended.
    EXPECT_TRUE(bool(Driver().OFDExchangeSuspended));
}

TEST(RepeatWhileBusyTest, RepeatsOnlyOnBusyAnswersAndGivesUpAtTheBound)
{
    struct Case {
        std::vector<int> answers;
        int maxTries;
        int calls;
        int result;
    };
    // Answers 80 and 75 are repeated; any other answer ends the loop. For example, {75, 80, 1}
    // takes three calls and gives 1, and {2, 0} stops at once with 2. Seven 80s with a bound of 5
    // take five calls and give the last 80.
    const Case cases[] = {
        {{0}, 5, 1, 0},
        {{80, 80, 80, 0}, 5, 4, 0},
        {{75, 80, 1}, 5, 3, 1},
        {{2, 0}, 5, 1, 2},
        {{80, 80, 80, 80, 80, 80, 80}, 5, 5, 80},
    };
    for (const Case& c : cases) {
        int calls = 0;
        // Once the answers run out, the last one repeats.
        const int result = RepeatWhileBusy([&] { return c.answers[std::min<size_t>(calls++, c.answers.size() - 1)]; },
            c.maxTries, std::chrono::milliseconds(0));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(result, c.result);
    }
}

TEST(RepeatWhileBusyTest, WindowKeepsRunningItsEventsDuringThePauses)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    int calls = 0;
    // Two busy answers give two 20 ms pauses. The zero-interval timer ticks only if events are
    // processed during those pauses.
    const int result = RepeatWhileBusy([&calls] { return ++calls < 3 ? 80 : 0; }, 5, std::chrono::milliseconds(20));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls, 3);
    EXPECT_GT(ticks, 0);
}

// A model of the alternative layout (model parameter 28 set): the service table takes the FFD
// version, table 13 the extended registration fields and table 16 the vending machine's number.
class AltLayoutTest : public RegisterKKTTest {
protected:
    // Set in the constructor so the flag is in place before SetUp runs FreshDevices.
    AltLayoutTest() { FAltLayout = true; }
    void TearDown() override
    {
        RegisterKKTTest::TearDown();
        // The ordinary layout again for every test after this one.
        TEmulatorTestInterface::ResetDevices();
    }
};

TEST_F(AltLayoutTest, SequenceForEachKindOfRegistration)
{
    const QString req = Requisites;
    struct Case {
        const char* name;
        Kind kind;
        int ffd;
        quint8 workMode;
        quint8 agent;
        QString sequence;
        int ffdWritten;
        int reasonCode;
        int reportType;
    };
    // On this layout 10.1.32 and 10.1.29 take the place of 17.1.17 and 17.1.3, and table 13 takes
    // the place of 18.1.21/18.1.22. Table 16 replaces 24.1.1. The agent is sent as tag1057. FFD
    // 1.0 new is written as 0, and ReplaceFN ends in Rereg with reason 1 and report type 1.
    const Case cases[] = {
        {"new, FFD 1.0 new", Kind::New, 1, 0, 0, "10.1.32 10.1.29 " + req + " 13.1.21 Begin Reg", 0, 3, 0},
        {"new, FFD 1.05, agent, vending machine", Kind::New, 2, 0b100, 0b11,
            "10.1.32 10.1.29 " + req + " 13.1.21 16.1.1 Begin tag1057 Reg", 2, 3, 0},
        {"new FN, FFD 1.2", Kind::ReplaceFN, 4, 0, 0,
            "10.1.32 10.1.29 " + req + " 13.1.21 19.1.5 19.1.6 Begin 13.1.22 Rereg", 4, 1, 1},
        {"same FN, FFD 1.1", Kind::KeepFN, 3, 0, 0, "10.1.32 10.1.29 " + req + " 13.1.21 Begin 13.1.22 Rereg", 3, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDevicesFor(c.kind);
        TRegParams p = Params(c.kind, c.ffd);
        p.WorkMode = c.workMode;
        p.Agent = c.agent;

        ASSERT_NO_THROW(RegisterKKT(p));
        EXPECT_EQ(Log().toStdString(), c.sequence.toStdString());
        // 10.1.32 reads 1 after every case.
        EXPECT_EQ(ReadTableInteger(10, 1, 32), 1);
        EXPECT_EQ(ReadTableInteger(10, 1, 29), c.ffdWritten);

        // On this layout ReplaceFN also builds a re-registration report, so only New looks for the
        // registration report.
        const auto* build
            = LastCallOf(c.kind == Kind::New ? "FNBuildRegistrationReport" : "FNBuildReregistrationReport");
        ASSERT_NE(build, nullptr);
        EXPECT_EQ(build->Property("RegistrationReasonCode").toInt(), c.reasonCode);
        EXPECT_EQ(build->Property("ReportTypeInt").toInt(), c.reportType);

        auto d = Driver();
        ASSERT_EQ(d.FNGetFiscalizationResult(), 0);
        EXPECT_EQ(QString(d.INN).trimmed(), p.INN);
        EXPECT_EQ(QString(d.KKTRegistrationNumber).trimmed(), p.RNM);
        EXPECT_EQ(int(d.WorkMode), p.WorkMode);
        EXPECT_EQ(int(d.WorkModeEx), p.WorkModeEx);
    }
}

TEST_F(AltLayoutTest, ValuesReachTheModelsTables)
{
    TRegParams p = Params(Kind::KeepFN, 4);
    p.WorkMode = 0b100;
    ASSERT_NO_THROW(RegisterKKT(p));

    // The requisites stay in table 18 on this layout.
    EXPECT_EQ(ReadTableString(18, 1, 7).trimmed(), p.User);
    EXPECT_EQ(ReadTableInteger(13, 1, 21), p.WorkModeEx);
    EXPECT_EQ(quint32(ReadTableInteger(13, 1, 22)), p.ReasonCodesEx);
    EXPECT_EQ(ReadTableString(16, 1, 1).trimmed(), p.AutomatNumber);
}

TEST_F(AltLayoutTest, TagsCarryTheirTypesAndValues)
{
    NewFiscalStorage();
    TRegParams p = Params(Kind::New, 2);
    p.CashierINN = "1234567894";
    p.Agent = 0b100;
    ASSERT_NO_THROW(RegisterKKT(p));
    QVector<emulator::TCallRecord> tags;
    // Collects only the tag calls, in the order they were made.
    for (const auto& call : Test().CallLog())
        if (call.Method == "FNSendTag")
            tags << call;
    ASSERT_EQ(tags.size(), 2);
    // 1203 goes as a string value with type 7. 1057 goes as an integer value with type 0.
    EXPECT_EQ(tags[0].Property("TagNumber").toInt(), 1203);
    EXPECT_EQ(tags[0].Property("TagType").toInt(), 7);
    EXPECT_EQ(tags[0].Property("TagValueStr").toString(), p.CashierINN);
    EXPECT_EQ(tags[1].Property("TagNumber").toInt(), 1057);
    EXPECT_EQ(tags[1].Property("TagType").toInt(), 0);
    EXPECT_EQ(tags[1].Property("TagValueInt").toInt(), p.Agent);
}

TEST_F(AltLayoutTest, IntegersGoToTextFieldsAsDecimalText)
{
    // Table 16 holds the vending machine's number as text on this model.
    WriteTableInteger(16, 1, 1, 7777);
    // The integer arrives in the text field as its decimal string.
    EXPECT_EQ(WrittenValue(Test().CallLog(), "16.1.1", "ValueOfFieldString").toString(), "7777");
    EXPECT_EQ(ReadTableString(16, 1, 1).trimmed(), "7777");
    // A numeric field still receives an integer.
    WriteTableInteger(19, 1, 2, 7777);
    EXPECT_EQ(ReadTableInteger(19, 1, 2), 7777);
}

// The ordinary layout on a model whose requisites, OFD and vending-machine tables have numbers
// of their own. The virtual KKT keeps those tables at fixed numbers, so a scripted control
// answers the model parameters here.
class ModelTableNumbersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeGlobalDriver();
        control = std::make_shared<driver::testing::TScriptedZelvik>();
        // Model parameters are answered from modelParams. A number not listed gives an invalid
        // QVariant.
        control->OnCall("ReadModelParamValue", [this](driver::testing::TScriptedZelvik& z) {
            z.Put("ModelParamValue", modelParams.value(z.Value("ModelParamNumber").toInt()));
        });
        // A registered storage with registrations left.
        control->OnCall("FNGetStatus", [](driver::testing::TScriptedZelvik& z) { z.Put("FNLifeState", 3); });
        // 20 registrations are left on the storage.
        control->OnCall(
            "FNGetExpirationTime", [](driver::testing::TScriptedZelvik& z) { z.Put("FreeRegistration", 20); });
        // The requisites, the vending machine's number and the servers are text; the rest 32-bit numbers.
        control->OnCall("GetFieldStruct", [](driver::testing::TScriptedZelvik& z) {
            const int table = z.Value("TableNumber").toInt();
            const int field = z.Value("FieldNumber").toInt();
            // Text fields are 21.1.7 to 21.1.15, every field of table 23, and 22.1.1 and 22.1.5.
            // The size is 64 for text and 4 otherwise.
            const bool text = (table == 21 && field >= 7 && field <= 15) || table == 23
                || (table == 22 && (field == 1 || field == 5));
            z.Put("FieldType", text);
            z.Put("FieldSize", text ? 64 : 4);
            z.Put("MINValueOfField", 0);
            z.Put("MAXValueOfField", -1);
        });
        // Creating the driver under this class now hands back the scripted control's object.
        platform::ClassRegistry::Instance().Register(
            driver::CLASS_Zelvik, "scripted", [this] { return control->Object(); });
    }
    void TearDown() override
    {
        FreeGlobalDriver();
        // The virtual KKT is registered again for the tests that run after this fixture.
        emulator::RegisterVirtualKKT();
    }

    std::shared_ptr<driver::testing::TScriptedZelvik> control;
    // Model parameters 28 (the layout) and 72, 73 and 75 (the numbers of tables 18, 19 and 24).
    const QMap<int, QVariant> modelParams{{28, false}, {72, 21}, {73, 22}, {75, 23}};
};

TEST_F(ModelTableNumbersTest, RegistrationWritesIntoTheModelsTables)
{
    TRegParams p = Params(Kind::KeepFN, 4);
    p.OFDEnabled = true;
    p.WorkMode = 0b100;
    p.CashierINN = "1234567894";
    ASSERT_NO_THROW(RegisterKKT(p));
    const auto calls = control->Calls();
    // 17.1.17 and 17.1.3 stay in table 17. Table 18 becomes 21, 24 becomes 23 and 19 becomes 22,
    // as modelParams gives them.
    EXPECT_EQ(Sequence(calls).toStdString(),
        "17.1.17 17.1.3 21.1.7 21.1.8 21.1.9 21.1.10 21.1.11 21.1.12 21.1.13 21.1.14 21.1.15 "
        "21.1.21 23.1.1 22.1.1 22.1.2 22.1.5 22.1.6 Begin tag1203 21.1.22 Rereg");
    EXPECT_EQ(WrittenValue(calls, "21.1.7", "ValueOfFieldString").toString(), p.User);
    EXPECT_EQ(WrittenValue(calls, "23.1.1", "ValueOfFieldString").toString(), p.AutomatNumber);
    EXPECT_EQ(WrittenValue(calls, "22.1.2", "ValueOfFieldInteger").toInt(), p.OFDPort);
    EXPECT_EQ(quint32(WrittenValue(calls, "21.1.22", "ValueOfFieldInteger").toInt()), p.ReasonCodesEx);

    // The reason mask is written without asking the field's structure; integers ask it first.
    for (size_t i = 1; i < calls.size(); ++i) {
        // The loop starts at 1 so that calls[i - 1] always exists. The mask is 21.1.22, and any
        // write to a field numbered 21 or 2 counts as an integer, such as 21.1.21 or 22.1.2.
        if (calls[i].Method != "WriteTable")
            continue;
        const bool isMask
            = calls[i].Property("TableNumber").toInt() == 21 && calls[i].Property("FieldNumber").toInt() == 22;
        const bool isInteger
            = calls[i].Property("FieldNumber").toInt() == 21 || calls[i].Property("FieldNumber").toInt() == 2;
        if (isMask) {
            EXPECT_NE(calls[i - 1].Method, "GetFieldStruct");
        }
        if (isInteger) {
            EXPECT_EQ(calls[i - 1].Method, "GetFieldStruct");
        }
    }
}

} // namespace
