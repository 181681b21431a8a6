#pragma once
// A fresh virtual KKT for each test: the class registered, the devices in factory state,
// the test interface cleared, and one driver object through the binding.
#include "driver/LumeqLib_TLB.h"
#include "emulator/model/DeviceSet.h"
#include "emulator/commands/EmulatorTestInterface.h"
#include "emulator/model/VirtualDevice.h"
#include "emulator/frontends/VirtualKKTRegistration.h"

#include <gtest/gtest.h>
#include <memory>

class VirtualKKTTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emulator::RegisterVirtualKKT();
        emulator::TEmulatorTestInterface::Instance().Reset();
        emulator::TEmulatorTestInterface::ResetDevices();
        kkt = std::make_unique<driver::TZelvik>();
    }
    void TearDown() override
    {
        kkt.reset();
        emulator::TEmulatorTestInterface::Instance().Reset();
    }

    // The driver as a program restarted: a new object after the devices were read back.
    void Restart()
    {
        kkt.reset();
        emulator::TEmulatorTestInterface::ReloadDevices();
        kkt = std::make_unique<driver::TZelvik>();
    }

    void UseTcpDevice()
    {
        kkt->ConnectionType = 6;
        kkt->IPAddress = QStringLiteral("127.0.0.1");
        kkt->TCPPort = 7778;
    }

    qint64 CashRegister(int number)
    {
        kkt->RegisterNumber = number;
        EXPECT_EQ(kkt->GetCashReg(), 0);
        return kkt->ContentsOfCashRegister;
    }

    // Everything the first device printed.
    static QVector<emulator::TJournalLine> Journal()
    {
        const auto device = emulator::TEmulatorTestInterface::Device(1);
        std::lock_guard guard(device->Lock());
        return device->Journal().Lines();
    }

    static constexpr qint64 Rub = 10000; // Currency units in a rouble

    std::unique_ptr<driver::TZelvik> kkt;
};
