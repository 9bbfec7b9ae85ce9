#pragma once
// The list views of the pickers' pay tables ("HentingDag", "HentingPris",
// "AkkordOverstyring", "AnsattUtbetaling") and the view numbers of the
// salary report's two views on "Henting" (HentingView::Salary).
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstdint>

namespace PickingPayView {
// The overviews of the four tables (view type).
inline constexpr std::int16_t ListType = 1002;
// The picking-day overview's view number.
inline constexpr std::int16_t DaysNo = 1001;
// The day reports' first view parameter.
inline constexpr std::int32_t ReportParam = 1001;
// The salary report's views: the pay ("Lønnsberekning") and the work
// ("Ansattrapport").
inline constexpr std::int16_t SalaryPay = 1;
inline constexpr std::int16_t SalaryWork = 2;
}  // namespace PickingPayView
