/*
 * Checks a part's JSON against the stored one and merges in what only the stored one holds.
 * FirstMismatch walks the written value into the stored one through Mismatch, which names each
 * path with Member or "[i]". KeepUnknown copies the written object and lets AddUnknown add the
 * stored-only members to it. InRange turns an out-of-range number into its fallback, so that the
 * check afterwards sees a difference there.
 */
#include "emulator/model/StoredJson.h"

#include <QJsonArray>
#include <utility>

namespace emulator {

namespace {

// Members join with dots, and a top-level one keeps its bare name: "fn" then "documentCount" gives
// "fn.documentCount".
QString Member(const QString& path, const QString& name) { return path.isEmpty() ? name : path + '.' + name; }

QString Mismatch(const QJsonValue& written, const QJsonValue& stored, const QString& path, const TMayLack& mayLack)
{
    const QString here = path.isEmpty() ? QStringLiteral("(whole)") : path;
    // Only the written value's members are visited, so members that only the stored one holds
    // never count. A type change at any depth names that node itself.
    if (written.type() != stored.type())
        return here;
    if (written.isObject()) {
        const QJsonObject w = written.toObject(), s = stored.toObject();
        for (auto it = w.begin(); it != w.end(); ++it) {
            const QString member = Member(path, it.key());
            // Example: written {"fn":{"documentCount":5}} against stored {"fn":{}} gives
            // "fn.documentCount", unless mayLack takes that path.
            if (!s.contains(it.key())) {
                if (mayLack && mayLack(member))
                    continue;
                return member;
            }
            const QString inner = Mismatch(it.value(), s.value(it.key()), member, mayLack);
            if (!inner.isEmpty())
                return inner;
        }
        return {};
    }
    if (written.isArray()) {
        const QJsonArray w = written.toArray(), s = stored.toArray();
        // Arrays must match in length before their items are compared. The items of a top-level
        // array are named "[0]", "[1]".
        if (w.size() != s.size())
            return here;
        for (qsizetype i = 0; i < w.size(); ++i) {
            const QString inner = Mismatch(w[i], s[i], QStringLiteral("%1[%2]").arg(path).arg(i), mayLack);
            if (!inner.isEmpty())
                return inner;
        }
        return {};
    }
    return written == stored ? QString() : here;
}

} // namespace

QString FirstMismatch(const QJsonValue& written, const QJsonValue& stored, const TMayLack& mayLack)
{
    return Mismatch(written, stored, {}, mayLack);
}

namespace {

// Adds to kept the members only stored has, at any depth; whether it added any. Kept is looked
// into without a copy of its own, as it shares the state just built, and written only where a
// member is added.
bool AddUnknown(QJsonObject& kept, const QJsonObject& stored)
{
    bool added = false;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const auto own = std::as_const(kept).constFind(it.key());
        if (own == kept.constEnd()) {
            kept.insert(it.key(), it.value());
            added = true;
        } else if (own->isObject() && it.value().isObject()) {
            QJsonObject inner = own->toObject();
            if (AddUnknown(inner, it.value().toObject())) {
                kept.insert(it.key(), inner);
                added = true;
            }
        }
    }
    return added;
}

} // namespace

QJsonObject KeepUnknown(const QJsonObject& written, const QJsonObject& stored, bool* added)
{
    QJsonObject kept = written;
    const bool any = AddUnknown(kept, stored);
    if (added)
        *added = any;
    return kept;
}

int InRange(const QJsonValue& value, int lowest, int highest, int fallback)
{
    // toInt gives the fallback for a value that is not a whole number. Example: 300 with range 0
    // to 255 and fallback 0 reads 0.
    const int read = value.toInt(fallback);
    return read >= lowest && read <= highest ? read : fallback;
}

} // namespace emulator
