#include "platform/RegistryFormat.h"

#include <QDateTime>
#include <QIODevice>
#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {

namespace {

const QString kSection = QStringLiteral("[General]");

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
    // Most values have nothing escaped; the store reads every value at each start.
    if (!text.contains(QLatin1Char('\\')))
        return text;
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

// Only the blanks an editor puts around a line or an "=": a value may end in any other white
// space (a no-break space, an ideographic space), and that is part of it.
QString TrimBlanks(const QString& text)
{
    auto isBlank = [](QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool ReadStoreFile(QIODevice& device, QSettings::SettingsMap& map)
{
    bool inGeneral = false;
    qint64 order = 0;
    for (const QString& fileLine : QString::fromUtf8(device.readAll()).split('\n')) {
        const QString line = TrimBlanks(fileLine);
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGeneral = line.compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inGeneral || eq <= 0)
            continue;
        const QString name = Unescape(TrimBlanks(line.left(eq)));
        const QString key = StoreKey(name);
        // Of two spellings of one name the first is the value, as lookups always took it.
        if (map.contains(key))
            continue;
        const QString value = TrimBlanks(line.mid(eq + 1));
        const qsizetype colon = value.indexOf(':');
        const QString type = colon < 0 ? value : value.left(colon);
        const QString payload = colon < 0 ? QString() : Unescape(value.mid(colon + 1));
        map.insert(key, QVariant::fromValue(TStoredValue{name, type + ':' + payload, order++}));
    }
    return true;
}

bool WriteStoreFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    std::vector<TStoredValue> values;
    values.reserve(size_t(map.size()));
    for (const QVariant& v : map)
        values.push_back(v.value<TStoredValue>());
    std::stable_sort(
        values.begin(), values.end(), [](const TStoredValue& a, const TStoredValue& b) { return a.order < b.order; });
    QString text = kSection + '\n';
    for (const TStoredValue& v : values) {
        const qsizetype colon = v.raw.indexOf(':');
        text += Escape(v.name, true) + '=' + v.raw.left(colon + 1) + Escape(v.raw.mid(colon + 1), false) + '\n';
    }
    const QByteArray data = text.toUtf8();
    return device.write(data) == data.size();
}

} // namespace

QSettings::Format StoreFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("conf"), ReadStoreFile, WriteStoreFile, Qt::CaseSensitive);
    return format;
}

QString StoreKey(const QString& name)
{
    // A leading letter, since an empty name (a key's default value) is no QSettings key.
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return 'v' + QString::fromLatin1(name.toCaseFolded().toUtf8().toHex());
    // The same key for the names of the forms' controls, which are all ASCII, built in one pass:
    // every settings load and save at start and close looks up a thousand of them.
    static const char digits[] = "0123456789abcdef";
    QString key(1 + 2 * name.size(), Qt::Uninitialized);
    QChar* out = key.data();
    *out++ = u'v';
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u += u'a' - u'A';
        *out++ = QLatin1Char(digits[u >> 4]);
        *out++ = QLatin1Char(digits[u & 0xF]);
    }
    return key;
}

qint64 NewValueOrder()
{
    static std::atomic<qint64> last{0};
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    qint64 previous = last.load();
    qint64 next = 0;
    do {
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

QByteArray EmptyStoreFile() { return (kSection + '\n').toUtf8(); }

} // namespace platform
