#pragma once
// The part Receipts of the driver members: its interface IZelvikReceipts and its binding TReceiptsMembers.
#define ZELVIK_THIS_PART Receipts
#define ZELVIK_PART_METHODS "driver/members/ReceiptsMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/ReceiptsProperties.def"
#include "driver/members/PartClasses.inc"
