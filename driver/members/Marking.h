#pragma once
// The part Marking of the driver members: its interface IZelvikMarking and its binding TMarkingMembers.
#define ZELVIK_THIS_PART Marking
#define ZELVIK_PART_METHODS "driver/members/MarkingMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/MarkingProperties.def"
#include "driver/members/PartClasses.inc"
