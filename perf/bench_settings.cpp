// Saving a window's settings: 1,500 new values (texts and integers, named as the test bench
// names its inputs) written into one key and saved when the key is closed. Target: under 100 ms.
// A second run changes every value of a key that already holds them, as a second save does.
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

constexpr int ValueCount = 1500;

QString ValueName(int i)
{
    return QStringLiteral("fmMain.pnlMain.pnlSite.fmTabbedPage_%1.PageControl..fmPage%2.edtValue%3")
        .arg(i % 12)
        .arg(i % 69)
        .arg(i);
}

void WriteAll(const QString& key, int round)
{
    platform::TRegistry reg;
    if (!reg.OpenKey(key, true))
        throw std::runtime_error("the key cannot be opened");
    for (int i = 0; i < ValueCount; ++i) {
        if (i % 3 == 0)
            reg.WriteInteger(ValueName(i), i + round);
        else
            reg.WriteString(ValueName(i), QStringLiteral("значение %1, круг %2").arg(i).arg(round));
    }
}

void NewValues(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    int round = 0;
    for (auto _ : state)
        WriteAll(QStringLiteral("\\SOFTWARE\\QZ\\Bench\\Key%1").arg(round++), 0);
    state.SetItemsProcessed(state.iterations() * ValueCount);
}
BENCHMARK(NewValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void ChangedValues(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const QString key = QStringLiteral("\\SOFTWARE\\QZ\\Bench\\Key");
    int round = 0;
    WriteAll(key, round++);
    for (auto _ : state)
        WriteAll(key, round++);
    state.SetItemsProcessed(state.iterations() * ValueCount);
}
BENCHMARK(ChangedValues)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
