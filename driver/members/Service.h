#pragma once
// The part Service of the driver members: its interface IZelvikService and its binding TServiceMembers.
#define ZELVIK_THIS_PART Service
#define ZELVIK_PART_FILE "driver/members/Service.def"
#include "driver/members/PartClasses.inc"
