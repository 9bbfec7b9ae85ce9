#pragma once
// The list views behind the sorting overview and the sorting control view
// (table "Sortering"), shared by the client and the stand-in server.
// Qt-free.

#include <cstdint>

namespace SorteringView {
// View 3 of the sorting list (ListType): column 7 the days from the
// delivery's announcement to the sorting, column 9 the days from its
// arrival in store to the sorting.
inline constexpr std::int16_t DaysView = 3;
// The summary of chosen sortings (filter: their record numbers joined by
// ","), per price group.
inline constexpr std::int16_t SummaryType = 1008;
inline constexpr std::int16_t Summary = 1001;
// The control list: the sortings failing one check. The variant is
// ControlVariantBase + the check's position (0-26) in the check list;
// filter sales organisation "|" main group "|" sub group; L1 the last day,
// L2 the first. Column ControlTextColumn holds the failed check's text.
inline constexpr std::int16_t ControlType = 1005;
inline constexpr std::int16_t ControlVariantBase = 1102;
inline constexpr std::int32_t ControlChecks = 27;
inline constexpr std::int32_t ControlTextColumn = 5;
}  // namespace SorteringView
