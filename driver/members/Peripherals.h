#pragma once
// The part Peripherals of the driver members: its interface IZelvikPeripherals and its binding TPeripheralsMembers.
#define ZELVIK_THIS_PART Peripherals
#define ZELVIK_PART_METHODS "driver/members/PeripheralsMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/PeripheralsProperties.def"
#include "driver/members/PartClasses.inc"
