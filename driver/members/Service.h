#pragma once
// The part Service of the driver members: its interface IZelvikService and its binding TServiceMembers.
#define ZELVIK_THIS_PART Service
#define ZELVIK_PART_METHODS "driver/members/ServiceMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/ServiceProperties.def"
#include "driver/members/PartClasses.inc"
