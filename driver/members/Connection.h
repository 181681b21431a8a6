#pragma once
// The part Connection of the driver members: its interface IZelvikConnection and its binding TConnectionMembers.
#define ZELVIK_THIS_PART Connection
#define ZELVIK_PART_METHODS "driver/members/ConnectionMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/ConnectionProperties.def"
#include "driver/members/PartClasses.inc"
