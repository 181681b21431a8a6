/*
 * Registers the Hubrik class with the process's class registry and counts its live objects through
 * each object's deleter; writes or deletes the class's registry entries; and builds the AppID's
 * launch and access permissions. Registration runs UpdateRegistry, then WritePermission for each
 * value, then MergePermission, which parses any existing descriptor, adds an allowed entry per
 * permitted SID with Grant, and serializes it with ToBinary. TSid converts SIDs between text and
 * binary form, and the ACL helpers split and rebuild the entry lists inside a descriptor.
 */
#include "server/untDcom.h"
#include "common/BinUtils.h"
#include "platform/ObjectLayer.h"
#include "platform/Registry.h"
#include "server/oleMain.h"
#include "server/ServerParams.h"
#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace server {

namespace {

// Raised when the factory creates an object and lowered in its shared_ptr deleter after the
// delete. It is atomic so that creations and releases on different threads do not lose counts.
std::atomic<int> liveObjects{0};

constexpr quint8 SidRevision = 1;
constexpr int MaxSubAuthorities = 15;
constexpr quint8 DescriptorRevision = 1;
constexpr quint16 SE_DACL_PRESENT = 0x0004;
constexpr quint16 SE_SACL_PRESENT = 0x0010;
constexpr quint16 SE_SELF_RELATIVE = 0x8000;
constexpr int DescriptorHeaderSize = 20;
constexpr quint8 AclRevision = 2;
constexpr int AclHeaderSize = 8;
constexpr quint8 ACCESS_ALLOWED_ACE_TYPE = 0;
// The SID follows the mask at offset 8, so an allowed entry is 8 bytes plus its SID.
constexpr int AllowedAceHeaderSize = 8; // type, flags, size, mask

// Descriptors are little-endian; offsets here count from 0.
quint16 U16(const QByteArray& data, int offset) { return quint16(BinToInt(data, offset + 1, 2)); }
quint32 U32(const QByteArray& data, int offset) { return quint32(BinToInt(data, offset + 1, 4)); }
void PutU16(QByteArray& data, quint16 value) { data += IntToBin(value, 2); }
void PutU32(QByteArray& data, quint32 value) { data += IntToBin(value, 4); }

// A whole ACL at offset: its entries, each byte for byte; nothing when it is malformed.
std::optional<QList<QByteArray>> ParseAcl(const QByteArray& data, int offset, int* size)
{
    // The ACL header must lie past the 20-byte descriptor header, and the declared ACL size must
    // fit in data. Each entry's size at +2 must be at least 4 and end inside the ACL. For example,
    // an ACL at 40 of size 28 with one 20-byte entry spans 48..68, which equals 40+28 and is
    // accepted.
    if (offset < DescriptorHeaderSize || offset + AclHeaderSize > data.size())
        return std::nullopt;
    const int aclSize = U16(data, offset + 2);
    const int count = U16(data, offset + 4);
    if (aclSize < AclHeaderSize || offset + aclSize > data.size())
        return std::nullopt;
    QList<QByteArray> entries;
    int at = offset + AclHeaderSize;
    for (int i = 0; i < count; ++i) {
        if (at + 4 > offset + aclSize)
            return std::nullopt;
        const int aceSize = U16(data, at + 2);
        if (aceSize < 4 || at + aceSize > offset + aclSize)
            return std::nullopt;
        // Entries are copied whole, header included, so entries of any type survive a rewrite
        // unchanged.
        entries.append(data.mid(at, aceSize));
        at += aceSize;
    }
    // This is the declared size, not the sum of the entries, so a copied SACL keeps any trailing
    // bytes.
    if (size)
        *size = aclSize;
    return entries;
}

QByteArray BuildAcl(const QList<QByteArray>& entries)
{
    QByteArray body;
    for (const QByteArray& e : entries)
        body += e;
    QByteArray acl;
    acl.append(char(AclRevision));
    acl.append('\0');
    // The header holds the revision, a pad byte, the total size, the entry count and a 16-bit pad.
    // The size is 8 plus the body, so one 20-byte entry gives 28.
    PutU16(acl, quint16(AclHeaderSize + body.size()));
    PutU16(acl, quint16(entries.size()));
    PutU16(acl, 0);
    return acl + body;
}

QString ClassIdText() { return CLSID_Hubrik.toString(QUuid::WithBraces); }
QString ClassKey() { return ClassesKey + QStringLiteral("\\CLSID\\") + ClassIdText(); }
QString ProgIDKey() { return ClassesKey + QLatin1Char('\\') + HubrikProgID; }
QString AppIDKey() { return ClassesKey + QStringLiteral("\\AppID\\") + ClassIdText(); }

void OpenForWriting(platform::TRegistry& reg, const QString& key)
{
    if (!reg.OpenKey(key, true))
        throw platform::ERegistryException(QStringLiteral("Failed to create key '%1'").arg(key));
}

void WriteKeyDefault(const QString& key, const QString& value)
{
    platform::TRegistry reg;
    OpenForWriting(reg, key);
    reg.WriteString(DefaultValueName, value);
}

void WritePermission(platform::TRegistry& reg, const QString& name, const TSid& remoteUsers)
{
    std::optional<QByteArray> existing;
    if (reg.GetDataType(name) == platform::TRegDataType::rdBinary)
        existing = reg.ReadBinaryData(name);
    reg.WriteBinaryData(name, MergePermission(existing, remoteUsers));
}

} // namespace

std::optional<TSid> TSid::FromString(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    // "S-1-5-32-544" splits into five parts: revision 1, authority 5, and sub-authorities 32 and
    // 544. From 3 to 18 parts are accepted.
    if (parts.size() < 3 || parts.size() > 3 + MaxSubAuthorities
        || parts[0].compare(QLatin1String("S"), Qt::CaseInsensitive) != 0 || parts[1] != QLatin1String("1"))
        return std::nullopt;
    bool ok = false;
    const quint64 authority = parts[2].toULongLong(&ok);
    // The authority must fit in six bytes, stored big-endian below; 5 becomes 0,0,0,0,0,5.
    if (!ok || authority >= (quint64(1) << 48))
        return std::nullopt;
    TSid sid;
    for (int i = 0; i < 6; ++i)
        sid.Authority[i] = quint8(authority >> (8 * (5 - i)));
    for (int i = 3; i < parts.size(); ++i) {
        const quint32 sub = parts[i].toUInt(&ok);
        if (!ok)
            return std::nullopt;
        sid.SubAuthorities.append(sub);
    }
    return sid;
}

std::optional<TSid> TSid::FromBinary(const QByteArray& data, int offset, int* size)
{
    // Byte 0 is the revision and byte 1 the sub-authority count. Bytes 2-7 hold the authority,
    // followed by little-endian 32-bit sub-authorities. S-1-5-32-544 takes 8+4*2 = 16 bytes.
    if (offset < 0 || offset + 8 > data.size() || quint8(data[offset]) != SidRevision)
        return std::nullopt;
    const int count = quint8(data[offset + 1]);
    const int length = 8 + 4 * count;
    if (count > MaxSubAuthorities || offset + length > data.size())
        return std::nullopt;
    TSid sid;
    for (int i = 0; i < 6; ++i)
        sid.Authority[i] = quint8(data[offset + 2 + i]);
    for (int i = 0; i < count; ++i)
        sid.SubAuthorities.append(U32(data, offset + 8 + 4 * i));
    if (size)
        *size = length;
    return sid;
}

QString TSid::ToString() const
{
    quint64 authority = 0;
    for (quint8 b : Authority)
        authority = authority << 8 | b;
    // The six authority bytes are read back big-endian, mirroring FromString, so text round-trips.
    QString text = QStringLiteral("S-1-%1").arg(authority);
    for (quint32 sub : SubAuthorities)
        text += QStringLiteral("-%1").arg(sub);
    return text;
}

QByteArray TSid::ToBinary() const
{
    QByteArray data;
    data.append(char(SidRevision));
    data.append(char(SubAuthorities.size()));
    data.append(reinterpret_cast<const char*>(Authority), 6);
    for (quint32 sub : SubAuthorities)
        PutU32(data, sub);
    return data;
}

bool TSid::operator==(const TSid& other) const
{
    // Two SIDs are equal only when all six authority bytes and every sub-authority match in order.
    return std::equal(std::begin(Authority), std::end(Authority), std::begin(other.Authority))
        && SubAuthorities == other.SubAuthorities;
}

TSecurityDescriptor::TSecurityDescriptor(const TSid& owner, const TSid& group)
    : FControl(SE_DACL_PRESENT),
      FOwner(owner),
      FGroup(group)
{}

std::optional<TSecurityDescriptor> TSecurityDescriptor::Parse(const QByteArray& data)
{
    if (data.size() < DescriptorHeaderSize || quint8(data[0]) != DescriptorRevision)
        return std::nullopt;
    // The control word is at 2; the owner, group, SACL and DACL offsets are at 4, 8, 12 and 16. An
    // offset of 0 means the part is absent.
    const quint16 control = U16(data, 2);
    if (!(control & SE_SELF_RELATIVE))
        return std::nullopt;
    const int ownerAt = int(U32(data, 4));
    const int groupAt = int(U32(data, 8));
    const int saclAt = int(U32(data, 12));
    const int daclAt = int(U32(data, 16));
    const TSid user = CurrentUserSid();

    // A descriptor without an owner or a group gets the current user for it.
    const auto sidOrUser
        = [&](int offset) { return offset == 0 ? std::optional<TSid>(user) : TSid::FromBinary(data, offset); };
    const std::optional<TSid> owner = sidOrUser(ownerAt);
    const std::optional<TSid> group = sidOrUser(groupAt);
    if (!owner || !group)
        return std::nullopt;

    TSecurityDescriptor sd;
    // The self-relative flag is dropped because ToBinary sets it again. The DACL-present flag is
    // set because ToBinary always writes a DACL, even an empty one.
    sd.FControl = quint16((control & ~SE_SELF_RELATIVE) | SE_DACL_PRESENT);
    sd.FOwner = *owner;
    sd.FGroup = *group;
    // The SACL is checked for well-formedness and then kept as raw bytes. Without the flag or an
    // offset, the flag is cleared, matching the 0 offset ToBinary writes for an empty SACL.
    if ((control & SE_SACL_PRESENT) && saclAt != 0) {
        int size = 0;
        if (!ParseAcl(data, saclAt, &size))
            return std::nullopt;
        sd.FSacl = data.mid(saclAt, size);
    } else {
        sd.FControl &= ~SE_SACL_PRESENT;
    }
    // With no flag or a zero offset, the descriptor keeps no entries and Grant starts from an
    // empty DACL.
    if ((control & SE_DACL_PRESENT) && daclAt != 0) {
        auto entries = ParseAcl(data, daclAt, nullptr);
        if (!entries)
            return std::nullopt;
        sd.FEntries = *entries;
    }
    return sd;
}

QByteArray TSecurityDescriptor::ToBinary() const
{
    const QByteArray owner = FOwner.ToBinary();
    const QByteArray group = FGroup.ToBinary();
    const QByteArray dacl = BuildAcl(FEntries);
    // The layout is the 20-byte header, owner, group, optional SACL, then DACL. With two 16-byte
    // SIDs such as S-1-22-1-1000, the owner is at 20, the group at 36, the SACL offset is 0 and
    // the DACL is at 52.
    const int ownerAt = DescriptorHeaderSize;
    const int groupAt = ownerAt + int(owner.size());
    const int saclAt = FSacl.isEmpty() ? 0 : groupAt + int(group.size());
    const int daclAt = groupAt + int(group.size()) + int(FSacl.size());

    QByteArray data;
    data.append(char(DescriptorRevision));
    data.append('\0');
    PutU16(data, quint16(FControl | SE_SELF_RELATIVE | SE_DACL_PRESENT));
    PutU32(data, quint32(ownerAt));
    PutU32(data, quint32(groupAt));
    PutU32(data, quint32(saclAt));
    PutU32(data, quint32(daclAt));
    return data + owner + group + FSacl + dacl;
}

bool TSecurityDescriptor::Grants(const TSid& sid, quint32 rights) const
{
    for (const QByteArray& e : FEntries) {
        // Entries of other types are skipped, as are entries too short to hold the header plus an
        // 8-byte SID.
        if (quint8(e[0]) != ACCESS_ALLOWED_ACE_TYPE || e.size() < AllowedAceHeaderSize + 8)
            continue;
        // Every requested bit must be in the mask: mask 3 grants rights 1, while mask 2 does not.
        if ((U32(e, 4) & rights) != rights)
            continue;
        if (auto entrySid = TSid::FromBinary(e, AllowedAceHeaderSize); entrySid && *entrySid == sid)
            return true;
    }
    return false;
}

void TSecurityDescriptor::Grant(const TSid& sid, quint32 rights)
{
    // Registering again therefore adds no duplicate entries.
    if (Grants(sid, rights))
        return;
    const QByteArray sidBytes = sid.ToBinary();
    QByteArray ace;
    ace.append(char(ACCESS_ALLOWED_ACE_TYPE));
    ace.append('\0');
    // The entry size is 8 plus the SID's size, so S-1-5-18 (12 bytes) gives 20.
    PutU16(ace, quint16(AllowedAceHeaderSize + sidBytes.size()));
    PutU32(ace, rights);
    FEntries.append(ace + sidBytes);
}

QList<TSid> PermittedSids(const TSid& remoteUsers)
{
    // Each fixed string is well-formed, so dereferencing the parse result is sound.
    return {*TSid::FromString(QStringLiteral("S-1-5-32-544")), *TSid::FromString(QStringLiteral("S-1-5-18")),
        *TSid::FromString(QStringLiteral("S-1-5-4")), remoteUsers};
}

TSid CurrentUserSid() { return *TSid::FromString(QStringLiteral("S-1-22-1-%1").arg(getuid())); }

TSid RemoteUsersSid()
{
    // A registry error, a missing key or an unparsable value all fall through to the default
    // group.
    try {
        platform::TRegistry reg;
        if (reg.OpenKeyReadOnly(ServerParamsKey))
            if (auto sid = TSid::FromString(reg.ReadString(RemoteUsersValueName)))
                return *sid;
    } catch (const platform::ERegistryException&) {}
    return *TSid::FromString(DefaultRemoteUsersSID);
}

QByteArray MergePermission(const std::optional<QByteArray>& existing, const TSid& remoteUsers)
{
    std::optional<TSecurityDescriptor> sd;
    // An existing value that fails to parse is replaced by a fresh descriptor, so its old entries
    // are lost.
    if (existing)
        sd = TSecurityDescriptor::Parse(*existing);
    if (!sd)
        sd = TSecurityDescriptor(CurrentUserSid(), CurrentUserSid());
    for (const TSid& sid : PermittedSids(remoteUsers))
        sd->Grant(sid, TSecurityDescriptor::COM_RIGHTS_EXECUTE);
    return sd->ToBinary();
}

TDcomFactory::TDcomFactory()
{
    // Each creation counts up before the object is handed out. The deleter counts down only after
    // the delete, so ObjectCount never drops while a destructor still runs.
    platform::ClassRegistry::Instance().Register(CLSID_Hubrik, HubrikDescription, [] {
        auto* object = new THubrik;
        ++liveObjects;
        return std::shared_ptr<platform::IDispatchObject>(object, [](platform::IDispatchObject* o) {
            delete o;
            --liveObjects;
        });
    });
}

// The class is unregistered when the factory goes out of scope at the end of main.
TDcomFactory::~TDcomFactory() { platform::ClassRegistry::Instance().Unregister(CLSID_Hubrik); }

int TDcomFactory::ObjectCount() { return liveObjects; }

void TDcomFactory::UpdateRegistry(bool Register, const QString& serverPath)
{
    platform::TRegistry reg;
    // Unregistering removes the three keys and writes nothing else; the results of DeleteKey are
    // not checked.
    if (!Register) {
        reg.DeleteKey(ClassKey());
        reg.DeleteKey(ProgIDKey());
        reg.DeleteKey(AppIDKey());
        return;
    }
    OpenForWriting(reg, ClassKey());
    reg.WriteString(DefaultValueName, HubrikDescription);
    reg.WriteString(QStringLiteral("AppID"), ClassIdText());
    // The key is closed before WriteKeyDefault calls, each of which opens its own registry object.
    reg.CloseKey();
    WriteKeyDefault(ClassKey() + QStringLiteral("\\LocalServer32"), serverPath);
    WriteKeyDefault(ClassKey() + QStringLiteral("\\ProgID"), HubrikProgID);
    WriteKeyDefault(ClassKey() + QStringLiteral("\\TypeLib"), HubrikTypeLibID);
    WriteKeyDefault(ClassKey() + QStringLiteral("\\Version"), QStringLiteral("1.3"));
    WriteKeyDefault(ProgIDKey(), HubrikDescription);
    WriteKeyDefault(ProgIDKey() + QStringLiteral("\\CLSID"), ClassIdText());

    // reg stays on the AppID key, so WritePermission reads and writes the values there.
    OpenForWriting(reg, AppIDKey());
    reg.WriteString(DefaultValueName, HubrikDescription);
    const TSid remoteUsers = RemoteUsersSid();
    // Each value is tried on its own, so a failure with LaunchPermission still lets
    // AccessPermission be written.
    for (const char* name : {"LaunchPermission", "AccessPermission"}) {
        try {
            WritePermission(reg, QLatin1String(name), remoteUsers);
        } catch (const std::exception&) {
            // The class stays registered without this permission.
        }
    }
}

} // namespace server
