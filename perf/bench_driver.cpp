// The cost of the binding on the virtual KKT: a property write and a call without arguments,
// each going through Driver() as a page does.
#include "driver/untDriver.h"
#include "emulator/VirtualKKTRegistration.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using driver::Driver;

static void BM_PropertyWrite(benchmark::State& state)
{
    for (auto _ : state)
        Driver().Password = 30;
}
BENCHMARK(BM_PropertyWrite);

static void BM_PropertyRead(benchmark::State& state)
{
    for (auto _ : state) {
        const int code = Driver().ResultCode;
        benchmark::DoNotOptimize(code);
    }
}
BENCHMARK(BM_PropertyRead);

static void BM_CallWithoutArguments(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Driver().ClearResult());
}
BENCHMARK(BM_CallWithoutArguments);

static void BM_WriteThenCall(benchmark::State& state)
{
    for (auto _ : state) {
        Driver().Password = 30;
        benchmark::DoNotOptimize(Driver().ClearResult());
    }
}
BENCHMARK(BM_WriteThenCall);

int main(int argc, char** argv)
{
    // The virtual KKT keeps its state under the data folder: never the user's own.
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
