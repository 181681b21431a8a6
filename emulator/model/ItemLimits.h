#pragma once
// The limits of a receipt's item and line: a command checks them before it takes an item, and
// the store checks them again on every receipt it reads back, since closing the receipt books
// each line to the registers its department, tax groups and tax rate pick.
#include "emulator/model/DeviceTypes.h"

namespace emulator {

constexpr int MaxReceiptLines = 1000;
constexpr int LastDepartment = 16;
constexpr int LastTaxGroup = 6;
constexpr int LastTaxRate = 10;

// The name of the item's first member outside its limits ("department", "taxGroups", ...), or
// null when every member is within them.
const char* ItemOutOfRange(const TItem& item);

} // namespace emulator
