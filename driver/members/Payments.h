#pragma once
// The part Payments of the driver members: its interface IZelvikPayments and its binding TPaymentsMembers.
#define ZELVIK_THIS_PART Payments
#define ZELVIK_PART_METHODS "driver/members/PaymentsMethods.def"
#define ZELVIK_PART_PROPERTIES "driver/members/PaymentsProperties.def"
#include "driver/members/PartClasses.inc"
