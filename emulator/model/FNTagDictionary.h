#pragma once
// The fiscal data format's tags (FNTagTable.cpp): value type, longest value, name, and who
// writes the tag where.
#include "emulator/model/FiscalStorage.h"

#include <QString>
#include <span>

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
constexpr int Repeats = 0x10; // may stand more than once where it stands
} // namespace FNTagUse

// The documents the host may send a tag to.
namespace FNTagDocs {
constexpr int Registration = 0x01; // the registration and its changes
constexpr int Shift = 0x02; // the shift's opening and closing reports
constexpr int Receipt = 0x04;
constexpr int Correction = 0x08;
constexpr int CalculationState = 0x10;
constexpr int CloseFiscalMode = 0x20;
constexpr int Receipts = Receipt | Correction;
} // namespace FNTagDocs

struct TFNTagInfo {
    int Number = 0;
    int Type = 0; // the driver's TagType
    int MaxLength = 0; // bytes
    const char* Name = "";
    int Use = FNTagUse::Device;
    int Documents = 0; // FNTagDocs: where the host may send it
};

// The format's tags, sorted by number.
std::span<const TFNTagInfo> TagTable();
// Null for a tag the format does not have.
const TFNTagInfo* FindTagInfo(int number);
// The traits of FNTagUse a tag has; a tag the format does not have is the device's.
int TagUse(int number);
// The FNTagDocs kind of an open document (FNOpen), 0 for none.
int TagDocumentOf(int openDocument);
// Ok, or the storage's refusal (FNTagNotAllowed) of a tag the host sends to the document or to an
// item (where is FNTagUse::Document or FNTagUse::Item) of a document of the FNTagDocs kind: a tag
// the format does not have or the device forms, at the top or inside a container, or one that
// does not go there; FNDuplicateData for a second one where it does not repeat (sent: the tags
// the host has sent there so far).
int HostTagError(const TFNTag& tag, int where, int document, const QVector<TFNTag>& sent);

// By tax rate 1 to 10 (the tax table's row): its code in an item (1199) and the receipt's tag
// of its VAT, or of its turnover for the rates without VAT.
struct TRateTags {
    int ItemCode;
    int ReceiptTag;
};
inline constexpr TRateTags RateTags[]
    = {{1, 1102}, {2, 1103}, {5, 1104}, {6, 1105}, {3, 1106}, {4, 1107}, {7, 1120}, {8, 1121}, {9, 1122}, {10, 1123}};

} // namespace emulator
