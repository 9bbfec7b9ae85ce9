#pragma once
// The member-table lists of the yearly reports to the authorities and of
// the settlement statistics. The server works the figures out from the
// settled deliveries and sortings; the client relies only on the columns
// named here. The request's numbers are the overview's: L1, L2 and L3 are
// the second, third and fourth parameters of the list request. Qt-free:
// the stand-in serves them.

#include <cstdint>

namespace SettlementReportView {

// "Medlem": class-1 kg per producer and main group of one year. L1 a
// member's record number (0: every member), L3 the year; filter "E" adds
// a line for each producer whose export line cannot be made (its column 5
// then says why). Column 0 the member number, 3 the main group, 4 the kg,
// 5 the export line (41 characters, the kg as 8 digits at 28-35), 6 the
// key by which lines may be combined.
inline constexpr std::int16_t Class1Type = 1011;
inline constexpr std::int16_t Class1No = 1001;
inline constexpr int Class1MemberColumn = 0;
inline constexpr int Class1MainGroupColumn = 3;
inline constexpr int Class1KgColumn = 4;
inline constexpr int Class1LineColumn = 5;
inline constexpr int Class1KeyColumn = 6;
inline constexpr int Class1LineLength = 41;
inline constexpr int Class1KgFirst = 28;  // 1-based
inline constexpr int Class1KgWidth = 8;

// "Medlem": the gross value paid per producer and product of one year. L3
// the year. Column 1 the name, 2 the organisation or national identity
// number, 3 the product, 4 the kroner, 5 "#Y" for a valid line.
inline constexpr std::int16_t TurnoverType = 1013;
inline constexpr std::int16_t TurnoverNo = 2;
inline constexpr int TurnoverNameColumn = 1;
inline constexpr int TurnoverIdColumn = 2;
inline constexpr int TurnoverProductColumn = 3;
inline constexpr int TurnoverAmountColumn = 4;
inline constexpr int TurnoverValidColumn = 5;
inline constexpr const char* TurnoverValidMark = "#Y";

// "Medlem": the sub-packers' volumes in a period, from the settlements. L1
// a member's record number (0: every member), L2 the first and L3 the last
// day; filter "|" main group "|" sub group "|" "0" "|" price per kg (used
// where a settled line has no amount). One line per packing house: column
// 0 its GLN, 1 its name, 2 the kg, 3 the kroner, 4 the kg priced with the
// filter's price per kg.
inline constexpr std::int16_t SubPackerType = 1024;
inline constexpr std::int16_t SubPackerNo = 1;
inline constexpr int SubPackerKgColumn = 2;
inline constexpr int SubPackerKrColumn = 3;
inline constexpr int SubPackerPricedKgColumn = 4;

// "Medlem": the crop result per sub group of one year. L1 a member's
// record number (0: every member), L2 1 January and L3 31 December;
// filter "E" (ecological), "N" (not ecological) or empty, then "|" sales
// organisation "|" main group "|". Column 0 the sub group, 1 the kg, 2 the
// kroner paid, 3 kroner per kg.
inline constexpr std::int16_t PerSubGroupType = 1023;
inline constexpr std::int16_t PerSubGroupNo = 1001;
inline constexpr int PerSubGroupKgColumn = 1;
inline constexpr int PerSubGroupKrColumn = 2;
inline constexpr int PerSubGroupKrPerKgColumn = 3;

}  // namespace SettlementReportView
