/*
 * Tests TRegistry, a registry-style key/value store kept as one .conf file per key under the
 * test's temporary config home. A key path such as "\SOFTWARE\A\B\C", optionally prefixed by HKCU
 * or its long form in any case, maps to Home()/A/B/C.conf. Each value is stored as name=type:data
 * under [General], with dword, sz and binary types. The tests cover round trips of awkward names
 * and values, hand-edited files, type mismatches raising ERegistryException, case-insensitive
 * names, changes made by other instances and processes, file modes and whole-file replacement,
 * failed saves, concurrent writers, and refusal of keys outside the store. Tests close or scope a
 * TRegistry before they look at file text.
 */
#include "platform/Registry.h"
#include "tests/fixtures/FileSizeLimit.h"
#include "tests/platform/TempConfigHome.h"

#include <QProcess>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using platform::ERegistryException;
using platform::TRegDataType;
using platform::TRegistry;

namespace {

class RegistryTest : public TempConfigHome {
protected:
    // Masks off the file-type bits, leaving permissions plus setuid, setgid and sticky; if stat
    // fails, the zeroed struct gives 0.
    static mode_t Mode(const QString& path)
    {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }
    // A fresh key holding a copy of key's file, so that reading it parses the file and takes
    // nothing from values this process holds in memory.
    QString ReadFromDisk(const QString& key) const
    {
        const QString copy = key + "Copy";
        EXPECT_TRUE(QFile::copy(TRegistry::FileNameOfKey(key), TRegistry::FileNameOfKey(copy)));
        return copy;
    }
};

// Maps to Home()/QZ/Tests/Param.conf, the file several tests rewrite directly.
const QString kKey = QStringLiteral("\\SOFTWARE\\QZ\\Tests\\Param");

TEST_F(RegistryTest, KeyPathMapsToConfFileWithTypedValues)
{
    TRegistry reg;
    // The HKCU prefix is dropped and SOFTWARE becomes the store root, so the file is A/B/C.conf
    // directly under Home().
    ASSERT_TRUE(reg.OpenKey("HKCU\\SOFTWARE\\A\\B\\C", true));
    reg.WriteInteger("Count", -1);
    reg.WriteString("Name", "x");
    reg.WriteBinaryData("Blob", QByteArray("\x01\xab", 2));
    reg.CloseKey();
    EXPECT_EQ(TRegistry::FileNameOfKey("\\SOFTWARE\\A\\B\\C"), Home() + "/A/B/C.conf");
    // Values keep write order, a dword is stored as signed decimal, and binary as upper-case hex
    // with no separators.
    EXPECT_EQ(FileText("A/B/C.conf"), "[General]\nCount=dword:-1\nName=sz:x\nBlob=binary:01AB\n");
}

TEST_F(RegistryTest, StringsAndNamesRoundTrip)
{
    // Names and values contain what an INI-style file would otherwise read as syntax: equals
    // signs, section brackets, comment leaders, backslashes and escape-like text, leading and
    // trailing spaces including non-ASCII ones, tabs, control characters, NUL and line separators.
    // Each must come back unchanged from a fresh parse.
    const struct {
        QString name;
        QString value;
    } cases[] = {
        {"plain", "text"},
        {"empty", ""},
        {"lines", "one\ntwo\r\nthree"},
        {"a=b", "x=y=z"},
        {"[General]", "[Other]"},
        {";comment", "#not a comment"},
        {"имя", "Кириллица и ₽"},
        {"back\\slash", "C:\\Temp\\"},
        {"escapes", "\\n \\x41 \\\\"},
        {" spaced ", "  padded  "},
        {"tab\tname", "tab\tand\x01control"},
        {QString("nul") + QChar(0), QString("a") + QChar(0) + "b"},
        {QString::fromUtf8("no-break\u00a0"), QString::fromUtf8("\u00a0ends in a no-break space\u00a0")},
        {QString::fromUtf8("\u3000ideographic"), QString::fromUtf8("\u3000wide\u3000")},
        {"line separator", QString::fromUtf8("\u2028 between \u2028")},
        {"next line", QString::fromUtf8("x\u0085")},
    };
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        for (const auto& c : cases)
            reg.WriteString(c.name, c.value);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ReadFromDisk(kKey), false));
    QStringList names;
    for (const auto& c : cases) {
        EXPECT_EQ(reg.ReadString(c.name), c.value) << c.name.toStdString();
        names << c.name;
    }
    // Names are listed in the order they were written.
    EXPECT_EQ(reg.GetValueNames(), names);
}

TEST_F(RegistryTest, IntegersAndBinaryRoundTrip)
{
    // Includes both ends of the 32-bit range.
    const int integers[] = {0, 1, -1, INT32_MIN, INT32_MAX, 1000};
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);
    // An empty blob, one zero byte, and all 256 byte values in order.
    const QByteArray blobs[] = {QByteArray(), QByteArray(1, '\0'), allBytes};

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    for (int v : integers) {
        reg.WriteInteger("I", v);
        // A second instance opened after each write must already see the new value, while reg
        // stays open.
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(kKey, false));
        EXPECT_EQ(r.ReadInteger("I"), v);
    }
    for (const QByteArray& b : blobs) {
        reg.WriteBinaryData("B", b);
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(kKey, false));
        EXPECT_EQ(r.ReadBinaryData("B"), b);
    }
    reg.WriteBool("Flag", true);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    // A bool reads back as the integer 1, so it is stored as a dword.
    EXPECT_EQ(reg.ReadInteger("Flag"), 1);
}

TEST_F(RegistryTest, HandEditedFilesAreRead)
{
    // A hand-edited file with CRLF line ends, a comment, another section, spaces around name,
    // equals sign and value, hex bytes split by spaces or commas in mixed case, and an escaped
    // newline in a string.
    WriteFile("QZ/Tests/Param.conf",
        "; edited by hand\r\n"
        "[Other]\r\n"
        "Hidden=dword:5\r\n"
        "[General]\r\n"
        "  Port = dword:4294967295  \r\n"
        "Hex=binary:0a 0B,ff\r\n"
        "Text=sz:a\\nb\r\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // 4294967295 is -1 read as unsigned, and it comes back as the 32-bit signed -1.
    EXPECT_EQ(reg.ReadInteger("Port"), -1);
    EXPECT_EQ(reg.ReadBinaryData("Hex"), QByteArray("\x0a\x0b\xff", 3));
    EXPECT_EQ(reg.ReadString("Text"), "a\nb");
    // A value outside [General] is not part of the key.
    EXPECT_FALSE(reg.ValueExists("Hidden"));
}

TEST_F(RegistryTest, ReadingAnotherTypeRaises)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("dword", 5);
    reg.WriteString("sz", "5");
    reg.WriteBinaryData("binary", "5");
    reg.CloseKey();
    // Appends a dword with trailing junk and a value with no type prefix; neither is expected to
    // read as any type.
    WriteFile("QZ/Tests/Param.conf", FileText("QZ/Tests/Param.conf") + "bad=dword:12x\nuntyped=5\n");
    ASSERT_TRUE(reg.OpenKey(kKey, false));

    const struct {
        const char* name;
        bool asInteger, asString, asBinary;
    } cases[] = {
        {"dword", true, false, false},
        {"sz", false, true, false},
        {"binary", false, false, true},
        {"bad", false, false, false},
        {"untyped", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each reader must either succeed or throw ERegistryException with exactly this message
        // naming the value.
        auto readsOrRaises = [&](bool readable, auto read) {
            if (readable) {
                EXPECT_NO_THROW(read());
                return;
            }
            try {
                read();
                ADD_FAILURE() << "no error";
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Invalid data type for '%1'").arg(c.name));
            }
        };
        readsOrRaises(c.asInteger, [&] { reg.ReadInteger(c.name); });
        readsOrRaises(c.asString, [&] { reg.ReadString(c.name); });
        readsOrRaises(c.asBinary, [&] { reg.ReadBinaryData(c.name); });
    }
    EXPECT_EQ(reg.GetDataType("dword"), TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetDataType("sz"), TRegDataType::rdString);
    EXPECT_EQ(reg.GetDataType("binary"), TRegDataType::rdBinary);
    // A missing value gives rdUnknown instead of throwing.
    EXPECT_EQ(reg.GetDataType("missing"), TRegDataType::rdUnknown);
}

// An open key keeps where its file lies, yet a change by another program or another TRegistry
// shows at the next read.
TEST_F(RegistryTest, OpenKeySeesChangesMadeElsewhere)
{
    {
        TRegistry writer;
        ASSERT_TRUE(writer.OpenKey(kKey, true));
        writer.WriteInteger("Port", 1);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger("Port"), 1);

    // Of two spellings of a name the first one is the value.
    WriteFile("QZ/Tests/Param.conf", "[General]\nport=sz:two\nPORT=dword:3\n");
    // The file now holds two case variants of one name, written behind reg's back.
    EXPECT_EQ(reg.GetDataType("Port"), TRegDataType::rdString);
    EXPECT_EQ(reg.ReadString("PoRt"), "two");
    // Only the first spelling is listed, in its on-disk case.
    EXPECT_EQ(reg.GetValueNames(), QStringList{"port"});

    TRegistry other;
    // Deleting the key through another instance removes its file; the open reg then simply finds
    // no values.
    ASSERT_TRUE(other.DeleteKey(kKey));
    EXPECT_FALSE(reg.ValueExists("Port"));
    // Re-created with upper-case PARAM, the file becomes PARAM.conf, and reg, opened as Param,
    // reads and writes that same file, as the final file text and the missing Param.conf show.
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\QZ\\Tests\\PARAM", true));
    other.WriteInteger("Port", 4);
    EXPECT_EQ(reg.ReadInteger("Port"), 4);
    reg.WriteInteger("Next", 5);
    other.CloseKey();
    reg.CloseKey();
    EXPECT_EQ(FileText("QZ/Tests/PARAM.conf"), "[General]\nPort=dword:4\nNext=dword:5\n");
    EXPECT_FALSE(QFileInfo::exists(Home() + "/QZ/Tests/Param.conf"));
    // A key read before and opened again shows what another program saved meanwhile.
    WriteFile("QZ/Tests/PARAM.conf", "[General]\nPort=dword:40\n");
    // The key now holds exactly what was written by hand, so Next, present only in the earlier
    // save, is gone.
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadInteger("Port"), 40);
    EXPECT_FALSE(reg.ValueExists("Next"));
}

TEST_F(RegistryTest, NamesDifferingInCaseAreOneValue)
{
    // Folding to the same name counts, also where a non-ASCII letter folds to an ASCII one.
    const struct {
        QString written;
        QString read;
    } cases[] = {
        {"fmMain.pnlSite.edtPassword", "FMMAIN.pnlsite.EdtPassword"},
        {"Имя.Поля", "имЯ.пОЛЯ"},
        {"Mixed Имя", "mIXED иМЯ"},
        {QString::fromUtf8("\u212Aelvin"), "kELVIN"},
        {"Zz@[`{", "zZ@[`{"},
    };
    {
        // The Kelvin sign folds to an ASCII k. The characters @ [ ` { sit next to the letters in
        // ASCII and must stay unfolded, so only Zz matches.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        for (const auto& c : cases)
            reg.WriteString(c.written, c.written);
        // Each second write lands on the value of the first spelling: the value changes, but the
        // name keeps its first spelling.
        for (const auto& c : cases)
            reg.WriteString(c.read, c.read);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ReadFromDisk(kKey), false));
    QStringList names;
    for (const auto& c : cases) {
        EXPECT_EQ(reg.ReadString(c.written), c.read) << c.written.toStdString();
        names << c.written;
    }
    EXPECT_EQ(reg.GetValueNames(), names);
    // Names are compared whole, so a longer name with the same start is not found.
    EXPECT_FALSE(reg.ValueExists("Zz@[`{_"));
}

TEST_F(RegistryTest, MissingValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // A missing string reads as empty, while missing integer and binary values throw.
    EXPECT_EQ(reg.ReadString("none"), "");
    EXPECT_THROW(reg.ReadInteger("none"), ERegistryException);
    EXPECT_THROW(reg.ReadBinaryData("none"), ERegistryException);
    EXPECT_FALSE(reg.DeleteValue("none"));

    TRegistry closed;
    // With no key open, reads and writes throw.
    EXPECT_THROW(closed.WriteInteger("x", 1), ERegistryException);
    EXPECT_THROW(closed.ReadInteger("x"), ERegistryException);
}

TEST_F(RegistryTest, FilesArePrivateAndReplacedWhole)
{
    // A file made with world-readable mode 0644; after a save through TRegistry it is 0600, so the
    // save replaces the file rather than editing it in place.
    WriteFile("QZ/Old.conf", "[General]\nA=dword:1\n");
    ::chmod(QFile::encodeName(Home() + "/QZ/Old.conf").constData(), 0644);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QZ\\Old", false));
    reg.WriteInteger("B", 2);
    reg.CloseKey();
    EXPECT_EQ(Mode(Home() + "/QZ/Old.conf"), 0600u);
    EXPECT_EQ(FileText("QZ/Old.conf"), "[General]\nA=dword:1\nB=dword:2\n");

    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QZ\\New\\Deep\\Key", true));
    reg.WriteString("Password", "secret");
    reg.CloseKey();
    EXPECT_EQ(Mode(Home() + "/QZ/New/Deep/Key.conf"), 0600u);
    // Directories created for a new key are 0700.
    EXPECT_EQ(Mode(Home() + "/QZ/New"), 0700u);
    EXPECT_EQ(Mode(Home() + "/QZ/New/Deep"), 0700u);
    // Nothing but the key files: no temporary file is left behind.
    EXPECT_EQ(QDir(Home() + "/QZ/New/Deep").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"Key.conf"});

    // A key deleted while it is open comes back as private as it was made.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\QZ\\New\\Deep\\Key", false));
    // Deleting an ancestor removes the whole subtree while reg still has Key open; the next save
    // recreates the directories and the file with the same private modes.
    ASSERT_TRUE(TRegistry().DeleteKey("\\SOFTWARE\\QZ\\New"));
    reg.WriteString("Password", "again");
    reg.CloseKey();
    EXPECT_EQ(Mode(Home() + "/QZ/New"), 0700u);
    EXPECT_EQ(Mode(Home() + "/QZ/New/Deep"), 0700u);
    EXPECT_EQ(Mode(Home() + "/QZ/New/Deep/Key.conf"), 0600u);
    EXPECT_EQ(FileText("QZ/New/Deep/Key.conf"), "[General]\nPassword=sz:again\n");
}

// A save the disk refuses is reported with the file and the system's reason; the file keeps
// what it held, and the next save that works is not reported.
TEST_F(RegistryTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    const QString key = QStringLiteral("\\SOFTWARE\\QZ\\Full");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("Kept", "old");
    reg.CloseKey();
    const QByteArray before = FileText("QZ/Full.conf");

    ASSERT_TRUE(reg.OpenKey(key, false));
    // 100000 characters cannot fit under a 4096-byte file size limit, so the save made by CloseKey
    // fails with EFBIG.
    reg.WriteString("Big", QString(100000, 'x'));
    {
        // Only the CloseKey below runs with this limit in place.
        TFileSizeLimit full(4096);
        try {
            reg.CloseKey();
            ADD_FAILURE() << "the failed save was not reported";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(),
                QStringLiteral("Failed to save settings to '%1': %2")
                    .arg(TRegistry::FileNameOfKey(key), QString::fromUtf8(strerror(EFBIG))));
        }
    }
    // A failed CloseKey still leaves the key closed.
    EXPECT_EQ(reg.CurrentPath(), QString());
    // The old file is untouched and no partial or temporary file is left in the directory.
    EXPECT_EQ(FileText("QZ/Full.conf"), before);
    EXPECT_EQ(QDir(Home() + "/QZ").entryList(QDir::Files | QDir::Hidden), QStringList{"Full.conf"});

    ASSERT_TRUE(reg.OpenKey(key, false));
    reg.WriteString("Later", "saved");
    // The earlier failure is not raised again by a later successful save.
    EXPECT_NO_THROW(reg.CloseKey());
    TRegistry fresh;
    ASSERT_TRUE(fresh.OpenKeyReadOnly(ReadFromDisk(key)));
    EXPECT_EQ(fresh.ReadString("Kept"), "old");
    EXPECT_EQ(fresh.ReadString("Later"), "saved");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    // Created up front so every thread can open it with create set to false.
    ASSERT_TRUE(TRegistry().CreateKey(kKey));
    constexpr int kThreads = 4;
    constexpr int kWrites = 40;
    std::atomic<bool> readerFailed = false;
    std::atomic<bool> done = false;
    // Reads while the writers run; any name not starting with t, or not an integer, would mean it
    // parsed a half-written or mixed-up file.
    std::thread reader([&] {
        TRegistry reg;
        reg.OpenKey(kKey, false);
        while (!done) {
            for (const QString& name : reg.GetValueNames())
                if (!name.startsWith('t') || reg.GetDataType(name) != TRegDataType::rdInteger)
                    readerFailed = true;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            TRegistry reg;
            reg.OpenKey(kKey, false);
            for (int i = 0; i < kWrites; ++i)
                reg.WriteInteger(QStringLiteral("t%1_%2").arg(t).arg(i), i);
        });
    for (auto& w : writers)
        w.join();
    done = true;
    reader.join();

    EXPECT_FALSE(readerFailed);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    // All 4 × 40 distinct names must survive, so no writer's save dropped another's values.
    EXPECT_EQ(reg.GetValueNames().size(), kThreads * kWrites);
    EXPECT_EQ(reg.ReadInteger("t3_39"), 39);
}

TEST_F(RegistryTest, TwoProgramsWritingOneKeyLoseNothing)
{
    ASSERT_TRUE(TRegistry().CreateKey(kKey));
    constexpr int kEach = 150;
    QProcess first;
    QProcess second;
    // REGISTRY_WRITER is a helper program path defined at build time; each copy writes kEach
    // integers into the key, with names made of its prefix and a number.
    first.start(REGISTRY_WRITER, {kKey, "a", QString::number(kEach)});
    second.start(REGISTRY_WRITER, {kKey, "b", QString::number(kEach)});
    for (QProcess* writer : {&first, &second}) {
        // Up to two minutes per writer.
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ReadFromDisk(kKey), false));
    EXPECT_EQ(reg.GetValueNames().size(), 2 * kEach);
    for (const char* name : {"a0", "a149", "b0", "b149"})
        EXPECT_EQ(reg.ReadInteger(name), QString(name).mid(1).toInt()) << name;
}

TEST_F(RegistryTest, KeysOpenCreateListAndDelete)
{
    TRegistry reg;
    // Opening a missing key without create fails and leaves no directories behind.
    EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Veldar\\Zelvik", false));
    EXPECT_FALSE(QFileInfo::exists(Home() + "/Veldar"));

    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Veldar\\Zelvik\\Ports", true));
    ASSERT_TRUE(reg.CreateKey("\\SOFTWARE\\Veldar\\Zelvik\\K7\\Params"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Veldar\\Zelvik"));
    // The long root alias and the case of every component are accepted.
    EXPECT_TRUE(reg.KeyExists("hkey_current_user\\software\\veldar\\zelvik\\k7\\params"));

    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Veldar\\Zelvik", false));
    // Subkeys are listed sorted, in their on-disk spelling, whether they exist as a file
    // (Ports.conf) or as a directory (K7).
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{"K7", "Ports"}));
    EXPECT_TRUE(reg.HasSubKeys());
    // A path without a leading backslash lies below the open key.
    ASSERT_TRUE(reg.OpenKey("k7\\PARAMS", false));
    EXPECT_EQ(reg.CurrentPath(), "\\SOFTWARE\\Veldar\\Zelvik\\k7\\PARAMS");
    reg.WriteInteger("TCPPort", 211);
    reg.CloseKey();
    // The file keeps the spelling K7/Params from when it was created, although the key was opened
    // as k7\PARAMS.
    EXPECT_EQ(FileText("Veldar/Zelvik/K7/Params.conf"), "[General]\nTCPPort=dword:211\n");
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Veldar\\Zelvik\\k7\\PARAMS", false));
    EXPECT_EQ(reg.ReadInteger("tcpport"), 211);
    EXPECT_TRUE(reg.DeleteValue("TCPPORT"));
    EXPECT_FALSE(reg.ValueExists("TCPPort"));

    // Removes the key with all its subkeys; a second delete finds nothing and returns false.
    EXPECT_TRUE(reg.DeleteKey("\\SOFTWARE\\Veldar\\Zelvik"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\Veldar\\Zelvik\\Ports"));
    EXPECT_FALSE(QFileInfo::exists(Home() + "/Veldar/Zelvik"));
    EXPECT_FALSE(reg.DeleteKey("\\SOFTWARE\\Veldar\\Zelvik"));
}

TEST_F(RegistryTest, KeysOutsideTheStoreAreRefused)
{
    // Keys outside \SOFTWARE, \SOFTWARE itself, dot-dot components, a forward slash and an empty
    // component must all be refused, and none may create anything.
    const char* keys[] = {
        "\\SYSTEM\\CurrentControlSet",
        "\\SOFTWARE",
        "\\SOFTWARE\\..\\..\\etc",
        "\\SOFTWARE\\A\\..\\B",
        "\\SOFTWARE\\A/B",
        "\\SOFTWARE\\A\\\\B",
    };
    for (const char* key : keys) {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(key, true)) << key;
        EXPECT_FALSE(reg.KeyExists(key)) << key;
    }
    EXPECT_TRUE(QDir(Home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesChanges)
{
    ASSERT_TRUE(TRegistry().CreateKey(kKey));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    // On a read-only key, DeleteValue returns false, while a write throws.
    EXPECT_FALSE(reg.DeleteValue("x"));
    // Opening read-only never creates the key.
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\SOFTWARE\\Missing"));
}

} // namespace
