#pragma once
// The part Reports of the driver members: its interface IZelvikReports and its binding TReportsMembers.
#define ZELVIK_THIS_PART Reports
#define ZELVIK_PART_FILE "driver/members/Reports.def"
#include "driver/members/PartClasses.inc"
