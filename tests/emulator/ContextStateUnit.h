#pragma once
// Another unit's state, named as the test's own, for the test that they stay apart.
#include <QString>

namespace emulator {

class TCommandContext;

// The name that unit's state holds, as its family would reach it.
QString& OtherUnitName(TCommandContext& c);

} // namespace emulator
