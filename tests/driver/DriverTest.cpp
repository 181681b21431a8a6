/*
 * These tests check the driver access functions Driver, FreeDriver, DriverExists, TDriverOperation
 * and the logging through GlobalLogger, using a TScriptedZelvik registered in ClassRegistry under
 * CLASS_Zelvik. Each test scripts answers with OnCall handlers or Script result lists, calls the
 * driver, and then inspects the calls recorded by method name along with their properties. The
 * registered factory reads Control when the driver object is created, so a test that replaces
 * Control must call FreeDriver before its next Driver() call. TearDown frees the driver,
 * unregisters the class and restores the C locale, so no state carries over into the next test.
 */
#include "common/LogFile.h"
#include "driver/untDriver.h"
#include "tests/fixtures/ScriptedZelvik.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

using namespace driver;
using driver::testing::TScriptedZelvik;
using platform::ClassRegistry;
using platform::DispatchStatus;
using platform::EDispatchError;

namespace {

class DriverObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this and reads Control each time it runs, so the driver is built on
        // whichever scripted object Control holds at that moment.
        ClassRegistry::Instance().Register(CLASS_Zelvik, "Zelvik", [this] { return Control->Object(); });
    }
    void TearDown() override
    {
        // The driver is freed before the class is unregistered, so the next test creates a new
        // object through its own registration.
        FreeDriver();
        ClassRegistry::Instance().Unregister(CLASS_Zelvik);
        // AmountToStr sets a Russian default locale, and this restores the C locale even when that
        // test fails partway through.
        QLocale::setDefault(QLocale::c());
    }

    // ReadModelParamValue answers the value of the parameter asked for.
    void ModelParams(QMap<int, QVariant> values)
    {
        Control->OnCall("ReadModelParamValue", [values](TScriptedZelvik& c) {
            // A parameter number missing from the map answers with an invalid QVariant.
            c.Put("ModelParamValue", values.value(c.Value("ModelParamNumber").toInt()));
        });
    }

    // A font of the width, in characters, that GetFontMetrics reports.
    void FontMetrics(int printWidth, int charWidth)
    {
        Control->OnCall("GetFontMetrics", [printWidth, charWidth](TScriptedZelvik& c) {
            c.Put("PrintWidth", printWidth);
            c.Put("CharWidth", charWidth);
        });
    }

    QStringList Printed() const
    {
        QStringList lines;
        // The strings are collected in call order, one for each PrintStringWithFont call.
        for (const auto& call : Control->CallsOf("PrintStringWithFont"))
            lines << call.Property("StringForPrinting").toString();
        return lines;
    }

    std::shared_ptr<TScriptedZelvik> Control = std::make_shared<TScriptedZelvik>();
};

} // namespace

TEST_F(DriverObject, CorrectTableNumber)
{
    // Tables 18 and 19 are replaced by parameters 72 and 73, with 73 given as the string "15";
    // tables 17 and 1 pass through unchanged without reading anything.
    ModelParams({{72, 14}, {73, "15"}});
    struct Case {
        int Table;
        int Expected;
        size_t ParamReads;
    };
    const Case cases[] = {{17, 17, 0}, {18, 14, 1}, {19, 15, 1}, {1, 1, 0}};
    size_t reads = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(Driver().CorrectTableNumber(c.Table), c.Expected) << c.Table;
        reads += c.ParamReads;
        // The read count is cumulative: 0, 1, 2, 2, so each corrected table reads its parameter
        // again rather than reusing an earlier answer.
        EXPECT_EQ(Control->CallsOf("ReadModelParamValue").size(), reads) << c.Table;
    }
}

TEST_F(DriverObject, TableAccess)
{
    ModelParams({{72, 14}});
    Control->OnCall("ReadTable", [](TScriptedZelvik& c) {
        // ReadTable answers table*100+field, so 1402 shows table 18 was corrected to 14 and 1803
        // shows ReadTableDef passes 18 through uncorrected.
        c.Put("ValueOfFieldInteger", c.Value("TableNumber").toInt() * 100 + c.Value("FieldNumber").toInt());
        c.Put("ValueOfFieldString", QStringLiteral("Ёж"));
    });
    EXPECT_EQ(Driver().ReadTableInt(18, 1, 2), 1402);
    EXPECT_EQ(Driver().ReadTableStr(1, 1, 1), QByteArray("\xA8\xE6"));
    EXPECT_EQ(Driver().ReadTableDef(18, 1, 3, 0), 1803) << "the default reader does not correct the table";

    // With failing results scripted, ReadTableDef falls back to its default of -7, while
    // ReadTableInt throws EAbort.
    Control->Script("ReadTable", {2, 2});
    EXPECT_EQ(Driver().ReadTableDef(1, 1, 1, -7), -7);
    EXPECT_THROW(Driver().ReadTableInt(1, 1, 1), EAbort);

    Driver().WriteTableInt(18, 2, 3, 55);
    const auto write = Control->CallsOf("WriteTable").back();
    EXPECT_EQ(write.Property("TableNumber").toInt(), 18);
    EXPECT_EQ(write.Property("RowNumber").toInt(), 2);
    EXPECT_EQ(write.Property("FieldNumber").toInt(), 3);
    EXPECT_EQ(write.Property("ValueOfFieldInteger").toInt(), 55);
    Control->Script("WriteTable", {3});
    EXPECT_THROW(Driver().WriteTableInt(1, 1, 1, 0), EAbort);
}

TEST_F(DriverObject, ModelParameters)
{
    ModelParams({{1, true}, {2, false}, {24, 12}, {25, "x"}, {32, 16}});
    EXPECT_TRUE(Driver().CapJrnSensor());
    EXPECT_FALSE(Driver().CapJrnOpticalSensor());
    EXPECT_EQ(Driver().Font1Width(), 12);
    // Parameter 25 answers "x", which cannot convert to a width, so std::invalid_argument is
    // thrown.
    EXPECT_THROW(Driver().Font2Width(), std::invalid_argument);
    EXPECT_EQ(Driver().GetModelID(), 16);
    Control->Script("ReadModelParamValue", {1});
    EXPECT_THROW(Driver().CapFN(), EAbort);
}

// Each payment's sum reaches its own property, and clearing a range leaves the others as they were.
TEST_F(DriverObject, SumsByNumber)
{
    for (int i = 1; i <= 20; ++i)
        Driver().SetSumm(i, i * 100);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(Control->Value(QStringLiteral("Summ%1").arg(i).toLatin1().constData()).toLongLong(), i * 100) << i;
    // The cleared range is inclusive at both ends: Summ2 through Summ19 become 0, while Summ1 and
    // Summ20 keep 100 and 2000.
    Driver().ClearSumms(2, 19);
    EXPECT_EQ(Control->Value("Summ1").toLongLong(), 100);
    EXPECT_EQ(Control->Value("Summ2").toLongLong(), 0);
    EXPECT_EQ(Control->Value("Summ19").toLongLong(), 0);
    EXPECT_EQ(Control->Value("Summ20").toLongLong(), 2000);
    // Numbers 0 and 21 lie outside 1 to 20 and throw EDispatchError, not EAbort.
    for (int number : {0, 21})
        EXPECT_THROW(Driver().SetSumm(number, 1), EDispatchError) << number;
}

TEST_F(DriverObject, IsModelType2)
{
    const std::pair<int, bool> cases[] = {{31, false}, {37, false}, {16, true}, {46, true}, {0, false}, {27, true}};
    for (const auto& [model, expected] : cases) {
        // Each iteration installs a new handler, replacing the previous one, so the model answered
        // changes per case.
        ModelParams({{32, model}});
        EXPECT_EQ(Driver().IsModelType2(), expected) << model;
    }
}

TEST_F(DriverObject, AmountToStr)
{
    struct Case {
        types::Currency Amount;
        bool PointPosition;
        const char* Expected;
    };
    // The expectations treat an amount as ten-thousandths: 12345000 is 1234.50; 125 gives "0,01";
    // without the point, 129900 gives "12" and -9900 gives "0" with no sign.
    const Case cases[] = {
        {12345000, true, "1234,50"},
        {12345000, false, "1234"},
        {-9900, false, "0"},
        {-9900, true, "-0,99"},
        {129900, false, "12"},
        {-129900, false, "-12"},
        {125, true, "0,01"},
        {0, true, "0,00"},
    };
    // The Russian locale gives the decimal comma; the C locale below gives a point.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    for (const auto& c : cases) {
        Control->Put("PointPosition", c.PointPosition);
        EXPECT_EQ(Driver().AmountToStr(c.Amount), QString::fromLatin1(c.Expected)) << c.Amount;
    }
    QLocale::setDefault(QLocale::c());
    Control->Put("PointPosition", true);
    EXPECT_EQ(Driver().AmountToStr(12345000), "1234.50");
}

TEST_F(DriverObject, PrintTextChunksEveryLine)
{
    struct Case {
        QString Text;
        QStringList Printed;
    };
    // With 384/12 = 32 characters per line, the 100-character line splits into 32, 32, 32 and the
    // last 4 ("bcde").
    const QString line100 = QString(96, u'a') + "bcde";
    const Case cases[] = {
        {line100, {QString(32, u'a'), QString(32, u'a'), QString(32, u'a'), "bcde"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Control = std::make_shared<TScriptedZelvik>();
        FreeDriver();
        // The metrics handler must be installed after Control is replaced, so it attaches to the
        // new object.
        FontMetrics(384, 12);
        Driver().PrintText(c.Text, 2);
        EXPECT_EQ(Printed(), c.Printed) << c.Text.toStdString();
        for (const auto& call : Control->CallsOf("PrintStringWithFont"))
            EXPECT_EQ(call.Property("FontType").toInt(), 2);
    }
}

TEST_F(DriverObject, PrintTextWithTheDeviceWrapOnFontZero)
{
    // Font 0 sends the whole text in a single PrintStringWithWrap call and never asks for font
    // metrics.
    Driver().PrintText("one\ntwo", 0);
    ASSERT_EQ(Control->CallsOf("PrintStringWithWrap").size(), 1u);
    EXPECT_EQ(Control->CallsOf("PrintStringWithWrap")[0].Property("StringForPrinting").toString(), "one\ntwo");
    EXPECT_TRUE(Control->CallsOf("GetFontMetrics").empty());
    Control->Script("PrintStringWithWrap", {1});
    EXPECT_THROW(Driver().PrintText("x", 0), EAbort);
}

TEST_F(DriverObject, PrintTextRetriesWhileThePrinterIsBusy)
{
    struct Case {
        std::initializer_list<int> Results;
        size_t Tries;
        bool Stops;
    };
    // Results 80 and 75 count as busy and are retried, up to five tries per line; a result of 1
    // stops at once, as do five busy answers in a row.
    const Case cases[] = {
        {{80, 80, 80, 80, 0}, 5, false},
        {{80, 80, 80, 80, 80}, 5, true},
        {{75, 0}, 2, false},
        {{80, 75, 80, 75, 75}, 5, true},
        {{1}, 1, true},
    };
    for (const auto& c : cases) {
        Control = std::make_shared<TScriptedZelvik>();
        FreeDriver();
        FontMetrics(384, 12);
        Control->Script("PrintStringWithFont", c.Results);
        bool stopped = false;
        try {
            Driver().PrintText("first\nsecond", 1);
        } catch (const EAbort&) {
            stopped = true;
        }
        EXPECT_EQ(stopped, c.Stops) << c.Tries;
        // A stop leaves the second line unprinted; otherwise it prints at the first try.
        EXPECT_EQ(Printed().size(), c.Tries + (c.Stops ? 0 : 1)) << c.Tries;
    }
}

TEST_F(DriverObject, PrintStringWidth)
{
    struct Case {
        int PrintWidth;
        int CharWidth;
        int Expected;
    };
    // A width narrower than one character counts as unknown, like a zero character width.
    const Case cases[] = {{384, 12, 32}, {390, 12, 32}, {384, 0, 40}, {10, 12, 40}, {0, 12, 40}};
    for (const auto& c : cases) {
        FontMetrics(c.PrintWidth, c.CharWidth);
        EXPECT_EQ(Driver().GetPrintStringWidth(1), c.Expected) << c.PrintWidth << "/" << c.CharWidth;
    }
}

TEST_F(DriverObject, PrintStringWidthRestoresThePassword)
{
    FontMetrics(384, 12);
    Control->Put("Password", 1);
    Control->Put("SysAdminPassword", 30);
    EXPECT_EQ(Driver().GetPrintStringWidth(3), 32);
    EXPECT_EQ(Control->Value("Password").toInt(), 1);

    // The second metrics call fails with result 4; Password must still be restored afterwards.
    Control->Script("GetFontMetrics", {4});
    EXPECT_THROW(Driver().GetPrintStringWidth(3), EAbort);
    EXPECT_EQ(Control->Value("Password").toInt(), 1);
    const auto metrics = Control->CallsOf("GetFontMetrics");
    ASSERT_EQ(metrics.size(), 2u);
    // The metrics call is made with SysAdminPassword (30) and the requested font 3, and Password
    // returns to 1 afterwards.
    EXPECT_EQ(metrics[1].Property("Password").toInt(), 30);
    EXPECT_EQ(metrics[1].Property("FontType").toInt(), 3);

    Control->OnCall(
        "GetFontMetrics", [](TScriptedZelvik&) { throw EDispatchError(DispatchStatus::MemberFailed, "сбой"); });
    EXPECT_THROW(Driver().GetPrintStringWidth(3), EDispatchError);
    EXPECT_EQ(Control->Value("Password").toInt(), 1);
}

TEST_F(DriverObject, SendCommand)
{
    Control->OnCall("ExchangeBytes", [](TScriptedZelvik& c) { c.Put("TransferBytes", "55 0a ff"); });
    // SendCommand returns the scripted results in turn, 0 and then 7.
    Control->Script("ExchangeBytes", {0, 7});
    EXPECT_EQ(Driver().SendCommand(QByteArray("\x01\x0A\xFF", 3)), 0);
    const auto sent = Control->CallsOf("ExchangeBytes")[0];
    // Command bytes are sent as uppercase hex pairs separated by spaces, with BinaryConversion set
    // to 1.
    EXPECT_EQ(sent.Property("TransferBytes").toString(), "01 0A FF");
    EXPECT_EQ(sent.Property("BinaryConversion").toInt(), 1);

    QByteArray response;
    EXPECT_EQ(Driver().SendCommand(QByteArray("\x10", 1), response), 7);
    // The reply's lowercase hex text "55 0a ff" is parsed back into three bytes.
    EXPECT_EQ(response, QByteArray("\x55\x0A\xFF", 3));
}

TEST_F(DriverObject, TagHelpers)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    struct Case {
        std::function<void()> Helper;
        const char* Method;
        int TagType; // -1: none set
        const char* ValueProperty;
        QVariant Value;
    };
    const Case cases[] = {
        {[] { Driver().AddTagByte(1001, 5); }, "FNAddTag", 0, "TagValueInt", 5},
        {[] { Driver().AddTagVLN(1002, "77"); }, "FNAddTag", 3, "TagValueVLN", "77"},
        {[&] { Driver().AddTagUnixTime(1003, when); }, "FNAddTag", 6, "TagValueDateTime", when},
        {[] { Driver().AddTagStr(1004, "ООО"); }, "FNAddTag", 7, "TagValueStr", QStringLiteral("ООО")},
        {[&] { Driver().SendTagUnixTime(1005, when); }, "FNSendTag", 6, "TagValueDateTime", when},
        {[] { Driver().SendTagStr(1006, "a"); }, "FNSendTag", 7, "TagValueStr", "a"},
        {[&] { Driver().SendTagUnixTimeOperation(1007, when); }, "FNSendTagOperation", 6, "TagValueDateTime", when},
        {[] { Driver().SendTagStrOperation(1008, "b"); }, "FNSendTagOperation", 7, "TagValueStr", "b"},
        {[] { Driver().BeginSTLVTag(1009); }, "FNBeginSTLVTag", -1, nullptr, {}},
        {[] { Driver().SendSTLVTag(1010); }, "FNSendSTLVTag", -1, nullptr, {}},
        {[] { Driver().SendSTLVTagOperation(1011); }, "FNSendSTLVTagOperation", -1, nullptr, {}},
    };
    int tag = 1001;
    for (const auto& c : cases) {
        // TagType is preset to -1 before each call, so the helpers that set no type leave -1
        // behind, as the cases expect.
        Control->Put("TagType", -1);
        c.Helper();
        // Only the last recorded call is checked, so each helper must finish with its own method.
        const auto call = Control->Calls().back();
        EXPECT_EQ(call.Method, c.Method) << tag;
        EXPECT_EQ(call.Property("TagNumber").toInt(), tag);
        EXPECT_EQ(call.Property("TagType").toInt(), c.TagType) << tag;
        if (c.ValueProperty) {
            EXPECT_EQ(call.Property(c.ValueProperty).toString(), c.Value.toString()) << tag;
        }
        // A failing result of 1 must turn each helper's call into EAbort.
        Control->Script(c.Method, {1});
        EXPECT_THROW(c.Helper(), EAbort) << tag;
        ++tag;
    }
}

TEST_F(DriverObject, CreationFailureIsPrefixedAndRetried)
{
    bool fail = true;
    ClassRegistry::Instance().Register(CLASS_Zelvik, "Zelvik", [&]() -> std::shared_ptr<platform::IDispatchObject> {
        if (fail)
            throw EDispatchError(DispatchStatus::MemberFailed, QStringLiteral("Нет лицензии"));
        return Control->Object();
    });
    try {
        Driver();
        FAIL() << "no exception";
    } catch (const EDispatchError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ошибка создания объекта драйвера: Нет лицензии"));
    }
    // A failed creation leaves no driver object behind, so the next Driver() call tries creating
    // it again.
    EXPECT_FALSE(DriverExists());

    fail = false;
    // Setting Password goes straight to the new object's property.
    Driver().Password = 4;
    EXPECT_TRUE(DriverExists());
    EXPECT_EQ(Control->Value("Password").toInt(), 4);
    FreeDriver();
    EXPECT_FALSE(DriverExists());

    ClassRegistry::Instance().Unregister(CLASS_Zelvik);
    try {
        Driver();
        // An unregistered class gets the same prefix in front of its own message.
        FAIL() << "no exception";
    } catch (const EDispatchError& e) {
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Ошибка создания объекта драйвера: Класс не зарегистрирован")))
            << e.what();
    }
}

TEST_F(DriverObject, AnOperationKeepsOtherThreadsOut)
{
    ModelParams({{72, 14}});
    std::atomic<bool> workerDone = false;
    std::thread worker;
    {
        TDriverOperation operation;
        Driver().Password = 1;
        worker = std::thread([&] {
            Driver().ReadTableInt(18, 1, 1);
            workerDone = true;
        });
        // After 50 ms, the worker must still be waiting and must not have reached ReadTable.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(workerDone);
        EXPECT_TRUE(Control->CallsOf("ReadTable").empty());
        // The lock is recursive: the owner's own helpers run inside its operation.
        EXPECT_EQ(Driver().CorrectTableNumber(18), 14);
    }
    // The join comes after the operation ends; the worker then makes exactly one ReadTable call.
    worker.join();
    EXPECT_TRUE(workerDone);
    EXPECT_EQ(Control->CallsOf("ReadTable").size(), 1u);
}

// With logging on, the bench's log holds each driver call with its result and bytes; off, nothing.
TEST_F(DriverObject, EachMethodCallIsLoggedWhileLoggingIsOn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.log");
    // A file name alone, with logging still off, writes nothing.
    GlobalLogger().SetFileName(file);
    Control->OnCall("Beep", [](TScriptedZelvik& c) {
        c.Put("ResultCodeDescription", QStringLiteral("Ошибок нет"));
        c.Put("ECRInput", QStringLiteral("13 1E 00 00 00"));
        c.Put("ECROutput", QStringLiteral("13 00 1E"));
    });
    Driver().Beep();
    EXPECT_FALSE(QFile::exists(file)) << "off by default";

    GlobalLogger().SetEnabled(true);
    Driver().Beep();
    // Logging is turned off and the file name cleared before the file is read, so later tests log
    // nothing to this temporary file.
    GlobalLogger().SetEnabled(false);
    GlobalLogger().SetFileName(QString());
    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(log.readAll());
    // Each call logs its name with the result code and description, then the bytes sent (->) and
    // the bytes received (<-).
    for (const char* line : {"Driver Beep: (0) ", "Driver -> 13 1E 00 00 00", "Driver <- 13 00 1E"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
}
