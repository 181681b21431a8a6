#pragma once
// How the store checks and keeps the JSON of a part: what this build writes of what it read must
// be what was stored (a member of another type or out of range is damage, never a default; a
// missing one too, unless the store's layout is older than the member), and what a later build
// added is written back untouched.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>

namespace emulator {

// The first member the written value has and the stored one lacks or holds otherwise, as a path
// ("fn.lifeState", "cash[3]"); empty when the stored value holds all of the written one. A member
// the stored value lacks counts only when mayLack does not take its path.
using TMayLack = std::function<bool(const QString& member)>;
QString FirstMismatch(const QJsonValue& written, const QJsonValue& stored, const TMayLack& mayLack = {});

// The written object, with the members only the stored one has (at any depth of objects) kept;
// added, when given, tells whether there were any.
QJsonObject KeepUnknown(const QJsonObject& written, const QJsonObject& stored, bool* added = nullptr);

// A stored number outside its range reads as the fallback (which lies within it), so that the
// part read back differs from the stored one there and names the member.
int InRange(const QJsonValue& value, int lowest, int highest, int fallback);

} // namespace emulator
