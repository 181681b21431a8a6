#pragma once
// The part Graphics of the driver members: its interface IZelvikGraphics and its binding TGraphicsMembers.
#define ZELVIK_THIS_PART Graphics
#define ZELVIK_PART_METHODS "driver/members/GraphicsMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/GraphicsProperties.def"
#include "driver/members/PartClasses.inc"
