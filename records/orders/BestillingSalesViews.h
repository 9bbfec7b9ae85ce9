#pragma once
// The lists and the function of table "Bestilling" that the sales export to
// accounting and the sales graph ask for. The server works these lines out
// itself (their columns are its own); the client relies on the columns named
// here.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstdint>

namespace BestillingSalesView {
// The delivered orders not yet transferred to accounting: L1 the first
// delivered day, L2 0, L3 1 to include cash, card and cash-invoice sales.
// One line per order; column CheckColumn holds "#Y" when the line may be
// exported.
inline constexpr std::int16_t ExportType = 1007;
inline constexpr std::int16_t ExportNo = 1003;
inline constexpr std::int32_t CheckColumn = 11;
// The sums transferred in a period, one line per customer (its record
// number is one order of that customer): L1 a member record number (0:
// every customer), L2 the first and L3 the last transfer day.
inline constexpr std::int16_t SumType = 1009;
inline constexpr std::int16_t SumNo = 9;
inline constexpr std::uint32_t SumOptions = 4194305;
// One customer's transferred lines (the order overview's lines): L1 the
// member record number (0: every customer), L2 the first and L3 the last
// transfer day.
inline constexpr std::int16_t LinesType = 1008;
inline constexpr std::int16_t LinesNo = 9;
}  // namespace BestillingSalesView

// Server functions of table "Bestilling" (request 59) for the sales graph.
namespace BestillingSalesFn {
// I1 a year, I2 a member number (0: every customer), text "main group|sub
// group" (blank: any) -> the buffer: WeekCount little-endian single floats,
// the kroner (amount before VAT) of the orders delivered in ISO weeks 1 to
// 53 of that year. A member's or customer's own login gets its own orders
// whatever I2 says.
inline constexpr std::int16_t KrPerWeek = 2002;
inline constexpr std::int32_t WeekCount = 53;
inline constexpr std::int32_t ReplySize = WeekCount * 4;
}  // namespace BestillingSalesFn
