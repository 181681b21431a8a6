#pragma once
// The part Printing of the driver members: its interface IZelvikPrinting and its binding TPrintingMembers.
#define ZELVIK_THIS_PART Printing
#define ZELVIK_PART_METHODS "driver/members/PrintingMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/PrintingProperties.def"
#include "driver/members/PartClasses.inc"
