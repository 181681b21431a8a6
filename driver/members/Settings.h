#pragma once
// The part Settings of the driver members: its interface IZelvikSettings and its binding TSettingsMembers.
#define ZELVIK_THIS_PART Settings
#define ZELVIK_PART_FILE "driver/members/Settings.def"
#include "driver/members/PartClasses.inc"
