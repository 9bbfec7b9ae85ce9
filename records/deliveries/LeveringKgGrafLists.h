#pragma once
// What the delivered-kg graph asks the server: week lists of one year. Every
// week list has 53 lines, line n the ISO week n of the year (its record
// number n), the kg in column 0. Qt-free: the stand-in serves them.

#include <cstdint>

namespace LeveringKgGrafView {
// The weeks of one ISO year in a week list.
inline constexpr int Weeks = 53;

// "Levering": the delivered kg per week. Record mask 1, L1 the member's
// record number (0: every member), L2 the year, L3 0. Filter: the type
// letters ("A" all, "Ø" ecological, "K" conventional; "P" adds the
// private deliveries, "X" the press fruit), "|" sales organisation "|"
// main group "|" sub group "|" system id (0: any). (With L3 1 the same
// view type answers the production plan in its own parameter order:
// records/products/ZadoProdPlanLists.h.)
inline constexpr std::int16_t DeliveryWeeksType = 1018;
inline constexpr std::int16_t DeliveryWeeksNo = 1001;

// "Levering": the kg in store at the end of each week. Record mask 1, L1
// the year, L2 the first week, L3 the number of weeks; filter sales
// organisation "|" main group "|" sub group "|" system id. One line per
// week asked, from the first week on.
inline constexpr std::int16_t StoresType = 1020;
inline constexpr std::int16_t StoresNo = 1001;

// "Sortering": the graded kg per week (column 0) and the class 1-2 kg
// (column 1). Record mask 1, L1 the member (0: every member), L2 the year,
// L3 0; filter as the delivered kg's without "P" and "X".
inline constexpr std::int16_t SortingWeeksType = 1010;
inline constexpr std::int16_t SortingWeeksNo = 1001;
}  // namespace LeveringKgGrafView
