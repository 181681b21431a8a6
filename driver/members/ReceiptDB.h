#pragma once
// The part ReceiptDB of the driver members: its interface IZelvikReceiptDB and its binding TReceiptDBMembers.
#define ZELVIK_THIS_PART ReceiptDB
#define ZELVIK_PART_METHODS "driver/members/ReceiptDBMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/ReceiptDBProperties.def"
#include "driver/members/PartClasses.inc"
