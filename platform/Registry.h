#pragma once
// The settings store: the current user's registry of the Windows edition, kept as one INI file per
// key. HKCU\SOFTWARE\A\B\C is $XDG_CONFIG_HOME/A/B/C.conf with its values in [General], each
// typed as in a .reg file ("dword:<decimal>", "sz:<text>", "binary:<hex pairs>"). Key and value
// names are matched without regard to case, as the registry does.
//
// The values live in QSettings with the store's own format (RegistryFormat.h): writes wait in
// memory and go to disk together (locked, merged with what other programs wrote, temporary file +
// rename, mode 0600, folders 0700) when the key is closed or the TRegistry ends, or earlier when
// Qt's event loop gets to it. A save that fails leaves the file as it was; CloseKey raises then,
// so a program that must tell the user closes the key itself. Another TRegistry of this process sees a write at once,
// another program once it is saved. A read sees what other programs saved, unless this TRegistry has writes of its own
// waiting. A TRegistry is used in the thread that opened its key.
//
//     platform::TRegistry reg;
//     if (reg.OpenKey("\\SOFTWARE\\Veldar\\Zelvik\\K7\\Params", true)) {
//         reg.WriteInteger("TCPPort", 211);
//         int port = reg.ReadInteger("TCPPort");       // raises ERegistryException when missing
//         QString s = reg.ReadString("Name");          // "" when missing; raises for a dword
//         reg.CloseKey();
//     }
//
// Key paths: "HKCU\SOFTWARE\...", "HKEY_CURRENT_USER\SOFTWARE\..." and "\SOFTWARE\..." are
// absolute; a path without a leading "\" is taken below the open key, or from the root when no
// key is open. Only keys below SOFTWARE can be opened.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

namespace platform {

class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

class TRegistry {
public:
    TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;
    // Saves what was written.
    ~TRegistry();

    // Saves the key that was open, then opens key; when it is missing, creates it only with canCreate. False when it
    // cannot be opened (missing without canCreate, not below SOFTWARE, a name no folder can hold).
    bool OpenKey(const QString& key, bool canCreate);
    // Opens an existing key; writes and deletes of values then raise.
    bool OpenKeyReadOnly(const QString& key);
    // Saves what was written and closes the key. A failed save raises "Failed to save settings to
    // '<file>': <reason>" after the key is closed; the file keeps what it held before.
    void CloseKey();
    // The open key as "\SOFTWARE\...", empty when none is open.
    QString CurrentPath() const;

    bool KeyExists(const QString& key) const;
    bool CreateKey(const QString& key);
    // Deletes the key with its values and every subkey; false when it did not exist.
    bool DeleteKey(const QString& key);
    // Subkeys of the open key, sorted.
    QStringList GetKeyNames() const;
    bool HasSubKeys() const;

    // Values of the open key, in the order they were first written.
    QStringList GetValueNames() const;
    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;
    // False when there was no such value.
    bool DeleteValue(const QString& name);

    // A missing value raises, except for ReadString which gives "".
    // A value of another type raises "Invalid data type for '<name>'".
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    QString ReadString(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;

    // Writes raise "Failed to set data for '<name>'" when no key is open or the file cannot be
    // written.
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteString(const QString& name, const QString& value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // The file that holds a key's values; empty when the key cannot be a settings key.
    static QString FileNameOfKey(const QString& key);

private:
    QStringList Resolve(const QString& key) const;
    // The open key's values, none when no key is open.
    QSettings* Settings() const;
    // Saves what was written; the reason when that failed.
    std::optional<QString> Flush() const;
    std::optional<QString> Lookup(const QString& name) const;
    static QString Payload(const QString& name, const QString& raw, const char* type);
    QString RawValue(const QString& name, const char* type) const;
    void Store(const QString& name, const QString& raw);

    QStringList FCurrent; // key segments below SOFTWARE; empty when no key is open
    mutable std::shared_ptr<QSettings> FSettings; // this thread's one for the key's file; found again when it moves
    mutable bool FUnsaved = false;
    bool FReadOnly = false;
};

} // namespace platform
