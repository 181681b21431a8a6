#include "wizard/untController.h"

#include "driver/LumeqLib_TLB.h"
#include "emulator/EmulatorTestInterface.h"
#include "emulator/VirtualDevice.h"
#include "emulator/VirtualKKTRegistration.h"
#include "tests/driver/ScriptedZelvik.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace wizard;
using emulator::TEmulatorTestInterface;

namespace {

enum class Kind { New, KeepFN, ReplaceFN };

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
    p.ReasonCode = 3;
    p.ReasonCodesEx = 0x80000001u;
    p.OFDServer = "ofd.example.org";
    p.OFDPort = 7777;
    p.ServerKM = "km.example.org";
    p.PortKM = 8888;
    p.AutomatNumber = "42";
    return p;
}

// The calls that make the registration, in order: table writes as table.row.field, tags,
// and the report calls.
template <typename TCall>
QString Sequence(const std::vector<TCall>& calls, const std::function<QVariant(const TCall&, const char*)>& get,
                 const std::function<QString(const TCall&)>& method)
{
    QStringList steps;
    for (const TCall& call : calls) {
        const QString name = method(call);
        if (name == "WriteTable")
            steps << QStringLiteral("%1.%2.%3").arg(get(call, "TableNumber").toInt())
                         .arg(get(call, "RowNumber").toInt()).arg(get(call, "FieldNumber").toInt());
        else if (name == "FNSendTag")
            steps << QStringLiteral("tag%1").arg(get(call, "TagNumber").toInt());
        else if (name == "FNBeginRegistrationReport")
            steps << "Begin";
        else if (name == "FNBuildRegistrationReport")
            steps << "Reg";
        else if (name == "FNBuildReregistrationReport")
            steps << "Rereg";
        else if (name == "FNCancelDocument")
            steps << "Cancel";
    }
    return steps.join(' ');
}

const QString Requisites = "18.1.7 18.1.8 18.1.9 18.1.10 18.1.11 18.1.12 18.1.13 18.1.14 18.1.15";

// Against the virtual KKT: the ordinary table layout.
class RegisterKKTTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emulator::RegisterVirtualKKT();
        TEmulatorTestInterface::ResetDevices();
        Test().Reset();
        Test().EnableCallLog(true);
        FreeGlobalDriver();
    }
    void TearDown() override
    {
        FreeGlobalDriver();
        Test().Reset();
    }

    static TEmulatorTestInterface& Test() { return TEmulatorTestInterface::Instance(); }

    static void NewFiscalStorage()
    {
        auto device = TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        device->ReplaceFiscalStorage();
    }

    static QString Log()
    {
        const auto log = Test().CallLog();
        return Sequence<emulator::TCallRecord>(
            std::vector<emulator::TCallRecord>(log.begin(), log.end()),
            [](const emulator::TCallRecord& c, const char* name) { return c.Property(name); },
            [](const emulator::TCallRecord& c) { return c.Method; });
    }

    static const emulator::TCallRecord* LastCallOf(const QString& method)
    {
        static QVector<emulator::TCallRecord> log;
        log = Test().CallLog();
        for (auto it = log.crbegin(); it != log.crend(); ++it)
            if (it->Method == method)
                return &*it;
        return nullptr;
    }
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
    const Case cases[] = {
        {"new, FFD 1.0 beta", Kind::New, 0, false, "", 0, 0,
         "17.1.17 " + Requisites + " 18.1.21 Begin Reg", 3, 0},
        {"new, FFD 1.0 new, OFD and cashier INN", Kind::New, 1, true, "1234567894", 0, 0,
         "17.1.17 17.1.3 " + Requisites + " 18.1.21 19.1.1 19.1.2 Begin tag1203 Reg", 3, 0},
        {"new, FFD 1.05, agent, vending machine", Kind::New, 2, false, "", 0b100, 0b101,
         "17.1.17 17.1.3 " + Requisites + " 18.1.16 18.1.21 24.1.1 Begin Reg", 3, 0},
        {"new, FFD 1.1", Kind::New, 3, false, "", 0, 0,
         "17.1.17 17.1.3 " + Requisites + " 18.1.21 Begin Reg", 3, 0},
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
        TEmulatorTestInterface::ResetDevices();
        if (c.kind != Kind::KeepFN)
            NewFiscalStorage();
        Test().ClearCallLog();
        TRegParams p = Params(c.kind, c.ffd);
        p.OFDEnabled = c.ofdEnabled;
        p.CashierINN = c.cashierINN;
        p.WorkMode = c.workMode;
        p.Agent = c.agent;

        ASSERT_NO_THROW(RegisterKKT(p));
        EXPECT_EQ(Log().toStdString(), c.sequence.toStdString());

        const auto* build = LastCallOf(c.kind == Kind::KeepFN ? "FNBuildReregistrationReport" : "FNBuildRegistrationReport");
        ASSERT_NE(build, nullptr);
        EXPECT_EQ(build->Property("RegistrationReasonCode").toInt(), c.reasonCode);
        EXPECT_EQ(build->Property("ReportTypeInt").toInt(), c.reportType);
        EXPECT_EQ(build->Property("Timeout").toInt(), 10000);
        EXPECT_EQ(build->Property("KKTRegistrationNumber").toString(), p.RNM);

        driver::TZelvik& d = GlobalDriver();
        ASSERT_EQ(d.FNGetFiscalizationResult(), 0);
        EXPECT_EQ(QString(d.INN).trimmed(), p.INN);
        EXPECT_EQ(QString(d.KKTRegistrationNumber).trimmed(), p.RNM);
        EXPECT_EQ(int(d.TaxType), p.TaxSystem);
        EXPECT_EQ(int(d.WorkMode), p.WorkMode);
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
    EXPECT_EQ(quint32(ReadTableInteger(18, 1, 22)), p.ReasonCodesEx);
}

TEST_F(RegisterKKTTest, BusyDeviceIsAskedAgainAndMakesOneReport)
{
    NewFiscalStorage();
    Test().ScriptResults("FNBuildRegistrationReport", "80, 75, 80, 0");
    ASSERT_NO_THROW(RegisterKKT(Params(Kind::New, 2)));
    EXPECT_TRUE(Log().endsWith("Begin Reg Reg Reg Reg")) << Log().toStdString();
    auto device = TEmulatorTestInterface::Device(1);
    std::lock_guard guard(device->Lock());
    EXPECT_EQ(device->FN().Registrations().size(), 1);
}

TEST_F(RegisterKKTTest, FailureInTheDocumentCancelsItAndKeepsTheTableWrites)
{
    NewFiscalStorage();
    Test().ScriptResults("FNSendTag", "1");
    TRegParams p = Params(Kind::New, 2);
    p.CashierINN = "1234567894";
    try {
        RegisterKKT(p);
        FAIL() << "no exception";
    } catch (const EDriverResult& e) {
        EXPECT_EQ(e.Code(), 1);
        EXPECT_TRUE(e.Message().startsWith("Ошибка 1, ")) << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), QString("Ошибка 1, ").size());
    }
    EXPECT_TRUE(Log().endsWith("Begin tag1203 Cancel")) << Log().toStdString();
    EXPECT_EQ(ReadTableString(18, 1, 7).trimmed(), p.User);
}

TEST_F(RegisterKKTTest, FailureBeforeTheDocumentDoesNotCancel)
{
    Test().ScriptResults("WriteTable", "3");
    EXPECT_THROW(RegisterKKT(Params(Kind::New, 2)), EDriverResult);
    EXPECT_EQ(Log().toStdString(), "17.1.17");
}

TEST_F(RegisterKKTTest, AbsentFieldsReadAsEmptyOnlyInTheDefaultingReads)
{
    EXPECT_EQ(ReadTableStringDef(18, 1, 99), QString());
    EXPECT_EQ(ReadTableIntegerDef(18, 1, 99), 0);
    Test().ScriptResults("ReadTable", "93");
    EXPECT_THROW(ReadTableString(18, 1, 7), EDriverResult);
    Test().ScriptResults("ReadTable", "1");
    EXPECT_THROW(ReadTableIntegerDef(18, 1, 7), EDriverResult);
}

TEST_F(RegisterKKTTest, DriverThatCannotBeCreatedIsTriedAgainNextTime)
{
    Test().FailCreation("Класс не зарегистрирован", 1);
    EXPECT_THROW(CreateGlobalDriver(), std::exception);
    EXPECT_NO_THROW(CreateGlobalDriver());
    EXPECT_TRUE(bool(GlobalDriver().OFDExchangeSuspended));
}

TEST(RepeatWhileBusyTest, RepeatsOnlyOnBusyAnswersAndGivesUpAtTheBound)
{
    struct Case {
        std::vector<int> answers;
        int maxTries;
        int calls;
        int result;
    };
    const Case cases[] = {
        {{0}, 5, 1, 0},
        {{80, 80, 80, 0}, 5, 4, 0},
        {{75, 80, 1}, 5, 3, 1},
        {{2, 0}, 5, 1, 2},
        {{80, 80, 80, 80, 80, 80, 80}, 5, 5, 80},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const int result = RepeatWhileBusy([&] { return c.answers[std::min<size_t>(calls++, c.answers.size() - 1)]; },
                                           c.maxTries, std::chrono::milliseconds(0));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(result, c.result);
    }
}

// A control of the alternative layout (model parameter 28 set), which the virtual KKT does not
// model, scripted instead.
class AltLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeGlobalDriver();
        control = std::make_shared<driver::testing::TScriptedZelvik>();
        control->OnCall("ReadModelParamValue", [this](driver::testing::TScriptedZelvik& z) {
            z.Put("ModelParamValue", modelParams.value(z.Value("ModelParamNumber").toInt()));
        });
        platform::ClassRegistry::Instance().Register(driver::CLASS_Zelvik, "scripted", [this] { return control; });
    }
    void TearDown() override
    {
        FreeGlobalDriver();
        emulator::RegisterVirtualKKT();
    }

    QString Log() const
    {
        return Sequence<driver::testing::TScriptedZelvik::TCall>(
            control->Calls(),
            [](const driver::testing::TScriptedZelvik::TCall& c, const char* name) { return c.Property(name); },
            [](const driver::testing::TScriptedZelvik::TCall& c) { return c.Method; });
    }
    QVariant ValueAt(const QString& step, const char* name) const
    {
        for (const auto& call : control->Calls())
            if (call.Method == "WriteTable"
                && QStringLiteral("%1.1.%2").arg(call.Property("TableNumber").toInt()).arg(call.Property("FieldNumber").toInt()) == step)
                return call.Property(name);
        return {};
    }

    std::shared_ptr<driver::testing::TScriptedZelvik> control;
    // Model parameters 28 (the layout) and 72, 73 and 75 (the numbers of tables 18, 19 and 24).
    QMap<int, QVariant> modelParams{{28, true}, {72, 18}, {73, 19}, {75, 24}};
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
    };
    const Case cases[] = {
        {"new, FFD 1.0 new", Kind::New, 1, 0, 0, "10.1.32 10.1.29 " + req + " 13.1.21 Begin Reg", 0, 3},
        {"new, FFD 1.05, agent, vending machine", Kind::New, 2, 0b100, 0b11,
         "10.1.32 10.1.29 " + req + " 13.1.21 16.1.1 Begin tag1057 Reg", 2, 3},
        {"new FN, FFD 1.2", Kind::ReplaceFN, 4, 0, 0,
         "10.1.32 10.1.29 " + req + " 13.1.21 19.1.5 19.1.6 Begin 13.1.22 Rereg", 4, 1},
        {"same FN, FFD 1.1", Kind::KeepFN, 3, 0, 0, "10.1.32 10.1.29 " + req + " 13.1.21 Begin 13.1.22 Rereg", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TRegParams p = Params(c.kind, c.ffd);
        p.WorkMode = c.workMode;
        p.Agent = c.agent;
        ASSERT_NO_THROW(RegisterKKT(p));
        EXPECT_EQ(Log().toStdString(), c.sequence.toStdString());
        EXPECT_EQ(ValueAt("10.1.32", "ValueOfFieldInteger").toInt(), 1);
        EXPECT_EQ(ValueAt("10.1.29", "ValueOfFieldInteger").toInt(), c.ffdWritten);
        const auto builds = control->CallsOf(c.kind == Kind::New ? "FNBuildRegistrationReport" : "FNBuildReregistrationReport");
        ASSERT_EQ(builds.size(), 1u);
        EXPECT_EQ(builds[0].Property("RegistrationReasonCode").toInt(), c.reasonCode);
    }
}

// The ordinary layout on a model whose requisites, OFD and vending-machine tables have numbers
// of their own.
class ModelTableNumbersTest : public AltLayoutTest {
protected:
    void SetUp() override
    {
        AltLayoutTest::SetUp();
        modelParams = {{28, false}, {72, 21}, {73, 22}, {75, 23}};
    }
};

TEST_F(ModelTableNumbersTest, RegistrationWritesIntoTheModelsTables)
{
    TRegParams p = Params(Kind::KeepFN, 4);
    p.OFDEnabled = true;
    p.WorkMode = 0b100;
    p.CashierINN = "1234567894";
    ASSERT_NO_THROW(RegisterKKT(p));
    EXPECT_EQ(Log().toStdString(),
              "17.1.17 17.1.3 21.1.7 21.1.8 21.1.9 21.1.10 21.1.11 21.1.12 21.1.13 21.1.14 21.1.15 "
              "21.1.21 23.1.1 22.1.1 22.1.2 22.1.5 22.1.6 Begin tag1203 21.1.22 Rereg");
    EXPECT_EQ(ValueAt("21.1.7", "ValueOfFieldString").toString(), p.User);
    EXPECT_EQ(ValueAt("23.1.1", "ValueOfFieldString").toString(), p.AutomatNumber);
    EXPECT_EQ(ValueAt("22.1.2", "ValueOfFieldInteger").toInt(), p.OFDPort);
    EXPECT_EQ(quint32(ValueAt("21.1.22", "ValueOfFieldInteger").toInt()), p.ReasonCodesEx);

    // The reason mask is written without asking the field's structure; integers ask it first.
    const auto calls = control->Calls();
    for (size_t i = 1; i < calls.size(); ++i) {
        if (calls[i].Method != "WriteTable")
            continue;
        const bool isMask = calls[i].Property("TableNumber").toInt() == 21 && calls[i].Property("FieldNumber").toInt() == 22;
        const bool isInteger = calls[i].Property("FieldNumber").toInt() == 21 || calls[i].Property("FieldNumber").toInt() == 2;
        if (isMask) {
            EXPECT_NE(calls[i - 1].Method, "GetFieldStruct");
        }
        if (isInteger) {
            EXPECT_EQ(calls[i - 1].Method, "GetFieldStruct");
        }
    }
}

TEST_F(AltLayoutTest, TagsCarryTheirTypesAndValues)
{
    TRegParams p = Params(Kind::New, 2);
    p.CashierINN = "1234567894";
    p.Agent = 0b100;
    ASSERT_NO_THROW(RegisterKKT(p));
    const auto tags = control->CallsOf("FNSendTag");
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].Property("TagNumber").toInt(), 1203);
    EXPECT_EQ(tags[0].Property("TagType").toInt(), 7);
    EXPECT_EQ(tags[0].Property("TagValueStr").toString(), p.CashierINN);
    EXPECT_EQ(tags[1].Property("TagNumber").toInt(), 1057);
    EXPECT_EQ(tags[1].Property("TagType").toInt(), 0);
    EXPECT_EQ(tags[1].Property("TagValueInt").toInt(), p.Agent);
}

TEST_F(AltLayoutTest, StringFieldsTakeIntegersAsDecimalText)
{
    control->OnCall("GetFieldStruct", [](driver::testing::TScriptedZelvik& z) { z.Put("FieldType", true); });
    WriteTableInteger(19, 1, 2, 7777);
    EXPECT_EQ(ValueAt("19.1.2", "ValueOfFieldString").toString(), "7777");
}

} // namespace
