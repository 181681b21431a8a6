// The receipt load generator's engine on the virtual KKT with its state on disk and no page to
// update: receipts of five items, closed shift by shift. The counter "receipts" is the rate the
// engine keeps up (goal: at least 1,000 a second), by the wall clock: the engine's work is not all
// on the main thread, whose CPU time would overstate the rate under load.
#include "bench/pages/device/ReceiptLoadGenerator.h"
#include "perf/DriverBenchMain.h"

#include <benchmark/benchmark.h>

static void BM_ReceiptsOfFiveItems(benchmark::State& state)
{
    bench::TTestReceiptParams params;
    params.OperationCount = 5;
    params.ReceiptCount = static_cast<int>(state.range(0));
    params.CloseDay = true;
    params.DayCount = 1;
    params.RandomPrice = true;
    std::int64_t receipts = 0;
    for (auto _ : state) {
        bench::TReceiptLoadGenerator generator(params, 1);
        generator.Run();
        receipts += generator.State().RecCount;
    }
    state.counters["receipts"] = benchmark::Counter(static_cast<double>(receipts), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiptsOfFiveItems)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return perf::RunDriverBenchmarks(argc, argv); }
