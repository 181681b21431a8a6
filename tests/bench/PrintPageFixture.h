#pragma once
// Printing pages under test: one page over the virtual KKT, and what its first device printed.
#include "emulator/model/VirtualDevice.h"
#include "tests/bench/PageFixture.h"

#include <mutex>

template <class TPageClass> class PrintPageTest : public PageFixture<TPageClass> {
protected:
    // The text lines the first virtual device printed.
    static QStringList Printed()
    {
        const auto device = BenchTest::Emulator().Device(1);
        std::lock_guard guard(device->Lock());
        return device->Journal().Texts();
    }
    // Everything the first virtual device printed.
    static QVector<emulator::TJournalLine> Journal()
    {
        const auto device = BenchTest::Emulator().Device(1);
        std::lock_guard guard(device->Lock());
        return device->Journal().Lines();
    }
};
