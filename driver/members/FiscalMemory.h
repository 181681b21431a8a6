#pragma once
// The part FiscalMemory of the driver members: its interface IZelvikFiscalMemory and its binding TFiscalMemoryMembers.
#define ZELVIK_THIS_PART FiscalMemory
#define ZELVIK_PART_METHODS "driver/members/FiscalMemoryMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/FiscalMemoryProperties.def"
#include "driver/members/PartClasses.inc"
