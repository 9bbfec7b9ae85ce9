#pragma once
// What the manual sorting asks of the price-group table "PrisGruppe": the
// view of its filtered list (view type PrisGruppeView::ListType) with the
// columns the manual sorting reads: name, class, main group, and a fourth
// column below 0.001 for the groups that may stand on its exit rows.
//
// Qt-free, so that the stand-in server can use it.

#include <cstdint>

namespace ManualSortView {
inline constexpr std::int16_t PriceGroups = 1004;
}  // namespace ManualSortView
