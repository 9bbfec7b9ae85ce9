#pragma once
// The picker and field statistics and the list of suspect pickings: list
// views of the server table "Henting" worked out from the picking records.
//
// Qt-free, so that the stand-in server and the client share the numbers.

#include <cstdint>

namespace PickingStatsView {
// Per picker, what was picked and what it cost in a period: N2 the grower
// (0: every grower the session sees), N3 and N4 the first and last day;
// filter "|" main group "|" sub group "|" surcharge percentage (either
// decimal separator). A line's record number is the picker's employee
// record number.
inline constexpr std::int16_t Pickers = 1003;
inline constexpr std::int16_t PickersNo = 1001;
// Per field, the picking of one year: N2 the grower, N3 the year, N4 0;
// filter "|" main group "|" area (the grower's area code, category "MG").
inline constexpr std::int16_t Fields = 1004;
inline constexpr std::int16_t FieldsNo = 1001;
// The suspect pickings of a period: N2 0, N3 and N4 the first and last day;
// filter main group "|" sub group. A line's record number is the picking's.
inline constexpr std::int16_t Suspect = 1009;
inline constexpr std::int16_t SuspectNo = 1102;
// A picking of more kg an hour than this is suspect.
inline constexpr double SuspectKgPerHour = 500;

// Columns of the pickers' report the client reads: the picker's pay, the
// surcharge and the total cost.
inline constexpr int ColPickerKg = 4;
inline constexpr int ColPickerPay = 6;
inline constexpr int ColPickerSurcharge = 7;
inline constexpr int ColPickerCost = 8;
}  // namespace PickingStatsView
