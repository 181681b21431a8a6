// Start-up time of the test bench, the wizard and the KKT server: from process start until the
// main window is made (the child says so on its standard output), next to the start of a process that shows a bare window with
// text: a list of twelve items and a label, so that it pays for the font database as any window
// with text does. The children's shutdown is not timed.
// The children run on the offscreen platform with settings in a temporary folder. The test
// bench's run also reports its ratio to bare windows started in turn with it ("vs_bare"), which
// stays steady when other work on the machine slows both.
// With --instructions it runs each child once under valgrind's callgrind instead and prints the
// instructions of each whole process, their ratio to the bare window's and the budget of that
// ratio, and fails when a program is over its budget: a measure that load on the machine does
// not change. Next to them the median wall times of starts of the bench taken in pairs with bare
// windows, and the median of the pairs' ratios. The test bench runs once before, so that it loads
// saved settings as it usually does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const BareWindowSwitch = "--bare-window";
const char* const InstructionsSwitch = "--instructions";

int RunBareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    for (int item = 1; item <= 12; ++item)
        list->addItem(QStringLiteral("  %1. Группа").arg(item, 2, 10, QLatin1Char('0')));
    layout->addWidget(list);
    layout->addWidget(new QLabel(QStringLiteral("Результат:"), &window));
    window.resize(745, 510);
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}

QProcessEnvironment ChildEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("LUMEQTST_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("MERVALO_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("HUBRIK_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    return env;
}

// Starts the child and waits until it says it is shown; the nanoseconds that took, or -1 when
// it did not show its window and exit cleanly. The exit is waited for after the clock stops.
qint64 StartChild(
    const QProcessEnvironment& env, const QString& program, const QStringList& arguments, benchmark::State* timed)
{
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    const bool shown = child.waitForReadyRead(60000) && child.readLine().startsWith("shown");
    const qint64 elapsed = clock.nsecsElapsed();
    if (timed)
        timed->PauseTiming();
    const bool exited = child.waitForFinished(60000) && child.exitCode() == 0;
    if (timed)
        timed->ResumeTiming();
    return shown && exited ? elapsed : -1;
}

QString BareWindowProgram() { return QCoreApplication::applicationFilePath(); }

// With against, each timed start is followed by an untimed start of a bare window, and the
// counter "vs_bare" gives the ratio of the two: both are measured under the same load.
void RunChild(benchmark::State& state, const QString& program, const QStringList& arguments, bool against)
{
    QTemporaryDir home;
    const QProcessEnvironment env = ChildEnvironment(home);
    qint64 childNs = 0;
    qint64 bareNs = 0;
    for (auto _ : state) {
        const qint64 elapsed = StartChild(env, program, arguments, &state);
        qint64 bare = 0;
        if (against && elapsed >= 0) {
            state.PauseTiming();
            bare = StartChild(env, BareWindowProgram(), {QString::fromLatin1(BareWindowSwitch)}, nullptr);
            state.ResumeTiming();
        }
        if (elapsed < 0 || bare < 0) {
            state.SkipWithError("the child did not show its window and exit cleanly");
            return;
        }
        childNs += elapsed;
        bareNs += bare;
    }
    if (against && bareNs > 0)
        state.counters["vs_bare"] = double(childNs) / double(bareNs);
}

// The instructions the child ran from start to exit, or -1 when it failed.
qint64 CountInstructions(const QProcessEnvironment& env, const QString& valgrind, const QString& program,
    const QStringList& arguments, const QTemporaryDir& home)
{
    const QString out = home.filePath(QStringLiteral("callgrind.out"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(valgrind,
        QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + out, program}
            + arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch totals
        = QRegularExpression(QStringLiteral("^totals: (\\d+)"), QRegularExpression::MultilineOption)
              .match(QString::fromLatin1(file.readAll()));
    return totals.hasMatch() ? totals.captured(1).toLongLong() : -1;
}

QString ProgramFile(const char* binary)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/") + QLatin1String(binary));
}

QString TestBenchProgram() { return ProgramFile("lumeqtst"); }
QString WizardProgram() { return ProgramFile("mervalo"); }
QString ServerProgram() { return ProgramFile("hubrik"); }

// Each program's budget: its instructions to start, at most this many times the bare window's.
struct TStartBudget {
    const char* Name;
    QString Program;
    double MaxVsBare;
};

int RunInstructionCounts()
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::fputs("valgrind is not installed\n", stderr);
        return 1;
    }
    QTemporaryDir home;
    const QProcessEnvironment env = ChildEnvironment(home);
    if (StartChild(env, TestBenchProgram(), {}, nullptr) < 0)
        return 1;
    const qint64 bare
        = CountInstructions(env, valgrind, BareWindowProgram(), {QString::fromLatin1(BareWindowSwitch)}, home);
    if (bare <= 0) {
        std::fputs("the bare window did not run to its end under valgrind\n", stderr);
        return 1;
    }
    std::printf("bare window: %lld instructions\n", bare);
    const TStartBudget budgets[] = {
        {"test bench", TestBenchProgram(), 1.2},
        {"wizard", WizardProgram(), 1.5},
        {"KKT server", ServerProgram(), 1.3},
    };
    bool withinBudgets = true;
    for (const TStartBudget& budget : budgets) {
        const qint64 count = CountInstructions(env, valgrind, budget.Program, {}, home);
        if (count <= 0) {
            std::fprintf(stderr, "%s did not run to its end under valgrind\n", budget.Name);
            return 1;
        }
        const double ratio = double(count) / double(bare);
        withinBudgets = withinBudgets && ratio <= budget.MaxVsBare;
        std::printf("%s: %lld instructions, vs_bare: %.3f (budget %.2f)%s\n", budget.Name, count, ratio,
            budget.MaxVsBare, ratio <= budget.MaxVsBare ? "" : " OVER");
    }
    // Wall time: starts of the two in pairs, so that load on the machine weighs on both alike; the
    // ratio is the median of the pairs' ratios.
    const int pairs = 15;
    std::vector<qint64> bareNs;
    std::vector<qint64> benchNs;
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        const qint64 bareStart = StartChild(env, BareWindowProgram(), {QString::fromLatin1(BareWindowSwitch)}, nullptr);
        const qint64 benchStart = StartChild(env, TestBenchProgram(), {}, nullptr);
        if (bareStart <= 0 || benchStart <= 0) {
            std::fputs("a child did not show its window and exit cleanly\n", stderr);
            return 1;
        }
        bareNs.push_back(bareStart);
        benchNs.push_back(benchStart);
        ratios.push_back(double(benchStart) / double(bareStart));
    }
    auto median = [](auto values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("wall time: bare window %.1f ms, test bench %.1f ms, vs_bare %.2f (median of %d pairs)\n",
        median(bareNs) / 1e6, median(benchNs) / 1e6, median(ratios), pairs);
    return withinBudgets ? 0 : 1;
}

void BM_BareWindowStart(benchmark::State& state)
{
    RunChild(state, BareWindowProgram(), {QString::fromLatin1(BareWindowSwitch)}, false);
}

void BM_TestBenchStart(benchmark::State& state) { RunChild(state, TestBenchProgram(), {}, true); }

void BM_WizardStart(benchmark::State& state) { RunChild(state, WizardProgram(), {}, true); }

void BM_ServerStart(benchmark::State& state) { RunChild(state, ServerProgram(), {}, true); }

} // namespace

BENCHMARK(BM_BareWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TestBenchStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WizardStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerStart)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], BareWindowSwitch) == 0)
        return RunBareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], InstructionsSwitch) == 0)
        return RunInstructionCounts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
