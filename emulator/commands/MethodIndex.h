#pragma once
// The driver's methods numbered in table order: the index of a method in the command table.

namespace emulator {

enum TMethodIndex : int {
#define ZELVIK_METHOD(Name, DispId) M_##Name,
#define ZELVIK_METHOD_IN(Name, DispId, Type) M_##Name,
#define ZELVIK_METHOD_OUT(Name, DispId, Type) M_##Name,
#include "driver/methods.def"
#undef ZELVIK_METHOD
#undef ZELVIK_METHOD_IN
#undef ZELVIK_METHOD_OUT
    M_Count
};

} // namespace emulator
