#pragma once
// Result codes of the virtual KKT and their texts. Negative codes are the driver's own (no link,
// busy port, what the virtual KKT does not model); 1 to 63 come from the fiscal storage; the
// others are the device's.
#include <QString>

namespace emulator {

namespace Err {
constexpr int Ok = 0;
constexpr int NoConnection = -1;
constexpr int PortBusy = -2;
// The store did not take the command; the description names the cause.
constexpr int StoreFailed = -20;
// A file the driver reads or writes on the host would not open; the description names it and why.
constexpr int FileError = -21;
constexpr int NotSupported = -12;
constexpr int WaitTimeout = -13;
// The fast-payment processing's refusals.
constexpr int PaymentBadAmount = -30;
constexpr int PaymentNotFound = -31;
constexpr int PaymentWrongStatus = -32;
constexpr int RefundAboveRest = -33;
constexpr int CashLinkNotFound = -34;
constexpr int NoMoreDocuments = -41;

constexpr int FNUnknownCommand = 0x01;
constexpr int FNWrongState = 0x02;
constexpr int FNWrongDateTime = 0x07;
constexpr int FNNoData = 0x08;
constexpr int FNBadParameters = 0x09;
constexpr int FNTagNotAllowed = 0x0B;
constexpr int FNDuplicateData = 0x0C;
constexpr int FNMissingData = 0x0D;
constexpr int FNTooManyItems = 0x0E;
constexpr int FNTLVTooLong = 0x10;
constexpr int NoTransportConnection = 0x11;
constexpr int FNShiftOver24Hours = 0x16;
constexpr int FNBadRequisite = 0x18;
constexpr int FNNotAsRegistered = 0x19;

constexpr int BadParameters = 0x33;
constexpr int NotSupportedByModel = 0x37;
constexpr int PaymentsBelowTotal = 0x45;
constexpr int NotEnoughCash = 0x46;
constexpr int ReceiptOpen = 0x4A;
constexpr int ReceiptBufferFull = 0x4B;
constexpr int RegisterOverflow = 0x4C;
constexpr int ShiftOver24Hours = 0x4E;
constexpr int WrongPassword = 0x4F;
constexpr int PrintingPrevious = 0x50;
constexpr int NonCashAboveTotal = 0x5A;
constexpr int NoSuchTable = 0x5D;
constexpr int WrongOperation = 0x5E;
constexpr int NegativeTotal = 0x5F;
constexpr int BadValue = 0x6A;
constexpr int WrongSubMode = 0x72;
constexpr int WrongMode = 0x73;
constexpr int DateNotConfirmed = 0xC0;
} // namespace Err

// The description of a result code; every code has one.
QString ErrorText(int code);
// Whether the code has a description of its own, not the one of an unknown code.
bool HasErrorText(int code);
// Whether the device itself answers ReadErrorDescription for this code (0 to 255).
bool IsDeviceErrorCode(int code);

} // namespace emulator
