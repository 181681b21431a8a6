#pragma once
// The part Monitoring of the driver members: its interface IZelvikMonitoring and its binding TMonitoringMembers.
#define ZELVIK_THIS_PART Monitoring
#define ZELVIK_PART_METHODS "driver/members/MonitoringMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/MonitoringProperties.def"
#include "driver/members/PartClasses.inc"
