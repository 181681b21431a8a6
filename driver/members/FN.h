#pragma once
// The part FN of the driver members: its interface IZelvikFN and its binding TFNMembers.
#define ZELVIK_THIS_PART FN
#define ZELVIK_PART_FILE "driver/members/FN.def"
#include "driver/members/PartClasses.inc"
