#pragma once
// The removal ("rydda") date of a field: how long a field stays in
// production after it is planted. A new field is planted today and is to be
// removed twenty years ahead; once its fruit kind is known the removal date
// follows the kind's expected lifetime from the planting year.
//
// Qt-free.

#include <cstdint>

// The lifetime, in years, that a new field is given, and that stands in for
// a fruit kind that gives none.
inline constexpr int FeltDefaultLifetime = 20;

// The removal date of a new field planted on Today: 1 December twenty
// years ahead.
std::int32_t FeltNewRemovalDay(std::int32_t Today);

// The removal date of a field planted on PlantingDay whose fruit kind lives
// Lifetime years: for a one-year culture 30 December of the planting year,
// for any other 31 December of (planting year + lifetime); a kind without a
// lifetime (0) counts as FeltDefaultLifetime years, so that its fields are
// not out of production in the year they are planted. 0 when there is no
// planting date.
std::int32_t FeltRemovalDayOfKind(std::int32_t PlantingDay, std::uint16_t Lifetime);
