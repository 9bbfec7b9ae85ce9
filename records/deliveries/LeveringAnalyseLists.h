#pragma once
// The lists the delivery analyses ask the server for. Every list is worked
// out by the server from the deliveries; the client relies only on the
// columns named here. Dates travel as whole day numbers: L1 is the last
// and L2 the first day of the period. Qt-free: the stand-in serves them.

#include <cstdint>

namespace LeveringAnalyseView {

// "Levering": the packaging used per member. Filter sales organisation "|"
// main group "|" delivery unit; L1 last day, L2 first day, L3 kept by the
// screen. One line per member (record number: the member's); column 3 the
// units delivered, column 4 the amount in kr (units x the unit's price).
inline constexpr std::int16_t PackagingType = 1005;
inline constexpr std::int16_t PackagingNo = 1001;
inline constexpr int PackagingUnitsColumn = 3;
inline constexpr int PackagingAmountColumn = 4;

// "Levering": deliveries with a possible error. View number ErrorsFirstNo
// + the error code (0: every error); filter sales organisation "|" main
// group "|" sub group; L1 last day, L2 first day. One line per delivery
// and error found (record number: the delivery's).
inline constexpr std::int16_t ErrorsType = 1006;
inline constexpr std::int16_t ErrorsFirstNo = 1102;

// "Levering": the deliveries in store summed per sub group. Filter the
// flag letters ("H" home-packed, "S" sorted, "E" ecological, "N" not
// ecological) "|" sales organisation "|" main group; L1 last day, L2 first
// day. Column 1 the kg.
inline constexpr std::int16_t StockType = 1012;
inline constexpr std::int16_t StockNo = 1001;
inline constexpr int StockKgColumn = 1;

// "Levering": the discarded kg per delivery. Filter "S" "|" sales
// organisation "|" main group "|" (empty) "|" "0"; L1 last day, L2 first
// day. Column 0 the member number, 2 the delivery-note date, 3 the
// delivery-note number, 8 the discarded kg.
inline constexpr std::int16_t DiscardedType = 1014;
inline constexpr std::int16_t DiscardedNo = 1001;
inline constexpr int DiscardedMemberColumn = 0;
inline constexpr int DiscardedDateColumn = 2;
inline constexpr int DiscardedNumberColumn = 3;
inline constexpr int DiscardedKgColumn = 8;

// "Medlem": the gross delivery value per producer and year. Filter sales
// organisation "|" area; L1 the year, L3 a member's record number (0:
// every member). The last column the kr.
inline constexpr std::int16_t GrossType = 1012;
inline constexpr std::int16_t GrossNo = 1;

// "Medlem": the raw material taken in per sub group. Filter as the stock
// list's; L1 last day, L2 first day. Column 1 the kg.
inline constexpr std::int16_t RawMaterialType = 1017;
inline constexpr std::int16_t RawMaterialNo = 1001;

}  // namespace LeveringAnalyseView
