#pragma once
// The part Tables of the driver members: its interface IZelvikTables and its binding TTablesMembers.
#define ZELVIK_THIS_PART Tables
#define ZELVIK_PART_METHODS "driver/members/TablesMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/TablesProperties.def"
#include "driver/members/PartClasses.inc"
