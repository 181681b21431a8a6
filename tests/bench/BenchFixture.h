#pragma once
// A fresh test bench for each test: the virtual KKT in factory state with an empty call log,
// no driver object, no saved settings, and scripted message boxes.
#include "common/forms/ControlParams.h"
#include "driver/untDriver.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "platform/Registry.h"
#include "tests/fixtures/ScriptedDialogs.h"

#include <QDialog>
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

    ScriptedDialogs dialogs;
};

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
