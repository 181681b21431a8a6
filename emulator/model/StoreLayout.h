#pragma once
// Which members a store of each layout holds. A member added to a part after a store's layout
// reads from that store as its default; every other member the store must hold, so that a member
// missing from a store of this layout is damage, as one of the wrong type is.
#include <QString>

namespace emulator {

// Whether a store of this layout may lack the member of the part ("state", "tables", ...); the
// member as FirstMismatch names it ("fn.documentCount", "lines[2].tax").
bool AddedAfter(int storeLayout, const char* part, const QString& member);

} // namespace emulator
