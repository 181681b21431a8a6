#pragma once
// The part Graphics of the driver members: its interface IZelvikGraphics and its binding TGraphicsMembers.
#define ZELVIK_THIS_PART Graphics
#define ZELVIK_PART_FILE "driver/members/Graphics.def"
#include "driver/members/PartClasses.inc"
