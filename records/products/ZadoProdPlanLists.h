#pragma once
// What the production plan to the buyer asks the server, apart from the
// field lists (records/fields/FeltRecord.h: the member's varieties of a main
// group, view type 1008, and main groups, 1009, both view 101) and the
// field forecast (FeltFn::YearForecast). Qt-free: the stand-in serves them.

#include <cstdint>

// The delivery list of one year's kg per ISO week (table "Levering").
//   Filter: kind letter ("K" conventional, "Ø" organic) "|" sales
//   organisation "|" main group "|" variety "|" "0"; record mask 0, L1 the
//   year, L2 the producer's record number (0: every producer together), L3
//   1. Answer: 53 lines, line n the week n (its record number n), column 0
//   the whole kg delivered in that week.
namespace ZadoPlanView {
inline constexpr std::int16_t DeliveryWeeksType = 1018;
inline constexpr std::int16_t DeliveryWeeksNo = 1001;
inline constexpr std::int32_t Weeks = 53;
}  // namespace ZadoPlanView

// Server functions of table "Kvote" (request 55) for the plan's settings,
// both kept in the system settings of the server.
namespace ZadoPlanFn {
// 2005: S1 the packing-house name (the name of the company that runs the
//   system). Every login.
inline constexpr std::int16_t PackingHouse = 2005;
// 2006: I1 the record number of the member whose plan is sent -> S1 the
//   plan-service password, I1 1. Only to a staff login, or to a member's
//   own login for its own member; others are refused.
inline constexpr std::int16_t PlanPassword = 2006;
// 2007: S1 the new plan-service password -> I1 1 when stored. Staff with
//   the system set-up's access area (or the administrator level).
inline constexpr std::int16_t StorePlanPassword = 2007;
}  // namespace ZadoPlanFn
