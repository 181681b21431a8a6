#pragma once
// The part Result of the driver members: its interface IZelvikResult and its binding TResultMembers.
#define ZELVIK_THIS_PART Result
#define ZELVIK_PART_METHODS "driver/members/ResultMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/ResultProperties.def"
#include "driver/members/PartClasses.inc"
