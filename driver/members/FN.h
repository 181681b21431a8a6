#pragma once
// The part FN of the driver members: its interface IZelvikFN and its binding TFNMembers.
#define ZELVIK_THIS_PART FN
#define ZELVIK_PART_METHODS "driver/members/FNMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/FNProperties.def"
#include "driver/members/PartClasses.inc"
