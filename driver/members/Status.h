#pragma once
// The part Status of the driver members: its interface IZelvikStatus and its binding TStatusMembers.
#define ZELVIK_THIS_PART Status
#define ZELVIK_PART_METHODS "driver/members/StatusMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/StatusProperties.def"
#include "driver/members/PartClasses.inc"
