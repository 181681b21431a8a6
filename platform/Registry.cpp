#include "platform/Registry.h"

#include "platform/UserFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// One lock for every store file: a write reads the file, changes it and renames the new one in,
// so two threads must not interleave those steps.
std::mutex& StoreLock()
{
    static std::mutex lock;
    return lock;
}

const QString kSection = QStringLiteral("[General]");
const QString kSuffix = QStringLiteral(".conf");

struct Entry {
    QString name;
    QString raw; // "<type>:<payload>", payload unescaped
};
using Entries = std::vector<Entry>;

QString Escape(const QString& text, bool isName)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool atEdge = i == 0 || i == text.size() - 1;
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || (atEdge && c == ' ')
                 || (isName && (c == '=' || (i == 0 && (c == '[' || c == ';' || c == '#')))))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

QString Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == 'n')
            out += '\n';
        else if (next == 'r')
            out += '\r';
        else if (next == 't')
            out += '\t';
        else if (next == 'x' && i + 2 < text.size()) {
            bool ok = false;
            const ushort code = text.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
            } else {
                out += next;
            }
        } else {
            out += next;
        }
    }
    return out;
}

Entries Parse(const QByteArray& data)
{
    Entries entries;
    bool inGeneral = false;
    for (QString line : QString::fromUtf8(data).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGeneral = line.compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inGeneral || eq <= 0)
            continue;
        const QString name = Unescape(line.left(eq).trimmed());
        const QString value = line.mid(eq + 1).trimmed();
        const qsizetype colon = value.indexOf(':');
        const QString type = colon < 0 ? value : value.left(colon);
        entries.push_back({name, type + ':' + (colon < 0 ? QString() : Unescape(value.mid(colon + 1)))});
    }
    return entries;
}

QByteArray Format(const Entries& entries)
{
    QString text = kSection + '\n';
    for (const Entry& e : entries) {
        const qsizetype colon = e.raw.indexOf(':');
        text += Escape(e.name, true) + '=' + e.raw.left(colon + 1) + Escape(e.raw.mid(colon + 1), false) + '\n';
    }
    return text.toUtf8();
}

Entries::iterator Find(Entries& entries, const QString& name)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const Entry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
}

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

bool Exists(const QString& base)
{
    return QFileInfo(base + kSuffix).isFile() || QFileInfo(base).isDir();
}

// Parsed files, kept while the file on disk stays the same one: every write renames a new file
// in, so another inode, size or modification time means the file changed. A read then costs one
// stat() of the open key's file instead of a walk of its folders and a copy of its values.
struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    qint64 modifiedNs;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

struct ParsedFile {
    Stamp stamp{};
    Entries entries;
    QHash<QString, qsizetype> byFoldedName; // the first entry of each name, as Find gives it
};
using ParsedPtr = std::shared_ptr<const ParsedFile>;

std::map<QString, ParsedPtr>& Cache()
{
    static std::map<QString, ParsedPtr> cache;
    return cache;
}

ParsedPtr Parsed(const Stamp& stamp, Entries entries)
{
    auto parsed = std::make_shared<ParsedFile>();
    parsed->stamp = stamp;
    parsed->entries = std::move(entries);
    for (qsizetype i = 0; i < qsizetype(parsed->entries.size()); ++i) {
        const QString folded = parsed->entries[size_t(i)].name.toCaseFolded();
        if (!parsed->byFoldedName.contains(folded))
            parsed->byFoldedName.insert(folded, i);
    }
    return parsed;
}

// Null when the file cannot be read.
ParsedPtr Load(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        const auto it = Cache().find(path);
        if (it != Cache().end() && it->second->stamp == StampOf(st))
            return it->second;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || ::fstat(f.handle(), &st) != 0) {
        Cache().erase(path);
        return nullptr;
    }
    ParsedPtr parsed = Parsed(StampOf(st), Parse(f.readAll()));
    Cache()[path] = parsed;
    return parsed;
}

// The values of a key whose file was last found at file. When it is no longer there (the key
// was deleted, or made again spelled in another case), the key's folders are searched anew.
ParsedPtr LoadKey(QString& file, const QStringList& segments)
{
    static const ParsedPtr none = std::make_shared<const ParsedFile>();
    if (ParsedPtr parsed = file.isEmpty() ? nullptr : Load(file))
        return parsed;
    file = BasePath(segments) + kSuffix;
    ParsedPtr parsed = Load(file);
    return parsed ? parsed : none;
}

// Settings are written value by value; flushing each one would make saving a window of many
// inputs take seconds. The rename still keeps every reader to a whole file.
bool Save(const QString& file, const Entries& entries)
{
    Cache().erase(file);
    return WriteFileAtomic(file, Format(entries), nullptr, false);
}

QString GetFailed(const QString& name)
{
    return QStringLiteral("Failed to get data for '%1'").arg(name);
}

QString SetFailed(const QString& name)
{
    return QStringLiteral("Failed to set data for '%1'").arg(name);
}

QString InvalidType(const QString& name)
{
    return QStringLiteral("Invalid data type for '%1'").arg(name);
}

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

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QStringList segments = Resolve(key);
    if (segments.isEmpty())
        return false;
    std::lock_guard guard(StoreLock());
    const QString base = BasePath(segments);
    if (!Exists(base)) {
        if (!canCreate || !WriteFileAtomic(base + kSuffix, Format({})))
            return false;
    }
    FCurrent = segments;
    FFile = base + kSuffix;
    FReadOnly = false;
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
    FCurrent.clear();
    FFile.clear();
    FReadOnly = false;
}

QString TRegistry::CurrentPath() const
{
    return FCurrent.isEmpty() ? QString() : "\\SOFTWARE\\" + FCurrent.join('\\');
}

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

bool TRegistry::HasSubKeys() const
{
    return !GetKeyNames().isEmpty();
}

QStringList TRegistry::GetValueNames() const
{
    if (FCurrent.isEmpty())
        return {};
    std::lock_guard guard(StoreLock());
    QStringList names;
    for (const Entry& e : LoadKey(FFile, FCurrent)->entries)
        names.append(e.name);
    return names;
}

bool TRegistry::ValueExists(const QString& name) const
{
    return Lookup(name).has_value();
}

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
    if (FCurrent.isEmpty() || FReadOnly)
        return false;
    std::lock_guard guard(StoreLock());
    Entries entries = LoadKey(FFile, FCurrent)->entries;
    const auto it = Find(entries, name);
    if (it == entries.end())
        return false;
    entries.erase(it);
    return Save(FFile, entries);
}

std::optional<QString> TRegistry::Lookup(const QString& name) const
{
    if (FCurrent.isEmpty())
        return std::nullopt;
    std::lock_guard guard(StoreLock());
    const ParsedPtr parsed = LoadKey(FFile, FCurrent);
    const auto it = parsed->byFoldedName.constFind(name.toCaseFolded());
    if (it == parsed->byFoldedName.cend())
        return std::nullopt;
    return parsed->entries[size_t(*it)].raw;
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
    if (FCurrent.isEmpty() || FReadOnly)
        throw ERegistryException(SetFailed(name));
    std::lock_guard guard(StoreLock());
    Entries entries = LoadKey(FFile, FCurrent)->entries;
    const auto it = Find(entries, name);
    if (it == entries.end())
        entries.push_back({name, raw});
    else if (it->raw == raw)
        return;
    else
        it->raw = raw;
    if (!Save(FFile, entries))
        throw ERegistryException(SetFailed(name));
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

bool TRegistry::ReadBool(const QString& name) const
{
    return ReadInteger(name) != 0;
}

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

void TRegistry::WriteInteger(const QString& name, int value)
{
    Store(name, "dword:" + QString::number(value));
}

void TRegistry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    Store(name, "sz:" + value);
}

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
