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

constexpr int kWaitMs = 60000;

struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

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

QString DeviceProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/lumeqdev"); }
QString RunScript() { return QStringLiteral(KKT_SOURCE_DIR "/run.sh"); }

} // namespace

TEST(CommandLines, HelpGoesToTheStandardOutputAndSucceeds)
{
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
        EXPECT_TRUE(run.Out.startsWith(c.Usage)) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    }
}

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
    const QString bound = QString::number(platform::MaxComNumber);
    const TRun beyond = RunProgram(DeviceProgram(), {QString::number(platform::MaxComNumber + 1)});
    EXPECT_EQ(beyond.ExitCode, 2);
    EXPECT_TRUE(beyond.Err.contains(QStringLiteral("1 to ") + bound)) << beyond.Err.toStdString();
    EXPECT_FALSE(beyond.Err.contains(QStringLiteral("give it COM port"))) << beyond.Err.toStdString();
    // The last number is taken: refused only for want of a device there.
    const TRun last = RunProgram(DeviceProgram(), {bound});
    EXPECT_EQ(last.ExitCode, 1);
    EXPECT_TRUE(last.Err.contains(QStringLiteral("no device at COM") + bound)) << last.Err.toStdString();
}

// The build script, run in a copy of the tree whose cmake only says what it was asked.
TEST(CommandLines, TheBuildScriptTakesTheParallelLevelFromTheEnvironment)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QDir root(tree.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("scripts")) && root.mkpath(QStringLiteral("build"))
        && root.mkpath(QStringLiteral("tools")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KKT_SOURCE_DIR "/scripts/build.sh"), root.filePath("scripts/build.sh")));
    QFile ninja(root.filePath(QStringLiteral("build/build.ninja")));
    ASSERT_TRUE(ninja.open(QIODevice::WriteOnly));
    ninja.close();
    QFile cmake(root.filePath(QStringLiteral("tools/cmake")));
    ASSERT_TRUE(cmake.open(QIODevice::WriteOnly));
    cmake.write("#!/bin/sh\necho \"$@\"\n");
    cmake.close();
    cmake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KKT_WARNINGS_AS_ERRORS"));
    env.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("tools")) + ':' + env.value(QStringLiteral("PATH")));
    const QString script = root.filePath(QStringLiteral("scripts/build.sh"));

    env.insert(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"), QStringLiteral("2"));
    const TRun given = RunProgram(script, {QStringLiteral("lumeqdev")}, env);
    EXPECT_EQ(given.ExitCode, 0) << given.Err.toStdString();
    EXPECT_EQ(given.Out.trimmed(), QStringLiteral("--build build -j2 --target lumeqdev"));

    env.remove(QStringLiteral("CMAKE_BUILD_PARALLEL_LEVEL"));
    const TRun unset = RunProgram(script, {}, env);
    EXPECT_EQ(unset.ExitCode, 0) << unset.Err.toStdString();
    const TRun cores = RunProgram(QStringLiteral("nproc"), {}, env);
    EXPECT_EQ(unset.Out.trimmed(), QStringLiteral("--build build -j") + cores.Out.trimmed());
}
