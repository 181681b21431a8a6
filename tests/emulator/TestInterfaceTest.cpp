/*
 * Tests for the emulator's test interface, which stands between the driver object and the device
 * model. They cover scripted result codes, failed creation, the call log, added latency, and the
 * answer every no-argument method gives. Each test sets the interface up through
 * TEmulatorTestInterface::Instance() and then calls the driver as a program would, so each check
 * is on what the caller sees.
 */
#include "VirtualKKTFixture.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Result.h"
#include "driver/members/Status.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/frontends/VirtualKKT.h"

#include <QElapsedTimer>

using TestInterfaceTest = VirtualKKTTestWith<driver::TPrintingMembers, driver::TReceiptsMembers, driver::TResultMembers,
    driver::TStatusMembers>;
using TKKT = TestInterfaceTest::TKKT;

using emulator::TEmulatorTestInterface;

TEST_F(TestInterfaceTest, ScriptedCodesComeFirstThenTheModelAnswers)
{
    // The three codes answer the next three PrintString calls in order; once they are used up, the
    // model answers.
    TEmulatorTestInterface::Instance().ScriptResults(QStringLiteral("PrintString"), QStringLiteral("80, 75, 0"));
    kkt->StringForPrinting = QStringLiteral("строка");
    EXPECT_EQ(kkt->PrintString(), 80);
    // A scripted code comes with its standard text, as a model error would.
    EXPECT_EQ(QString(kkt->ResultCodeDescription), emulator::ErrorText(80));
    EXPECT_EQ(kkt->PrintString(), 75);
    EXPECT_EQ(kkt->PrintString(), 0);
    kkt->FontType = 99;
    // The model refuses FontType 99 with BadParameters.
    EXPECT_EQ(kkt->PrintStringWithFont(), emulator::Err::BadParameters) << "unscripted methods answer from the model";
    EXPECT_EQ(TEmulatorTestInterface::Device(1)->Journal().Texts(), QStringList{QStringLiteral("строка")})
        << "only the call the script let through printed";
}

TEST_F(TestInterfaceTest, CreationFailsAsScriptedAndThenWorks)
{
    // The next construction fails with this message, and the count of 1 lets the one after it
    // succeed.
    TEmulatorTestInterface::Instance().FailCreation(QStringLiteral("Класс не найден"), 1);
    try {
        TKKT failing;
        FAIL() << "creation should have failed";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Класс не найден"));
    }
    TKKT next;
    EXPECT_EQ(next.GetDeviceMetrics(), 0);
}

TEST_F(TestInterfaceTest, CallLogShowsWhatEachCallSaw)
{
    TEmulatorTestInterface::Instance().EnableCallLog(true);
    kkt->Price = 100 * Rub;
    kkt->StringForPrinting = QStringLiteral("Булка");
    kkt->Sale();
    kkt->Tax1 = 2;
    kkt->CancelCheck();
    const auto log = TEmulatorTestInterface::Instance().CallLog();
    // Only method calls are logged, not property writes.
    ASSERT_EQ(TEmulatorTestInterface::Instance().CalledMethods(), (QStringList{"Sale", "CancelCheck"}));
    // Written holds the properties set since the previous call. Property gives each value as that
    // call saw it.
    EXPECT_EQ(log[0].Written, (QStringList{"Price", "StringForPrinting"}));
    EXPECT_EQ(log[0].Property(QStringLiteral("Price")).toLongLong(), 100 * Rub);
    // A property not yet set reads 0.
    EXPECT_EQ(log[0].Property(QStringLiteral("Tax1")).toInt(), 0);
    EXPECT_EQ(log[1].Written, QStringList{"Tax1"});
    // The lookup is by name in any case.
    EXPECT_EQ(log[1].Property(QStringLiteral("stringforprinting")).toString(), QStringLiteral("Булка"))
        << "inputs stay in force for later calls";
    EXPECT_EQ(log[0].ResultCode, 0);
}

TEST_F(TestInterfaceTest, LatencyDelaysTheScriptedMethodOnly)
{
    TEmulatorTestInterface::Instance().SetLatency(QStringLiteral("Beep"), 40);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(kkt->Beep(), 0);
    // This is only a lower bound: the delay adds at least 40 ms.
    EXPECT_GE(timer.elapsed(), 40);
}

TEST_F(TestInterfaceTest, EveryMethodAnswersWithACodeAndText)
{
    // Only methods with no argument and an integer result are called, by name and without setup.
    for (const auto& m : driver::ZelvikMethods()) {
        if (m.Argument != driver::TZelvikType::None || m.Result != driver::TZelvikType::Integer)
            continue;
        const QString name = QString::fromLatin1(m.Name);
        if (name == QLatin1String("ShowProperties") || name == QLatin1String("ShowTablesDlg"))
            continue; // modal dialogs; their own tests drive them
        // Each method gets a fresh object, so no earlier call's state carries into the next.
        TKKT fresh;
        const int code = fresh.CallMethod(name).toInt();
        EXPECT_EQ(int(fresh.ResultCode), code) << name.toStdString();
        EXPECT_FALSE(QString(fresh.ResultCodeDescription).isEmpty()) << name.toStdString();
        // A method the model does not cover must answer NotSupported.
        if (!emulator::VirtualKKTModels(name)) {
            EXPECT_EQ(code, emulator::Err::NotSupported) << name.toStdString();
        }
    }
}
