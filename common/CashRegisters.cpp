/*
 * Tells whether a register number is one of the numbers listed in CountRegisters.
 */
#include "common/CashRegisters.h"

#include <algorithm>
#include <iterator>

namespace cashregisters {

namespace {
// Sorted, for the binary search.
constexpr int CountRegisters[] = {4228, 4229, 4230, 4243, 4256, 4269, 4282, 4283, 4285, 4287, 4289, 4291, 4292, 4293,
    4306, 4319, 4332, 4345, 4346, 4348, 4350, 4352, 4354, 4355, 4357, 4359, 4361};
} // namespace

// std::binary_search can miss a listed number if the table is not in ascending order.
bool IsCountRegister(int number)
{
    return std::binary_search(std::begin(CountRegisters), std::end(CountRegisters), number);
}

} // namespace cashregisters
