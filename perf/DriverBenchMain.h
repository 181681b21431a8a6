#pragma once
// The main of the benchmarks that go through Driver() to the virtual KKT, as a page does. The
// virtual KKT keeps its state under the data folder: a temporary one, never the user's own.
#include "driver/DriverView.h"
#include "emulator/frontends/VirtualKKTRegistration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace perf {

namespace {
auto& Driver() { return driver::DriverWith<>(); }
} // namespace

inline int RunDriverBenchmarks(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);

    emulator::RegisterVirtualKKT();
    Driver();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    driver::FreeDriver();
    return 0;
}

} // namespace perf
