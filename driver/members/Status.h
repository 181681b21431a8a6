#pragma once
// The part Status of the driver members: its interface IZelvikStatus and its binding TStatusMembers.
#define ZELVIK_THIS_PART Status
#define ZELVIK_PART_FILE "driver/members/Status.def"
#include "driver/members/PartClasses.inc"
