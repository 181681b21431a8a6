#pragma once
// The device's extended cash registers 4096 to 4490: 27 of them hold counts, not amounts.
namespace cashregisters {

constexpr int FirstExtended = 4096;
constexpr int LastExtended = 4490;

bool IsCountRegister(int number);

} // namespace cashregisters
