// Each command family keeps its state in the context under its own type, made on first use.
#include "emulator/commands/CommandContext.h"
#include "tests/emulator/ContextStateUnit.h"

#include <gtest/gtest.h>

namespace emulator {

namespace {

// The same name as the other unit's state, as two families may well choose.
struct TCursor {
    int Next = 0;
};

TCursor& Cursor(TCommandContext& c) { return c.State<TCursor>(); }

} // namespace

TEST(ContextState, SameNamedStatesOfTwoUnitsStayApart)
{
    TCommandContext c;
    Cursor(c).Next = 7;
    OtherUnitName(c) = QStringLiteral("чек");
    ++Cursor(c).Next;

    EXPECT_EQ(Cursor(c).Next, 8);
    EXPECT_EQ(OtherUnitName(c), QStringLiteral("чек"));
}

TEST(ContextState, EachContextHasItsOwnFromItsDefault)
{
    TCommandContext first;
    TCommandContext second;
    Cursor(first).Next = 3;

    EXPECT_EQ(Cursor(second).Next, 0);
    EXPECT_EQ(&Cursor(first), &Cursor(first));
    EXPECT_NE(&Cursor(first), &Cursor(second));
}

} // namespace emulator
