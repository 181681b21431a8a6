#include "platform/Registry.h"

#include "platform/RegistryFormat.h"
#include "platform/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// One lock for the store's folders: creating, finding and deleting keys must not interleave
// between threads. Values are QSettings' own business.
std::mutex& StoreLock()
{
    static std::mutex lock;
    return lock;
}

const QString kSuffix = QStringLiteral(".conf");

bool ValidSegment(const QString& s)
{
    return !s.isEmpty() && s != "." && s != ".." && !s.contains('/') && !s.contains(QChar(0));
}

// The spelling on disk of a key below dir: an existing folder or file that differs only in case
// is the same key.
QString DiskName(const QString& dir, const QString& segment)
{
    if (QFileInfo::exists(dir + '/' + segment) || QFileInfo::exists(dir + '/' + segment + kSuffix))
        return segment;
    const QStringList entries = QDir(dir).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        const QString name = entry.endsWith(kSuffix) ? entry.chopped(kSuffix.size()) : entry;
        if (name.compare(segment, Qt::CaseInsensitive) == 0)
            return name;
    }
    return segment;
}

// The key's base path on disk: "<base>.conf" holds its values, folder "<base>" its subkeys.
QString BasePath(const QStringList& segments)
{
    QString path = ConfigHome();
    for (const QString& s : segments)
        path += '/' + DiskName(path, s);
    return path;
}

bool Exists(const QString& base) { return QFileInfo(base + kSuffix).isFile() || QFileInfo(base).isDir(); }

// Savers of the keys of one folder take turns here, threads and programs alike. QSettings' own
// lock file is retried after sleeps that double from 100 ms while another saver holds it, so a
// saver could wait seconds behind a busy one; this lock wakes the next saver as soon as it is
// free, and QSettings then finds its own lock free. Without the folder QSettings' lock still holds.
class TFolderSaveLock {
public:
    explicit TFolderSaveLock(const QString& file)
        : FFolder(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
              O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        while (FFolder >= 0 && ::flock(FFolder, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~TFolderSaveLock()
    {
        if (FFolder >= 0)
            ::close(FFolder);
    }
    TFolderSaveLock(const TFolderSaveLock&) = delete;
    TFolderSaveLock& operator=(const TFolderSaveLock&) = delete;

private:
    const int FFolder;
};

// A key file that someone made readable to others (by hand, or QSettings recreating a deleted
// key) is made private again whenever this store saves into it: values may be passwords.
void KeepPrivate(const QString& file)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(file);
    if (::stat(name.constData(), &st) == 0 && (st.st_mode & 077) != 0)
        ::chmod(name.constData(), 0600);
}

// Asked at the first write of a batch, not for every value. A key deleted meanwhile is made
// again in private folders (QSettings would make them readable to all).
bool CanStartWriting(QSettings& settings)
{
    const QFileInfo file(settings.fileName());
    if (!file.exists() && !MakePrivateDirs(file.absolutePath()))
        return false;
    return settings.isWritable();
}

// One QSettings per key file and thread, kept for the thread's life: Qt then keeps the parsed
// values and reads the file again only when it changed on disk, instead of at every open. Each
// thread has its own, as a QSettings must stay in the thread that made it.
std::unordered_map<QString, std::shared_ptr<QSettings>>& OpenSettings()
{
    thread_local std::unordered_map<QString, std::shared_ptr<QSettings>> open;
    return open;
}

std::shared_ptr<QSettings> SettingsOfFile(const QString& file)
{
    std::shared_ptr<QSettings>& settings = OpenSettings()[file];
    if (!settings)
        settings = std::make_shared<QSettings>(file, StoreFormat());
    return settings;
}

// A QSettings keeps its first error for good: the next open of the file makes a fresh one, so
// that a later save that works is not taken for a failed one.
void ForgetSettings(const QString& file) { OpenSettings().erase(file); }

// QSettings tells only that a save failed; the system's reason is found by writing a scratch
// file in the same folder, larger than the key file, as the save would.
QString WriteFailureReason(const QString& file)
{
    const QFileInfo info(file);
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.save-check-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return QString::fromLocal8Bit(::strerror(errno));
    const QByteArray block(64 * 1024, '\n');
    int error = 0;
    for (qint64 left = info.size() + block.size(); left > 0 && error == 0;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(std::min<qint64>(left, block.size())));
        if (n < 0)
            error = errno;
        else
            left -= n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(name.constData());
    return error != 0 ? QString::fromLocal8Bit(::strerror(error)) : QStringLiteral("the file could not be written");
}

QString GetFailed(const QString& name) { return QStringLiteral("Failed to get data for '%1'").arg(name); }

QString SetFailed(const QString& name) { return QStringLiteral("Failed to set data for '%1'").arg(name); }

QString SaveFailed(const QString& file, const QString& reason)
{
    return QStringLiteral("Failed to save settings to '%1': %2").arg(file, reason);
}

QString InvalidType(const QString& name) { return QStringLiteral("Invalid data type for '%1'").arg(name); }

} // namespace

QStringList TRegistry::Resolve(const QString& key) const
{
    QString path = key;
    bool absolute = false;
    for (const QString& prefix : {QStringLiteral("HKEY_CURRENT_USER\\"), QStringLiteral("HKCU\\")}) {
        if (path.startsWith(prefix, Qt::CaseInsensitive)) {
            path = path.mid(prefix.size());
            absolute = true;
            break;
        }
    }
    if (path.startsWith('\\')) {
        path = path.mid(1);
        absolute = true;
    }
    if (path.endsWith('\\'))
        path.chop(1);
    QStringList segments = path.split('\\');
    if (absolute || FCurrent.isEmpty()) {
        if (segments.isEmpty() || segments.front().compare("SOFTWARE", Qt::CaseInsensitive) != 0)
            return {};
        segments.removeFirst();
    } else {
        segments = FCurrent + segments;
    }
    for (const QString& s : segments)
        if (!ValidSegment(s))
            return {};
    return segments;
}

TRegistry::TRegistry() = default;

// A destructor cannot report a failed save: who must tell the user calls CloseKey.
TRegistry::~TRegistry() { Flush(); }

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QStringList segments = Resolve(key);
    if (segments.isEmpty())
        return false;
    QString file;
    {
        std::lock_guard guard(StoreLock());
        const QString base = BasePath(segments);
        if (!Exists(base)) {
            if (!canCreate || !WriteFileAtomic(base + kSuffix, EmptyStoreFile()))
                return false;
        }
        file = base + kSuffix;
    }
    CloseKey();
    FCurrent = segments;
    FSettings = SettingsOfFile(file);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    if (!OpenKey(key, false))
        return false;
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    const std::optional<QString> failure = Flush();
    FSettings = nullptr;
    FCurrent.clear();
    FReadOnly = false;
    if (failure)
        throw ERegistryException(*failure);
}

std::optional<QString> TRegistry::Flush() const
{
    if (!FSettings || !FUnsaved)
        return std::nullopt;
    FUnsaved = false;
    const QString file = FSettings->fileName();
    {
        const TFolderSaveLock turn(file);
        FSettings->sync();
    }
    if (FSettings->status() != QSettings::NoError) {
        ForgetSettings(file);
        return SaveFailed(file, WriteFailureReason(file));
    }
    KeepPrivate(file);
    return std::nullopt;
}

QSettings* TRegistry::Settings() const
{
    if (!FSettings)
        return nullptr;
    if (!QFileInfo::exists(FSettings->fileName())) {
        // Deleted, or made again spelled in another case: the key's folders are searched anew.
        QString file;
        {
            std::lock_guard guard(StoreLock());
            file = BasePath(FCurrent) + kSuffix;
        }
        if (file != FSettings->fileName()) {
            Flush();
            FSettings = SettingsOfFile(file);
        }
    }
    // What others wrote shows at the next read; while writes of this key wait to be saved
    // together, reads take the values in memory.
    if (!FUnsaved)
        FSettings->sync();
    return FSettings.get();
}

QString TRegistry::CurrentPath() const { return FCurrent.isEmpty() ? QString() : "\\SOFTWARE\\" + FCurrent.join('\\'); }

bool TRegistry::KeyExists(const QString& key) const
{
    const QStringList segments = Resolve(key);
    if (segments.isEmpty())
        return false;
    std::lock_guard guard(StoreLock());
    return Exists(BasePath(segments));
}

bool TRegistry::CreateKey(const QString& key)
{
    TRegistry other;
    other.FCurrent = FCurrent;
    return other.OpenKey(key, true);
}

bool TRegistry::DeleteKey(const QString& key)
{
    const QStringList segments = Resolve(key);
    if (segments.isEmpty())
        return false;
    std::lock_guard guard(StoreLock());
    const QString base = BasePath(segments);
    if (!Exists(base))
        return false;
    const bool fileGone = !QFileInfo::exists(base + kSuffix) || QFile::remove(base + kSuffix);
    const bool folderGone = !QFileInfo(base).isDir() || QDir(base).removeRecursively();
    return fileGone && folderGone;
}

QStringList TRegistry::GetKeyNames() const
{
    if (FCurrent.isEmpty())
        return {};
    std::lock_guard guard(StoreLock());
    const QDir dir(BasePath(FCurrent));
    QStringList names;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QString name = info.fileName();
        if (info.isFile()) {
            if (!name.endsWith(kSuffix))
                continue;
            name.chop(kSuffix.size());
        }
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool TRegistry::HasSubKeys() const { return !GetKeyNames().isEmpty(); }

QStringList TRegistry::GetValueNames() const
{
    QSettings* settings = Settings();
    if (!settings)
        return {};
    std::vector<TStoredValue> values;
    for (const QString& key : settings->childKeys())
        values.push_back(settings->value(key).value<TStoredValue>());
    std::stable_sort(
        values.begin(), values.end(), [](const TStoredValue& a, const TStoredValue& b) { return a.order < b.order; });
    QStringList names;
    for (const TStoredValue& v : values)
        names.append(v.name);
    return names;
}

bool TRegistry::ValueExists(const QString& name) const { return Lookup(name).has_value(); }

TRegDataType TRegistry::GetDataType(const QString& name) const
{
    const std::optional<QString> raw = Lookup(name);
    if (!raw)
        return TRegDataType::rdUnknown;
    if (raw->startsWith("sz:"))
        return TRegDataType::rdString;
    if (raw->startsWith("dword:"))
        return TRegDataType::rdInteger;
    if (raw->startsWith("binary:"))
        return TRegDataType::rdBinary;
    return TRegDataType::rdUnknown;
}

bool TRegistry::DeleteValue(const QString& name)
{
    QSettings* settings = FReadOnly ? nullptr : Settings();
    const QString key = StoreKey(name);
    if (!settings || !settings->contains(key))
        return false;
    settings->remove(key);
    FUnsaved = true;
    return true;
}

std::optional<QString> TRegistry::Lookup(const QString& name) const
{
    QSettings* settings = Settings();
    if (!settings)
        return std::nullopt;
    const QVariant value = settings->value(StoreKey(name));
    if (!value.isValid())
        return std::nullopt;
    return value.value<TStoredValue>().raw;
}

QString TRegistry::Payload(const QString& name, const QString& raw, const char* type)
{
    const QString prefix = QString::fromLatin1(type) + ':';
    if (!raw.startsWith(prefix))
        throw ERegistryException(InvalidType(name));
    return raw.mid(prefix.size());
}

QString TRegistry::RawValue(const QString& name, const char* type) const
{
    const std::optional<QString> raw = Lookup(name);
    if (!raw)
        throw ERegistryException(GetFailed(name));
    return Payload(name, *raw, type);
}

void TRegistry::Store(const QString& name, const QString& raw)
{
    QSettings* settings = FReadOnly ? nullptr : Settings();
    if (!settings || (!FUnsaved && !CanStartWriting(*settings)))
        throw ERegistryException(SetFailed(name));
    const QString key = StoreKey(name);
    TStoredValue value{name, raw, 0};
    const QVariant old = settings->value(key);
    if (old.isValid()) {
        const TStoredValue stored = old.value<TStoredValue>();
        if (stored.raw == raw)
            return;
        // A changed value keeps its spelling and its place.
        value.name = stored.name;
        value.order = stored.order;
    } else {
        value.order = NewValueOrder();
    }
    settings->setValue(key, QVariant::fromValue(value));
    FUnsaved = true;
}

int TRegistry::ReadInteger(const QString& name) const
{
    const QString text = RawValue(name, "dword");
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // A dword is 32 bits: written signed, but an unsigned spelling of the same bits is accepted.
    if (!ok || value < qlonglong(INT32_MIN) || value > qlonglong(UINT32_MAX))
        throw ERegistryException(InvalidType(name));
    return int(quint32(value));
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

QString TRegistry::ReadString(const QString& name) const
{
    const std::optional<QString> raw = Lookup(name);
    return raw ? Payload(name, *raw, "sz") : QString();
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    QString hex = RawValue(name, "binary");
    hex.remove(' ').remove(',');
    const QByteArray latin = hex.toLatin1();
    static const QByteArray digits = "0123456789abcdefABCDEF";
    if (latin.size() % 2 != 0 || std::any_of(latin.begin(), latin.end(), [](char c) { return !digits.contains(c); }))
        throw ERegistryException(InvalidType(name));
    return QByteArray::fromHex(latin);
}

void TRegistry::WriteInteger(const QString& name, int value) { Store(name, "dword:" + QString::number(value)); }

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteString(const QString& name, const QString& value) { Store(name, "sz:" + value); }

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    Store(name, "binary:" + QString::fromLatin1(value.toHex().toUpper()));
}

QString TRegistry::FileNameOfKey(const QString& key)
{
    const QStringList segments = TRegistry().Resolve(key);
    if (segments.isEmpty())
        return {};
    std::lock_guard guard(StoreLock());
    return BasePath(segments) + kSuffix;
}

} // namespace platform
