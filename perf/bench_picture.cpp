// Packing a receipt-wide picture into device lines: 576 × 1000 dots, every row of the 512-dot
// buffer's trimmed lines. Target: under 20 ms for the whole picture.
#include "bench/pages/device/PictureRaster.h"

#include <benchmark/benchmark.h>

namespace {

QImage Picture()
{
    QImage image(576, 1000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x * 7 + y * 3) % 5 == 0 ? 0xFF000000 : 0xFFFFFFFF);
    return image;
}

void PackPicture(benchmark::State& state)
{
    const QImage image = Picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::GetLinesData(image, 0, image.height(), 1, true));
    state.SetItemsProcessed(state.iterations() * image.height());
}
BENCHMARK(PackPicture)->Unit(benchmark::kMillisecond);

void MonochromeByAverage(benchmark::State& state)
{
    const QImage image = Picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::MonochromeImage(image));
}
BENCHMARK(MonochromeByAverage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
