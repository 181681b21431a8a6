#pragma once
// A fresh test bench for each test: the virtual KKT in factory state with an empty call log,
// no driver object, no saved settings, and scripted message boxes.
#include "common/forms/ControlParams.h"
#include "driver/DriverView.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "platform/Registry.h"
#include "tests/fixtures/ScriptedDialogs.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class BenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emulator::RegisterVirtualKKT();
        emulator::TEmulatorTestInterface::ResetDevices();
        Emulator().Reset();
        Emulator().EnableCallLog(true);
        // The virtual KKT's own dialogs never wait for a user: a test that wants one answers it.
        Emulator().SetDialogHandler([](QDialog&) { return false; });
        driver::FreeDriver();
        platform::TRegistry().DeleteKey(BenchParamsKey);
    }
    void TearDown() override
    {
        driver::FreeDriver();
        Emulator().Reset();
        platform::TRegistry().DeleteKey(BenchParamsKey);
    }

    static emulator::TEmulatorTestInterface& Emulator() { return emulator::TEmulatorTestInterface::Instance(); }
    // Runs the action on the window thread, within the context's life, once the device's call log
    // holds more than `calls` calls: inside a run that has started calling, however slow the
    // machine. The action may serve events itself.
    static void WhenCalledMoreThan(QObject* context, qsizetype calls, const std::function<void()>& action)
    {
        auto* poll = new QTimer(context);
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, context, [poll, calls, action] {
            if (Emulator().CallLog().size() <= calls)
                return;
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start();
    }

    ScriptedDialogs dialogs;
};

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
