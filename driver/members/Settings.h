#pragma once
// The part Settings of the driver members: its interface IZelvikSettings and its binding TSettingsMembers.
#define ZELVIK_THIS_PART Settings
#define ZELVIK_PART_METHODS "driver/members/SettingsMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/SettingsProperties.def"
#include "driver/members/PartClasses.inc"
