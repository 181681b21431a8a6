#pragma once
// The fiscal data format's tags the virtual storage knows: value type, longest value, name, and
// who writes the tag where.
#include "emulator/model/FiscalStorage.h"

#include <QString>

namespace emulator {

// Who writes a tag, and where the host may send it.
namespace FNTagUse {
// The device forms the tag itself (totals, payments, item sums, VAT sums, numbers, dates, fiscal
// signs): the storage refuses it from the host.
constexpr int Device = 0x00;
constexpr int Document = 0x01; // the host sends it to the document
constexpr int Item = 0x02; // the host sends it to an item
constexpr int Anywhere = Document | Item;
constexpr int ItemCode = 0x04; // an item's marking or product code: an item carries one
constexpr int Money = 0x08; // kopecks, read in roubles
} // namespace FNTagUse

struct TFNTagInfo {
    int Number = 0;
    int Type = 0; // the driver's TagType
    int MaxLength = 0; // bytes
    const char* Name = "";
    int Use = FNTagUse::Anywhere;
};

// Null for a tag the dictionary does not hold.
const TFNTagInfo* FindTagInfo(int number);
// The traits of FNTagUse a tag has; a tag the dictionary does not hold goes anywhere.
int TagUse(int number);
// Ok, or the storage's refusal of a tag the host sends to the document or to an item (where is
// FNTagUse::Document or FNTagUse::Item): a tag the device forms, at the top or inside a container,
// or one that does not go there.
int HostTagError(const TFNTag& tag, int where);

// By tax rate 1 to 10 (the tax table's row): its code in an item (1199) and the receipt's tag
// of its VAT, or of its turnover for the rates without VAT.
struct TRateTags {
    int ItemCode;
    int ReceiptTag;
};
inline constexpr TRateTags RateTags[]
    = {{1, 1102}, {2, 1103}, {5, 1104}, {6, 1105}, {3, 1106}, {4, 1107}, {7, 1120}, {8, 1121}, {9, 1122}, {10, 1123}};

} // namespace emulator
