// The server's settings: command-line switches and the settings store.
#include "common/LogFile.h"
#include "platform/Registry.h"
#include "server/ServerParams.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace server;

namespace {

// The whole settings key is deleted, so every test starts, and leaves, with defaults.
void ClearStore() { platform::TRegistry().DeleteKey(ServerParamsKey); }

TEST(ServerParams, CommandLineSwitches)
{
    // Each row gives arguments and the expected results. For example, "/p30" gives 30000 because
    // the switch is in seconds and the field in milliseconds, and a "/p" without a valid number
    // keeps the default 10000.
    struct Case {
        QStringList args;
        int closeTimeout;
        bool autoPortClose;
        bool autoRecCancel;
        int tcpPort;
        bool tcpEnabled;
    } cases[] = {
        {{"/p30"}, 30000, false, false, 211, false},
        // Bounded as the window shows the idle time, in seconds from 0 to 32767.
        {{"/p-5"}, 0, false, false, 211, false},
        {{"/p99999999"}, 32767000, false, false, 211, false},
        {{"/p"}, 10000, false, false, 211, false},
        {{"/px"}, 10000, false, false, 211, false},
        {{"/t"}, 10000, false, false, 211, true},
        {{"/t0"}, 10000, false, false, 0, false},
        {{"-t5000"}, 10000, false, false, 5000, true},
        {{"/A"}, 10000, false, false, 211, false},
        {{"-a", "/r"}, 10000, true, true, 211, false},
        {{"/auto", "xp5"}, 5000, true, false, 211, false},
        {{"a", "/", "-Embedding"}, 10000, false, false, 211, false},
    };
    for (const Case& c : cases) {
        // A fresh object per case, so fields the switches leave alone show the defaults: 10000,
        // 211 and false.
        TServerParams params;
        params.LoadFromCommandLine(c.args);
        const std::string name = c.args.join(' ').toStdString();
        EXPECT_EQ(params.CloseTimeout, c.closeTimeout) << name;
        EXPECT_EQ(params.AutoPortClose, c.autoPortClose) << name;
        EXPECT_EQ(params.AutoRecCancel, c.autoRecCancel) << name;
        EXPECT_EQ(params.TCPPort, c.tcpPort) << name;
        EXPECT_EQ(params.TCPEnabled, c.tcpEnabled) << name;
    }
}

TEST(ServerParams, StoreRoundTripAndDefaults)
{
    ClearStore();
    TServerParams loaded;
    // TCPPort is set to 1 first, so reading 211 proves the load itself filled in the default.
    loaded.TCPPort = 1;
    loaded.LoadFromRegistry();
    EXPECT_EQ(loaded.TCPPort, 211) << "an empty store gives the defaults";
    EXPECT_EQ(loaded.CloseTimeout, 10000);

    TServerParams saved;
    saved.TCPPort = 7211;
    saved.TCPEnabled = true;
    saved.AutoPortClose = true;
    saved.AutoRecCancel = true;
    saved.CloseTimeout = 2500;
    saved.SaveToRegistry();
    loaded = TServerParams();
    loaded.LoadFromRegistry();
    EXPECT_EQ(loaded.TCPPort, 7211);
    EXPECT_TRUE(loaded.TCPEnabled);
    EXPECT_TRUE(loaded.AutoPortClose);
    EXPECT_TRUE(loaded.AutoRecCancel);
    EXPECT_EQ(loaded.CloseTimeout, 2500);

    platform::TRegistry reg;
    // The store must hold exactly these five names in this order, with TCPEnabled kept as the
    // integer 1.
    ASSERT_TRUE(reg.OpenKeyReadOnly(ServerParamsKey));
    EXPECT_EQ(
        reg.GetValueNames(), (QStringList{"AutoRecCancel", "AutoPortClose", "CloseTimeout", "TCPPort", "TCPEnabled"}));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("TCPEnabled")), 1);

    // Any argument means the command line alone.
    loaded.Load({QStringLiteral("-Embedding")});
    EXPECT_EQ(loaded.TCPPort, 211);
    EXPECT_FALSE(loaded.AutoPortClose);
    // An empty argument list reads the store again, giving back the saved 7211.
    loaded.Load({});
    EXPECT_EQ(loaded.TCPPort, 7211);
    ClearStore();
}

// A value of the wrong type keeps its default and is told by its name and file; the others are
// read all the same.
TEST(ServerParams, UnreadableValueIsToldByNameAndTheOthersAreRead)
{
    ClearStore();
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(ServerParamsKey, true));
        reg.WriteInteger(QStringLiteral("TCPPort"), 300);
        reg.WriteInteger(QStringLiteral("TCPEnabled"), 1);
        // CloseTimeout is written as text, so reading it as an integer fails while the two integer
        // values still load.
        reg.WriteString(QStringLiteral("CloseTimeout"), QStringLiteral("soon"));
    }
    TServerParams loaded;
    // The complaint goes to stderr, and it is captured here so its content can be checked.
    testing::internal::CaptureStderr();
    loaded.LoadFromRegistry();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded.TCPPort, 300);
    EXPECT_TRUE(loaded.TCPEnabled);
    // The unreadable value leaves CloseTimeout at its default of 10000.
    EXPECT_EQ(loaded.CloseTimeout, 10000);
    EXPECT_NE(told.find("CloseTimeout"), std::string::npos) << told;
    EXPECT_NE(told.find(QFile::encodeName(platform::TRegistry::FileNameOfKey(ServerParamsKey)).toStdString()),
        std::string::npos)
        << told;
    ClearStore();
}

// Root writes into any folder, so the save is made to fail by what stands at the file's place.
TEST(ServerParams, ASaveThatFailsIsLoggedByWhatStoppedItAndTheServerRunsOn)
{
    const QString file = platform::TRegistry::FileNameOfKey(ServerParamsKey);
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    // base is the settings file's path without its extension. The second case makes a folder at
    // that path.
    const QString base = info.absolutePath() + "/" + info.completeBaseName();
    const struct {
        const char* What;
        std::function<bool()> Block;
        QString Named; // what the line names
    } cases[] = {
        {"the settings folder is a file",
            [&] {
                // The folder has been renamed away, so opening this path for writing creates an
                // empty file where the folder should be.
                QFile blocker(folder);
                return blocker.open(QIODevice::WriteOnly);
            },
            file},
        {"the settings file is a folder beside the key's subkeys",
            [&] { return QDir().mkpath(file + "/x") && QDir().mkpath(base); }, "AutoRecCancel"},
    };
    ClearStore();
    // Other keys of the folder wait aside.
    const QString kept = folder + ".kept";
    // mkpath ensures the folder exists, so the rename cannot fail merely because there was nothing
    // to move.
    QDir().mkpath(folder);
    ASSERT_TRUE(QDir().rename(folder, kept));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The blocker must be in place, or the save's failure would prove nothing.
        ASSERT_TRUE(c.Block());
        QTemporaryDir logs;
        GlobalLogger().SetFileName(logs.filePath("server.log"));
        GlobalLogger().SetEnabled(true);
        TServerParams params;
        params.TCPPort = 7211;
        // The save reports failure, and the values held in memory stay untouched.
        EXPECT_FALSE(params.SaveToRegistry());
        GlobalLogger().SetEnabled(false);
        GlobalLogger().SetFileName(QString());
        EXPECT_EQ(params.TCPPort, 7211);
        QFile log(logs.filePath("server.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromLocal8Bit(log.readAll());
        EXPECT_TRUE(text.contains("Server settings not saved")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.Named)) << text.toStdString();
        // Whichever blocker this case made, file or folder tree, is removed, so the next case
        // starts with nothing at the folder's path.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    }
    // The kept folder is renamed back, restoring the other keys that stood there before.
    EXPECT_TRUE(QDir().rename(kept, folder));
}

} // namespace
