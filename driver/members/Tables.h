#pragma once
// The part Tables of the driver members: its interface IZelvikTables and its binding TTablesMembers.
#define ZELVIK_THIS_PART Tables
#define ZELVIK_PART_FILE "driver/members/Tables.def"
#include "driver/members/PartClasses.inc"
