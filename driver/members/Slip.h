#pragma once
// The part Slip of the driver members: its interface IZelvikSlip and its binding TSlipMembers.
#define ZELVIK_THIS_PART Slip
#define ZELVIK_PART_METHODS "driver/members/SlipMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/SlipProperties.def"
#include "driver/members/PartClasses.inc"
