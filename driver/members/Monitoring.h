#pragma once
// The part Monitoring of the driver members: its interface IZelvikMonitoring and its binding TMonitoringMembers.
#define ZELVIK_THIS_PART Monitoring
#define ZELVIK_PART_FILE "driver/members/Monitoring.def"
#include "driver/members/PartClasses.inc"
