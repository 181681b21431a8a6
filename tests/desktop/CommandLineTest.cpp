// The command lines answer as a shell user expects: asked for help, the usage on the standard
// output and success; a wrong argument, the usage on the standard error and exit code 2.
#include "platform/PortMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each child process gets up to 60 seconds to finish before it is killed.
constexpr int kWaitMs = 60000;

// ExitCode stays -1 and both texts stay empty when the run times out or crashes, so an exit-code
// expectation fails instead of judging partial output.
struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// On a timeout or crash the child is killed and waited for again, so it is gone before the
// QProcess goes out of scope; only a normal exit fills the result, with both streams decoded from
// the local 8-bit encoding.
TRun RunProgram(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(kWaitMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(kWaitMs);
        return run;
    }
    run.ExitCode = process.exitCode();
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The device program is looked for beside the test executable, in the build output folder.
QString DeviceProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/lumeqdev"); }
// KKT_SOURCE_DIR is a string literal that the compiler pastes in front of "/run.sh", giving the
// script at the root of the source tree.
QString RunScript() { return QStringLiteral(KKT_SOURCE_DIR "/run.sh"); }

} // namespace

TEST(CommandLines, HelpGoesToTheStandardOutputAndSucceeds)
{
    // For run.sh only the "usage: " prefix is checked; for lumeqdev the program's own name must
    // follow it.
    const struct {
        QString Program;
        QString Argument;
        QString Usage;
    } cases[] = {
        {DeviceProgram(), QStringLiteral("--help"), QStringLiteral("usage: lumeqdev")},
        {DeviceProgram(), QStringLiteral("-h"), QStringLiteral("usage: lumeqdev")},
        {RunScript(), QStringLiteral("--help"), QStringLiteral("usage: ")},
        {RunScript(), QStringLiteral("-h"), QStringLiteral("usage: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.Program + ' ' + c.Argument).toStdString());
        const TRun run = RunProgram(c.Program, {c.Argument});
        EXPECT_EQ(run.ExitCode, 0);
        // startsWith requires the usage to be the very first thing printed, not just somewhere in
        // the output.
        EXPECT_TRUE(run.Out.startsWith(c.Usage)) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    }
}

// The wrong arguments cover an unknown option, an extra argument after --help, and an unknown word
// given to run.sh.
TEST(CommandLines, AWrongArgumentIsAnErrorWithTheUsage)
{
    const struct {
        QString Program;
        QStringList Arguments;
    } cases[] = {
        {DeviceProgram(), {QStringLiteral("--helps")}},
        {DeviceProgram(), {QStringLiteral("--help"), QStringLiteral("1")}},
        {RunScript(), {QStringLiteral("--helps")}},
        {RunScript(), {QStringLiteral("benches")}},
    };
    for (const auto& c : cases) {
        // The trace joins the arguments with spaces, so each failure shows the whole command line.
        SCOPED_TRACE((c.Program + ' ' + c.Arguments.join(' ')).toStdString());
        const TRun run = RunProgram(c.Program, c.Arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("usage: "))) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
    }
}

// The properties dialog gives a device a COM number up to the same bound.
TEST(CommandLines, TheDeviceProgramTakesTheComNumbersADeviceCanHaveAndNamesTheirBound)
{
    // The bound comes from platform::MaxComNumber, so the test follows any change to that
    // constant.
    const QString bound = QString::number(platform::MaxComNumber);
    // One past the bound must be refused with exit code 2, and the message must give the range as
    // "1 to <bound>" without the "give it COM port" text.
    const TRun beyond = RunProgram(DeviceProgram(), {QString::number(platform::MaxComNumber + 1)});
    EXPECT_EQ(beyond.ExitCode, 2);
    EXPECT_TRUE(beyond.Err.contains(QStringLiteral("1 to ") + bound)) << beyond.Err.toStdString();
    EXPECT_FALSE(beyond.Err.contains(QStringLiteral("give it COM port"))) << beyond.Err.toStdString();
    // The last number is taken: refused only for want of a device there.
    const TRun last = RunProgram(DeviceProgram(), {bound});
    // Exit code 1 rather than 2 shows the bound itself passed argument checking and failed only at
    // the device lookup.
    EXPECT_EQ(last.ExitCode, 1);
    EXPECT_TRUE(last.Err.contains(QStringLiteral("no device at COM") + bound)) << last.Err.toStdString();
}

// Refused for want of a device, the program names the test bench's button as the bench shows it,
// in the language of locale.ini, and the bench by its program, run from the tree or installed.
TEST(CommandLines, TheDeviceProgramNamesTheBenchsButtonInTheInterfacesLanguage)
{
    const struct {
        QByteArray Lang;
        QString Button;
    } cases[] = {{"RU", QStringLiteral("\"Настройка свойств\"")}, {"EN", QStringLiteral("\"Properties\"")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lang.toStdString());
        // A temporary folder serves as XDG_CONFIG_HOME, so the program reads the locale.ini
        // written here under config/Veldar/Zelvik.
        QTemporaryDir home;
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("config/Veldar/Zelvik")));
        QFile ini(home.filePath(QStringLiteral("config/Veldar/Zelvik/locale.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Locale]\nLang=" + c.Lang + '\n');
        ini.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // XDG_DATA_HOME is redirected as well, so the run does not read from or write to the
        // user's data folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        const TRun refused = RunProgram(DeviceProgram(), {QStringLiteral("9")}, env);
        EXPECT_EQ(refused.ExitCode, 1);
        EXPECT_TRUE(refused.Err.contains(QStringLiteral("no device at COM9"))) << refused.Err.toStdString();
        EXPECT_TRUE(refused.Err.contains(c.Button)) << refused.Err.toStdString();
        // The bench must be named by its program, "(lumeqtst)", and not by the run.sh script.
        EXPECT_TRUE(refused.Err.contains(QStringLiteral("(lumeqtst)"))) << refused.Err.toStdString();
        EXPECT_FALSE(refused.Err.contains(QStringLiteral("run.sh"))) << refused.Err.toStdString();
    }
}

// A script of the tree, run in a copy of it whose other scripts do nothing and whose tool only says
// what it was asked: the script's output is the tool's command line.
TEST(CommandLines, TheScriptsTakeTheParallelLevelFromTheEnvironment)
{
    const struct {
        QString Script;
        QString Tool;
        QStringList Arguments;
        QString ToolLine; // %1: the jobs
    } cases[] = {
        {QStringLiteral("scripts/build.sh"), QStringLiteral("cmake"), {QStringLiteral("lumeqdev")},
            QStringLiteral("--build build -j%1 --target lumeqdev")},
        {QStringLiteral("test.sh"), QStringLiteral("ctest"), {}, QStringLiteral("--output-on-failure -j%1 --timeout 600")},
    };
    // nproc runs once; its trimmed output is the job count expected when
    // CMAKE_BUILD_PARALLEL_LEVEL is unset.
    const TRun cores = RunProgram(QStringLiteral("nproc"), {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        // Each case gets a fresh temporary tree, so the stubs and the copied script of one case
        // cannot affect the next.
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        const QDir root(tree.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("scripts")) && root.mkpath(QStringLiteral("build"))
            && root.mkpath(QStringLiteral("tools")));
        // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed open is reported
        // but the test goes on.
        auto writeScript = [&root](const QString& name, const QByteArray& text) {
            QFile file(root.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        // scripts/build.sh is written as an empty stub for the test.sh case; when it is the script
        // under test, it is removed and replaced by the real copy below.
        for (const QString& other : {QStringLiteral("scripts/deps.sh"), QStringLiteral("scripts/build.sh")})
            writeScript(other, "#!/bin/sh\n");
        writeScript(QStringLiteral("build/build.ninja"), QByteArray());
        // The tool stub echoes its arguments, so the script's standard output is exactly the
        // command line it gave cmake or ctest.
        writeScript(QStringLiteral("tools/") + c.Tool, "#!/bin/sh\necho \"$@\"\n");
        // QFile::copy does not overwrite an existing file, so the stub has to be removed first.
        QFile::remove(root.filePath(c.Script));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KKT_SOURCE_DIR "/") + c.Script, root.filePath(c.Script)));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // KKT_WARNINGS_AS_ERRORS is dropped from the inherited environment, so a value set in the
        // outer shell cannot change what the scripts run.
        env.remove(QStringLiteral("KKT_WARNINGS_AS_ERRORS"));
        // The tools folder goes first in PATH, so the stubs shadow the real cmake and ctest.
        env.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("tools")) + ':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"), QStringLiteral("2"));
        const TRun given = RunProgram(root.filePath(c.Script), c.Arguments, env);
        EXPECT_EQ(given.ExitCode, 0) << given.Err.toStdString();
        // With the level set to 2, the expected line carries -j2; trimming drops the newline that
        // echo adds.
        EXPECT_EQ(given.Out.trimmed().toStdString(), c.ToolLine.arg(2).toStdString());

        env.remove(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"));
        const TRun unset = RunProgram(root.filePath(c.Script), c.Arguments, env);
        EXPECT_EQ(unset.ExitCode, 0) << unset.Err.toStdString();
        // Without the variable, the job count must equal nproc's output, e.g. -j8 on an eight-core
        // machine.
        EXPECT_EQ(unset.Out.trimmed().toStdString(), c.ToolLine.arg(cores.Out.trimmed()).toStdString());
    }
}
