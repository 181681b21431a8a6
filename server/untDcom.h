#pragma once
// The server's class: its factory in the class registry, which counts the objects alive, and
// its registration entries in the settings store, with the AppID's launch and access
// permissions as binary self-relative security descriptors.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace server {

// A security identifier, "S-1-5-32-544" as text; binary form as in a security descriptor.
struct TSid {
    quint8 Authority[6] = {};
    QList<quint32> SubAuthorities;

    static std::optional<TSid> FromString(const QString& text);
    static std::optional<TSid> FromBinary(const QByteArray& data, int offset, int* size = nullptr);
    QString ToString() const;
    QByteArray ToBinary() const;
    bool operator==(const TSid& other) const;
};

// A self-relative security descriptor reduced to what the permission values need: owner, group,
// the DACL's entries, kept byte for byte, and the SACL as it came.
class TSecurityDescriptor {
public:
    // Allowed, with the COM execute right.
    static constexpr quint32 COM_RIGHTS_EXECUTE = 1;

    TSecurityDescriptor(const TSid& owner, const TSid& group);
    // Nothing when the bytes are no well-formed self-relative descriptor.
    static std::optional<TSecurityDescriptor> Parse(const QByteArray& data);
    QByteArray ToBinary() const;

    // Whether an allowed entry of the DACL grants the rights to sid.
    bool Grants(const TSid& sid, quint32 rights) const;
    // Adds an allowed entry unless one already grants the rights.
    void Grant(const TSid& sid, quint32 rights);

    const TSid& Owner() const { return FOwner; }
    const TSid& Group() const { return FGroup; }
    int EntryCount() const { return int(FEntries.size()); }

private:
    TSecurityDescriptor() = default;

    quint16 FControl = 0;
    TSid FOwner;
    TSid FGroup;
    QByteArray FSacl;
    QList<QByteArray> FEntries;
};

// The class entries live here, as the current user's part of the class root.
inline const QString ClassesKey = QStringLiteral("\\SOFTWARE\\Classes");
inline const QString HubrikProgID = QStringLiteral("HubrikLib.Hubrik");
inline const QString HubrikDescription = QStringLiteral("Hubrik");
inline const QString HubrikTypeLibID = QStringLiteral("{5b0f3f0e-8b5b-4d1c-9a7e-2f61c3b1d0a4}");
// The store has no nameless value; a key's default value goes by the name .reg files give it.
inline const QString DefaultValueName = QStringLiteral("@");
// Installation setting: the group of remote users that may launch and use the server.
inline const QString RemoteUsersValueName = QStringLiteral("RemoteUsersSID");
inline const QString DefaultRemoteUsersSID = QStringLiteral("S-1-5-32-562");

// The SIDs granted the launch and access rights: Administrators, SYSTEM, the interactive user
// and the group of remote users.
QList<TSid> PermittedSids(const TSid& remoteUsers);
// The registering user, as a SID of the Unix-user authority (S-1-22-1-<uid>).
TSid CurrentUserSid();
// The remote users' group of the installation setting; its default when unset or unreadable.
TSid RemoteUsersSid();
// A permission value with every permitted SID added: the existing value's entries stay; a
// value that is missing or cannot be read becomes a new one owned by the registering user.
QByteArray MergePermission(const std::optional<QByteArray>& existing, const TSid& remoteUsers);

class TDcomFactory {
public:
    // Registers the class Hubrik in the class registry; each Create gives a new object.
    TDcomFactory();
    ~TDcomFactory();
    TDcomFactory(const TDcomFactory&) = delete;
    TDcomFactory& operator=(const TDcomFactory&) = delete;

    // Objects of the class that are alive, whoever created them.
    static int ObjectCount();

    // Writes or deletes the class entries, then the AppID key. A failure to write the class
    // entries raises the store's error; one to write the permissions leaves them out.
    static void UpdateRegistry(bool Register, const QString& serverPath);
};

} // namespace server
