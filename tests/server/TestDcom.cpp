// The class factory and the class registration: security identifiers, the self-relative
// permission descriptors, and the entries that /regserver writes and /unregserver deletes.
#include "platform/ObjectLayer.h"
#include "platform/Registry.h"
#include "server/oleMain.h"
#include "server/untDcom.h"
#include "server/ServerParams.h"
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace server;

namespace {

// The parse result is used without a check, so every text passed here must be a well-formed SID.
TSid Sid(const char* text) { return *TSid::FromString(QString::fromLatin1(text)); }

// These are the keys the registration writes, named by the class identifier in text form.
const QString AppIDKey = ClassesKey + "\\AppID\\" + CLSID_Hubrik.toString();
const QString ClassKey = ClassesKey + "\\CLSID\\" + CLSID_Hubrik.toString();

class DcomRegistrationTest : public ::testing::Test {
protected:
    // Unregisters after every test, so no test starts with entries left by another.
    void TearDown() override { TDcomFactory::UpdateRegistry(false, {}); }

    // On a missing or unreadable value the test is marked failed, and a descriptor built from the
    // null SID is returned so the caller can go on checking.
    static TSecurityDescriptor Permission(const char* name)
    {
        platform::TRegistry reg;
        EXPECT_TRUE(reg.OpenKeyReadOnly(AppIDKey));
        auto sd = TSecurityDescriptor::Parse(reg.ReadBinaryData(QLatin1String(name)));
        EXPECT_TRUE(sd.has_value()) << name;
        return sd.value_or(TSecurityDescriptor(Sid("S-1-0-0"), Sid("S-1-0-0")));
    }
};

TEST(SidTest, TextAndBinaryForms)
{
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"S-1-5-32-544", "01020000000000052000000020020000"},
        {"S-1-5-18", "010100000000000512000000"},
        {"S-1-1-0", "010100000000000100000000"},
        {"S-1-22-1-1000",
            "0102000000000016"
            "01000000"
            "e8030000"},
    };
    // Each case goes from text to binary and back to text, and from binary to a SID; the two
    // parsed SIDs must compare equal.
    for (const Case& c : cases) {
        const auto sid = TSid::FromString(QString::fromLatin1(c.text));
        ASSERT_TRUE(sid) << c.text;
        EXPECT_EQ(sid->ToBinary().toHex(), QByteArray(c.hex)) << c.text;
        EXPECT_EQ(sid->ToString(), QString::fromLatin1(c.text));
        const auto back = TSid::FromBinary(QByteArray::fromHex(c.hex), 0);
        ASSERT_TRUE(back) << c.text;
        EXPECT_TRUE(*back == *sid) << c.text;
    }
    // Rejected texts: empty, too short, wrong letter, wrong leading number, a part that is not a
    // number, and a number too large to read.
    for (const char* bad : {"", "S-1", "X-1-5-18", "S-2-5-18", "S-1-5-x", "S-1-281474976710656"})
        EXPECT_FALSE(TSid::FromString(QString::fromLatin1(bad))) << bad;
    // A binary SID that is cut short must be refused rather than read past its end.
    EXPECT_FALSE(TSid::FromBinary(QByteArray::fromHex("0102000000000005200000"), 0)) << "cut short";
}

TEST(SecurityDescriptorTest, SelfRelativeLayout)
{
    TSecurityDescriptor sd(Sid("S-1-5-18"), Sid("S-1-5-18"));
    sd.Grant(Sid("S-1-5-4"), TSecurityDescriptor::COM_RIGHTS_EXECUTE);
    // The repeated grant is part of the case: the bytes must still equal the expected ones.
    sd.Grant(Sid("S-1-5-4"), TSecurityDescriptor::COM_RIGHTS_EXECUTE);
    const QByteArray expected = QByteArray::fromHex("01000480"
                                                    "14000000"
                                                    "20000000"
                                                    "00000000"
                                                    "2c000000"
                                                    "010100000000000512000000"
                                                    "010100000000000512000000"
                                                    "02001c0001000000"
                                                    "0000140001000000010100000000000504000000");
    EXPECT_EQ(sd.ToBinary().toHex(), expected.toHex());
    const auto parsed = TSecurityDescriptor::Parse(expected);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->Grants(Sid("S-1-5-4"), 1));
    // Only the SID that was granted holds the right; being the owner grants nothing by itself.
    EXPECT_FALSE(parsed->Grants(Sid("S-1-5-18"), 1));
    // Parsing and writing again gives back the same bytes exactly.
    EXPECT_EQ(parsed->ToBinary(), expected);

    // Rejected: no bytes, a lone header, and two headers that each differ from the valid one in a
    // single byte.
    for (const char* bad : {"", "01000480",
             "02000480140000002000000000000000"
             "2c000000",
             "01000400140000002000000000000000"
             "2c000000"})
        EXPECT_FALSE(TSecurityDescriptor::Parse(QByteArray::fromHex(bad))) << bad;
    QByteArray cut = expected;
    // Dropping the last 4 bytes leaves the final entry running past the end.
    cut.chop(4);
    EXPECT_FALSE(TSecurityDescriptor::Parse(cut)) << "an entry beyond the end";
}

TEST(SecurityDescriptorTest, MergeKeepsExistingEntriesAndAddsTheMissing)
{
    const TSid remote = Sid("S-1-5-32-562");
    // Owner SYSTEM; a denied entry for everyone and Administrators already allowed.
    TSecurityDescriptor existing(Sid("S-1-5-18"), Sid("S-1-5-18"));
    existing.Grant(Sid("S-1-5-32-544"), 1);
    QByteArray bytes = existing.ToBinary();
    const QByteArray deny = QByteArray::fromHex("0100140001000000010100000000000100000000");
    // The deny entry is spliced in 8 bytes past aclAt, and the bytes at aclAt + 2 and aclAt + 4
    // are patched to match, so the result must still parse.
    const int aclAt = 0x2c;
    bytes.insert(aclAt + 8, deny);
    bytes[aclAt + 2] = char(quint8(bytes[aclAt + 2]) + deny.size());
    bytes[aclAt + 4] = 2;
    const auto withDeny = TSecurityDescriptor::Parse(bytes);
    ASSERT_TRUE(withDeny);

    // The merge keeps the owner and the deny entry, and every permitted SID must still be granted.
    const auto merged = TSecurityDescriptor::Parse(MergePermission(bytes, remote));
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->Owner() == Sid("S-1-5-18"));
    EXPECT_EQ(merged->EntryCount(), 5);
    EXPECT_TRUE(merged->ToBinary().contains(deny));
    EXPECT_FALSE(merged->Grants(Sid("S-1-1-0"), 1)) << "a denied entry grants nothing";
    for (const TSid& sid : PermittedSids(remote))
        EXPECT_TRUE(merged->Grants(sid, 1)) << sid.ToString().toStdString();

    // Both a missing value and bytes that cannot be parsed give a new descriptor owned by the
    // current user, with exactly four entries.
    for (const auto& unreadable : {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray("junk"))}) {
        const auto fresh = TSecurityDescriptor::Parse(MergePermission(unreadable, remote));
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(fresh->Owner() == CurrentUserSid());
        EXPECT_TRUE(fresh->Group() == CurrentUserSid());
        EXPECT_EQ(fresh->EntryCount(), 4);
    }
}

TEST(DcomFactoryTest, EachCreateGivesItsOwnCountedObject)
{
    // The class is registered only while a factory exists: not before this scope and not after it.
    EXPECT_FALSE(platform::ClassRegistry::Instance().IsRegistered(CLSID_Hubrik));
    {
        TDcomFactory factory;
        EXPECT_EQ(platform::ClassRegistry::Instance().ClassName(CLSID_Hubrik), QStringLiteral("Hubrik"));
        auto a = platform::ClassRegistry::Instance().Create(CLSID_Hubrik);
        auto b = platform::ClassRegistry::Instance().Create(CLSID_Hubrik);
        EXPECT_NE(a, b);
        EXPECT_NE(dynamic_cast<THubrik*>(a.get())->ID(), dynamic_cast<THubrik*>(b.get())->ID());
        // ObjectCount counts the live objects and drops as each one is released; b goes when the
        // scope ends.
        EXPECT_EQ(TDcomFactory::ObjectCount(), 2);
        a.reset();
        EXPECT_EQ(TDcomFactory::ObjectCount(), 1);
    }
    EXPECT_EQ(TDcomFactory::ObjectCount(), 0);
    EXPECT_FALSE(platform::ClassRegistry::Instance().IsRegistered(CLSID_Hubrik));
}

TEST_F(DcomRegistrationTest, RegisterWritesTheClassAndItsPermissions)
{
    TDcomFactory::UpdateRegistry(true, QStringLiteral("/opt/kkt/hubrik"));
    platform::TRegistry reg;
    struct Entry {
        QString key;
        QString name;
        QString value;
    } entries[] = {
        {ClassKey, DefaultValueName, HubrikDescription},
        {ClassKey, "AppID", CLSID_Hubrik.toString()},
        {ClassKey + "\\LocalServer32", DefaultValueName, "/opt/kkt/hubrik"},
        {ClassKey + "\\ProgID", DefaultValueName, HubrikProgID},
        {ClassKey + "\\TypeLib", DefaultValueName, HubrikTypeLibID},
        {ClassesKey + "\\" + HubrikProgID + "\\CLSID", DefaultValueName, CLSID_Hubrik.toString()},
        {AppIDKey, DefaultValueName, HubrikDescription},
    };
    for (const Entry& e : entries) {
        ASSERT_TRUE(reg.OpenKeyReadOnly(e.key)) << e.key.toStdString();
        EXPECT_EQ(reg.ReadString(e.name), e.value) << e.key.toStdString();
    }
    // With no remote-users setting stored, both values must grant every SID permitted for
    // S-1-5-32-562.
    for (const char* name : {"LaunchPermission", "AccessPermission"}) {
        const TSecurityDescriptor sd = Permission(name);
        EXPECT_EQ(sd.EntryCount(), 4) << name;
        for (const TSid& sid : PermittedSids(Sid("S-1-5-32-562")))
            EXPECT_TRUE(sd.Grants(sid, 1)) << name << " " << sid.ToString().toStdString();
    }

    // Unregistering must delete all three key trees.
    TDcomFactory::UpdateRegistry(false, {});
    EXPECT_FALSE(reg.KeyExists(AppIDKey));
    EXPECT_FALSE(reg.KeyExists(ClassKey));
    EXPECT_FALSE(reg.KeyExists(ClassesKey + "\\" + HubrikProgID));
}

TEST_F(DcomRegistrationTest, RegisteringAgainKeepsEntriesAndAddsTheChosenGroup)
{
    TDcomFactory::UpdateRegistry(true, QStringLiteral("/opt/kkt/hubrik"));
    platform::TRegistry params;
    ASSERT_TRUE(params.OpenKey(ServerParamsKey, true));
    params.WriteString(RemoteUsersValueName, QStringLiteral("S-1-5-32-545"));
    TDcomFactory::UpdateRegistry(true, QStringLiteral("/opt/kkt/hubrik"));
    // The setting is deleted straight away, because TearDown only unregisters and the value would
    // otherwise reach later tests.
    params.DeleteValue(RemoteUsersValueName);
    const TSecurityDescriptor sd = Permission("AccessPermission");
    // Registering again keeps the earlier entries and adds only the missing ones, which gives
    // five.
    EXPECT_EQ(sd.EntryCount(), 5);
    EXPECT_TRUE(sd.Grants(Sid("S-1-5-32-562"), 1)) << "kept from before";
    EXPECT_TRUE(sd.Grants(Sid("S-1-5-32-545"), 1));
}

TEST_F(DcomRegistrationTest, ProgramSwitchesRegisterAndUnregister)
{
    // The program is expected to sit next to the test binary.
    const QString program = QCoreApplication::applicationDirPath() + "/hubrik";
    // The two spellings differ in prefix and case, and they run in order, so registering comes
    // first.
    for (const char* sw : {"/regserver", "-UNREGSERVER"}) {
        QProcess hubrik;
        hubrik.start(program, {QString::fromLatin1(sw)});
        // Each run is given up to 20 s to finish.
        ASSERT_TRUE(hubrik.waitForFinished(20000)) << sw;
        EXPECT_EQ(hubrik.exitCode(), 0) << sw << hubrik.readAllStandardError().toStdString();
        platform::TRegistry reg;
        // sw[1] is the letter after the prefix; it is 'r' only for the lower-case register switch.
        const bool registering = sw[1] == 'r';
        EXPECT_EQ(reg.KeyExists(AppIDKey), registering) << sw;
        if (registering) {
            ASSERT_TRUE(reg.OpenKeyReadOnly(ClassKey + "\\LocalServer32"));
            EXPECT_EQ(reg.ReadString(DefaultValueName), program);
            EXPECT_EQ(Permission("LaunchPermission").EntryCount(), 4);
        }
    }
}

} // namespace
