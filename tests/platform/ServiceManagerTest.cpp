/*
 * Tests the systemd-backed service queries. ParseServiceShow turns `systemctl show` property
 * output into an installed flag and a SERVICE_* status. ServiceUnitName turns a service name into
 * a unit name or rejects it with an empty string. The FakeSystemctl fixture puts a shell script
 * named systemctl first on PATH, which logs its arguments and answers per scope. With it the tests
 * check that the system manager is asked before the user manager, and that a failed or impossible
 * query reads as not installed and stopped.
 */
#include "platform/ServiceManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ServiceManagerTest, ShowOutputGivesState)
{
    // In these cases a service is installed only when LoadState is loaded; otherwise it is stopped
    // whatever ActiveState says. FreezerState refines active into the pause states, and line order
    // and a final newline do not matter.
    const struct {
        const char* output;
        bool installed;
        int status;
    } cases[] = {
        {"LoadState=loaded\nActiveState=active\nFreezerState=running\n", true, SERVICE_RUNNING},
        {"LoadState=loaded\nActiveState=reloading\n", true, SERVICE_RUNNING},
        {"LoadState=loaded\nActiveState=inactive\nFreezerState=running\n", true, SERVICE_STOPPED},
        {"LoadState=loaded\nActiveState=failed\n", true, SERVICE_STOPPED},
        {"LoadState=loaded\nActiveState=activating\n", true, SERVICE_START_PENDING},
        {"LoadState=loaded\nActiveState=deactivating\n", true, SERVICE_STOP_PENDING},
        {"LoadState=loaded\nActiveState=active\nFreezerState=freezing\n", true, SERVICE_PAUSE_PENDING},
        {"LoadState=loaded\nActiveState=active\nFreezerState=frozen\n", true, SERVICE_PAUSED},
        {"LoadState=loaded\nActiveState=active\nFreezerState=thawing\n", true, SERVICE_CONTINUE_PENDING},
        {"ActiveState=active\nLoadState=loaded", true, SERVICE_RUNNING},
        {"LoadState=not-found\nActiveState=inactive\n", false, SERVICE_STOPPED},
        {"LoadState=masked\nActiveState=inactive\n", false, SERVICE_STOPPED},
        {"LoadState=bad-setting\nActiveState=active\n", false, SERVICE_STOPPED},
        {"", false, SERVICE_STOPPED},
    };
    for (const auto& c : cases) {
        const TServiceState state = ParseServiceShow(c.output);
        EXPECT_EQ(state.Installed, c.installed) << c.output;
        EXPECT_EQ(state.Status, c.status) << c.output;
    }
}

TEST(ServiceManagerTest, NamesBecomeUnitNames)
{
    // A name without a suffix gets .service and a suffixed one is kept; an empty name, a leading
    // dash that would read as an option, spaces, a shell separator or a path component all give
    // "".
    const struct {
        const char* name;
        const char* unit;
    } cases[] = {
        {"Tarvik", "Tarvik.service"},
        {"tarvik.service", "tarvik.service"},
        {"getty@tty1", "getty@tty1.service"},
        {"ofd.socket", "ofd.socket"},
        {"", ""},
        {"--all", ""},
        {"a b", ""},
        {"x;reboot", ""},
        {"../etc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceUnitName(c.name), c.unit) << c.name;
}

// A systemctl of our own on PATH: it records its arguments and answers from a file.
class FakeSystemctl : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPath = qgetenv("PATH");
        const QString script = FDir.path() + "/systemctl";
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script appends its arguments to args, then prints the system file if the first
        // argument is --system and the user file otherwise; cat of a missing file fails, which is
        // how the next test simulates an unusable systemctl.
        f.write(
            "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/args\"\n"
            "case \"$1\" in --system) cat \"$(dirname \"$0\")/system\" ;; *) cat \"$(dirname \"$0\")/user\" ;; esac\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Prepended so it shadows any real systemctl; TearDown restores the saved PATH.
        qputenv("PATH", FDir.path().toUtf8() + ":" + FPath);
    }
    void TearDown() override { qputenv("PATH", FPath); }

    void Answer(const char* scope, const QByteArray& text)
    {
        QFile f(FDir.path() + "/" + scope);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString Args() const
    {
        QFile f(FDir.path() + "/args");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir FDir;
    QByteArray FPath;
};

TEST_F(FakeSystemctl, AsksSystemThenUser)
{
    Answer("system", "LoadState=not-found\nActiveState=inactive\n");
    Answer("user", "LoadState=loaded\nActiveState=active\n");
    EXPECT_TRUE(ServiceInstalled("Tarvik"));
    EXPECT_TRUE(ServiceRunning("Tarvik"));
    // The first query is --system with the three properties and "--" before the unit; because it
    // answered not-found, a --user query follows.
    EXPECT_TRUE(Args().startsWith("--system show -p LoadState -p ActiveState -p FreezerState -- Tarvik.service\n"
                                  "--user show"));
}

TEST_F(FakeSystemctl, UnqueryableReadsAsNotInstalled)
{
    // No answer files: the fake fails the way systemctl does without a running systemd.
    EXPECT_FALSE(ServiceInstalled("Tarvik"));
    EXPECT_FALSE(ServiceRunning("Tarvik"));
    EXPECT_EQ(ServiceGetStatus("Tarvik"), SERVICE_STOPPED);
    // With no systemctl found at all, the queries still report not installed and stopped instead
    // of throwing.
    qputenv("PATH", "/nonexistent");
    EXPECT_FALSE(ServiceInstalled("Tarvik"));
    EXPECT_EQ(ServiceGetStatus("Tarvik"), SERVICE_STOPPED);
}

} // namespace
