#pragma once
// The rules of packing the day's orders waybill by waybill that need no
// screen: how many packages a new or a filled pallet gets, the note of a
// pallet filled on a later day, the receiver text of the product label,
// and the merge of a fresh order list into the shown one that marks
// changed, vanished and new orders. Qt-free.

#include <cstdint>
#include <string>

class TStrFpList;
struct TFraktBrevRecord;

// The line flags of the list (bits of a line's flag word). They stay on a
// line until the list is filled again.
inline constexpr std::uint16_t TodayLineChanged = 256;   // the delivered figure changed
inline constexpr std::uint16_t TodayLineVanished = 512;  // no longer in the server's list
inline constexpr std::uint16_t TodayLineNew = 1024;      // came after the list was filled

// The columns of the order list the packing screen relies on (counted from
// 0): the ordered and the delivered quantity, both whole numbers.
inline constexpr std::int32_t TodayOrderedColumn = 7;
inline constexpr std::int32_t TodayDeliveredColumn = 8;

// What is still to pack of an order: ordered less delivered, rounded to the
// nearest whole number.
std::int32_t TodayRemaining(double Antall, double AntallLevert);

// The packages of a new pallet's line: the remaining, at most the item's
// units per pallet and at least 0.
std::int32_t TodayNewPalletCount(std::int32_t Remaining, std::int32_t AntPrPalle);

// The packages of the line that fills an existing pallet holding
// OnPallet packages: Count (as for a new pallet), cut so that the pallet
// holds no more than AntPrPalle; this can be 0 or less (the packer
// corrects it in the pallet form).
std::int32_t TodayFillCount(std::int32_t Count, std::int32_t OnPallet, std::int32_t AntPrPalle);

// Whether a pallet made at Made and filled at Now gets the filled note
// (made on another day).
bool TodayFilledOnLaterDay(double Made, double Now);

// The pallet's note after a fill on a later day: "Laget <made>, fyllt på
// <now>" in the current language, CR LF and the old note, cut to 120
// characters.
std::string TodayFilledNote(double Made, double Now, const std::string& OldNote);

// The receiver text of the product label: the buyer block (name, address,
// post number and place, each followed by CR LF but the last) when the
// buyer has a name, "|", and the deliver-to block the same way.
std::string TodayReceiverText(const TFraktBrevRecord& Waybill);

// What one poll changed in the shown list.
struct TTodayMerge {
  std::int32_t Changed = 0;   // lines that got the changed flag
  std::int32_t Replaced = 0;  // lines whose text the fresh list replaced
  std::int32_t Added = 0;     // fresh lines inserted
  std::int32_t Vanished = 0;  // shown lines the fresh list no longer has
};

// Merges the fresh list into the shown lines (matched by record number):
// a shown line of a fresh record takes the fresh text, and gets
// TodayLineChanged when its delivered figure differs; a fresh record
// that no line shows is inserted below TopLine with TodayLineNew; a shown
// line whose record the fresh list lacks gets the ordered figure "0", the
// delivered figure the old ordered one, and TodayLineVanished.
TTodayMerge MergeTodayLines(TStrFpList& Shown, const TStrFpList& Fresh, std::int32_t TopLine);
