/*
 * A second TCursor, private to this unit, whose Name the test reads through OtherUnitName.
 */
#include "tests/emulator/ContextStateUnit.h"

#include "emulator/commands/CommandContext.h"

namespace emulator {

namespace {

struct TCursor {
    QString Name;
};

} // namespace

QString& OtherUnitName(TCommandContext& c) { return c.State<TCursor>().Name; }

} // namespace emulator
