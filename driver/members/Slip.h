#pragma once
// The part Slip of the driver members: its interface IZelvikSlip and its binding TSlipMembers.
#define ZELVIK_THIS_PART Slip
#define ZELVIK_PART_FILE "driver/members/Slip.def"
#include "driver/members/PartClasses.inc"
