#pragma once
// How the store checks and keeps the JSON of a part: what this build writes of what it read must
// be what was stored (a member missing, of another type or out of range is damage, never a
// default), and what a later build added is written back untouched.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace emulator {

// The first member the written value has and the stored one lacks or holds otherwise, as a path
// ("fn.lifeState", "cash[3]"); empty when the stored value holds all of the written one.
QString FirstMismatch(const QJsonValue& written, const QJsonValue& stored);

// The written object, with the members only the stored one has (at any depth of objects) kept.
QJsonObject KeepUnknown(const QJsonObject& written, const QJsonObject& stored);

} // namespace emulator
