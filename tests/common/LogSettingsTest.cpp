/*
 * Tests how log settings stored under a registry-style key reach the process-wide writer.
 * ApplyLogSettings reads the key and sets up GlobalLogger without saving anything.
 * WriteMissingLogDefaults writes the defaults only where the key is absent. TearDown deletes the
 * key and switches the writer off, so no test sees another's values or file.
 */
#include "common/LogFile.h"
#include "common/LogSettings.h"
#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Key = "\\SOFTWARE\\Veldar\\LogSettingsTest\\Log";

class LogSettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        platform::TRegistry().DeleteKey(Key);
        GlobalLogger().SetEnabled(false);
        GlobalLogger().SetFileName("");
    }
};

// Applying saves nothing: the programs save the defaults once their window is shown.
TEST_F(LogSettingsTest, MissingKeyIsCreatedSwitchedOff)
{
    GlobalLogger().SetEnabled(true);
    ApplyLogSettings(Key, "Prog");
    // With no key at all, logging is switched off even though it was on before.
    EXPECT_FALSE(GlobalLogger().Enabled());
    EXPECT_FALSE(platform::TRegistry().KeyExists(Key)) << "applying saves nothing";
    WriteMissingLogDefaults(Key, "Prog");
    // The file holding the key may be read and written by its owner alone.
    EXPECT_TRUE(QFileInfo(platform::TRegistry::FileNameOfKey(Key)).permissions()
        == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser));
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
    EXPECT_EQ(reg.ReadInteger("Enabled"), 0);
    EXPECT_EQ(reg.ReadString("FileName"), DefaultLogFileName("Prog"));
    EXPECT_TRUE(DefaultLogFileName("Prog").endsWith("/Veldar/Prog/Logs/Prog.log"));
}

TEST_F(LogSettingsTest, DefaultsLeaveAnExistingKeyAsItIs)
{
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteInteger("Enabled", 1);
    }
    WriteMissingLogDefaults(Key, "Prog");
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Key));
    EXPECT_EQ(reg.ReadInteger("Enabled"), 1);
    // The key already exists, so no FileName is added to it.
    EXPECT_FALSE(reg.ValueExists("FileName"));
}

TEST_F(LogSettingsTest, EnabledKeySwitchesTheWriterOn)
{
    QTemporaryDir dir;
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteInteger("Enabled", 1);
        reg.WriteString("FileName", dir.filePath("a/b/prog.log"));
        reg.WriteInteger("MaxFileSize", 2);
        reg.WriteInteger("MaxFileCount", 3);
    }
    ApplyLogSettings(Key, "Prog");
    EXPECT_TRUE(GlobalLogger().Enabled());
    EXPECT_EQ(GlobalLogger().FileName(), dir.filePath("a/b/prog.log"));
    EXPECT_EQ(GlobalLogger().MaxFileSize(), 2);
    EXPECT_EQ(GlobalLogger().MaxFileCount(), 3);
    GlobalLogger().Info("x");
    // The writer creates both missing folders on the first line.
    EXPECT_TRUE(QFile::exists(dir.filePath("a/b/prog.log"))) << "deep folders are created";
}

TEST_F(LogSettingsTest, ValueOfAnotherTypeTakesItsDefaultAndIsToldOnce)
{
    QTemporaryDir dir;
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteInteger("Enabled", 1);
        reg.WriteString("FileName", dir.filePath("prog.log"));
        // Strings are stored where integers are read, so the defaults 10 and 5 apply while Enabled
        // and FileName still take effect.
        reg.WriteString("MaxFileSize", "abc");
        reg.WriteString("MaxFileCount", "x");
    }
    testing::internal::CaptureStderr();
    ApplyLogSettings(Key, "Prog");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(GlobalLogger().Enabled()) << "the other values still count";
    EXPECT_EQ(GlobalLogger().MaxFileSize(), 10);
    EXPECT_EQ(GlobalLogger().MaxFileCount(), 5);
    const QString text = QString::fromStdString(told);
    // The message names the key's file and the value in quotes.
    EXPECT_TRUE(text.contains(platform::TRegistry::FileNameOfKey(Key)) && text.contains("'MaxFileSize'"))
        << told;
    // One line for each of the two mistyped values.
    EXPECT_EQ(text.count('\n'), 2) << told;
    testing::internal::CaptureStderr();
    ApplyLogSettings(Key, "Prog");
    // Reading the same wrong values a second time prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once";

    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        // Enabled stored as a string is treated as off, not as on.
        reg.WriteString("Enabled", "yes");
    }
    ApplyLogSettings(Key, "Prog");
    EXPECT_FALSE(GlobalLogger().Enabled()) << "a switch that is no number keeps logging off";
}

} // namespace
