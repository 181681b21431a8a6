#pragma once
// The part Connection of the driver members: its interface IZelvikConnection and its binding TConnectionMembers.
#define ZELVIK_THIS_PART Connection
#define ZELVIK_PART_FILE "driver/members/Connection.def"
#include "driver/members/PartClasses.inc"
