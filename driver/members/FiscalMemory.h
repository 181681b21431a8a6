#pragma once
// The part FiscalMemory of the driver members: its interface IZelvikFiscalMemory and its binding TFiscalMemoryMembers.
#define ZELVIK_THIS_PART FiscalMemory
#define ZELVIK_PART_FILE "driver/members/FiscalMemory.def"
#include "driver/members/PartClasses.inc"
