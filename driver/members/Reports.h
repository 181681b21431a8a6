#pragma once
// The part Reports of the driver members: its interface IZelvikReports and its binding TReportsMembers.
#define ZELVIK_THIS_PART Reports
#define ZELVIK_PART_METHODS "driver/members/ReportsMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/ReportsProperties.def"
#include "driver/members/PartClasses.inc"
