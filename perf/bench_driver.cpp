// The cost of the binding on the virtual KKT: a property write and a call without arguments,
// each going through Driver() as a page does.
#include "perf/DriverBenchMain.h"
#include "driver/DriverView.h"
#include "driver/members/Result.h"
#include "driver/members/Settings.h"

#include <benchmark/benchmark.h>

namespace {
auto& Driver() { return driver::DriverWith<driver::TResultMembers, driver::TSettingsMembers>(); }
} // namespace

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

int main(int argc, char** argv) { return perf::RunDriverBenchmarks(argc, argv); }
