// Marking codes parsed per second: a DataMatrix code as printed on goods (GTIN, a 13-character
// serial, the verification key and its signature tail). Target: a million a second on one core.
#include "bench/pages/fiscal/GS1Barcode.h"
#include "bench/pages/fiscal/gs1_parser.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray GS("\x1D");
const QByteArray Code = "0104601234567893"
                        "215Kx%9Lm3qZt_F"
    + GS + "91EE07" + GS + "92dGVzdHNpZ25hdHVyZXRlc3RzaWduYXR1cmU0NDQ=";

void ParseDataMatrix(benchmark::State& state)
{
    TMarkingDesc desc;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_gs1(Code, desc));
        benchmark::DoNotOptimize(desc);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseDataMatrix);

void GTINOfDataMatrix(benchmark::State& state)
{
    const QString code = QString::fromLatin1(Code);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetGTIN(code));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GTINOfDataMatrix);

void DecodeBraces(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GS1DecodeBraces(Code));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DecodeBraces);

} // namespace

BENCHMARK_MAIN();
