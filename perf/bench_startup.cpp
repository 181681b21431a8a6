// Start-up time of the test bench: from process start until its main window is shown with every
// page created (the child says so on its standard output), next to the start of a process that
// only shows a bare Qt window. The children's shutdown is not timed.
// Both children run on the offscreen platform with settings in a temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

const char* const BareWindowSwitch = "--bare-window";

int RunBareWindow(int argc, char** argv)
{
  QApplication app(argc, argv);
  QWidget window;
  window.resize(745, 510);
  window.show();
  QTimer::singleShot(0, &app, [] {
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    QCoreApplication::quit();
  });
  return app.exec();
}

void RunChild(benchmark::State& state, const QString& program, const QStringList& arguments)
{
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("LUMEQTST_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
  for (auto _ : state) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(program, arguments);
    bool shown = child.waitForReadyRead(60000) && child.readLine().startsWith("shown");
    state.PauseTiming();
    bool exited = child.waitForFinished(60000) && child.exitCode() == 0;
    state.ResumeTiming();
    if (!shown || !exited) {
      state.SkipWithError("the child did not show its window and exit cleanly");
      return;
    }
  }
}

void BM_BareWindowStart(benchmark::State& state)
{
  RunChild(state, QCoreApplication::applicationFilePath(), {QString::fromLatin1(BareWindowSwitch)});
}

void BM_TestBenchStart(benchmark::State& state)
{
  QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/lumeqtst"));
  RunChild(state, program, {});
}

} // namespace

BENCHMARK(BM_BareWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TestBenchStart)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  if (argc > 1 && qstrcmp(argv[1], BareWindowSwitch) == 0)
    return RunBareWindow(argc, argv);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
