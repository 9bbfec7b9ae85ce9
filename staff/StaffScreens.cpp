/*
 * Ties the staff module together: it installs the forms and screens, and takes over the settings
 * handed down by the system settings. The Apply functions write into shared globals, partly those
 * of SalarySetup.h, so staff code reading them sees the new values at its next read.
 */
#include "staff/StaffScreens.h"

#include "staff/CrewItemEdit.h"
#include "staff/MyAnsatt.h"
#include "staff/employees/AnsattBaseOversikt.h"
#include "staff/cert/CertScreens.h"
#include "staff/edit/AnsattEdit.h"
#include "staff/picking/PickingScreens.h"
#include "staff/pickstats/PickStatsForms.h"
#include "staff/sums/SumScreens.h"
#include "staff/picking/PayScreens.h"
#include "staff/overview/OverviewScreens.h"
#include "staff/procedures/ProcedureScreens.h"
#include "staff/work/WorkScreens.h"
#include "ui/forms/FormMakers.h"

std::int32_t SalaryPeriodStartDay = 1;
std::array<TStaffWorkTypeCode, StaffWorkTypeCodeCount> StaffWorkTypeCodes{};

THookSlot<bool()>& StaffServiceUser() {
  // Created at the first call, so it can be used before this file's globals are set up. The
  // built-in answer is false.
  static THookSlot<bool()> slot("StaffServiceUser", [] { return false; });
  return slot;
}

void RegisterStaff() {
  SetEditFormMaker<TAnsattItemEdit>(TdBAnsattItem::EditFormMaker());
  RegisterStaffWork();
  RegisterPicking();
  RegisterWorkSums();
  RegisterPickingPay();
  RegisterWorkOverview();
  RegisterProcedures();
  RegisterPickerStats();
  RegisterEmployeeOverview();
  RegisterCertificates();
  RegisterEmployeeEdit();
}

void ApplyStaffSalarySetups(const std::array<TSalarySetup, SalarySetupCount>& Setups) {
  for (int i = 0; i < SalarySetupCount; ++i) SalarySetups[i] = Setups[static_cast<std::size_t>(i)];
}

void ApplyStaffSalaryPeriodStart(std::int32_t Day) {
  // A day outside 1-28 becomes 1 and is not moved to the nearest limit: 31 gives 1. Every month
  // has a 28th, so the start day exists in each.
  SalaryPeriodStartDay = Day >= 1 && Day <= 28 ? Day : 1;
}

void ApplyStaffWorkHourLimits(const std::array<double, 6>& Limits,
                              const std::array<std::int32_t, 9>& Colours) {
  TWorkHourLimits& l = WorkHourLimits;
  l.DayLow = Limits[0];
  l.DayHigh = Limits[1];
  l.WeekLow = Limits[2];
  l.WeekHigh = Limits[3];
  l.MndLow = Limits[4];
  l.MndHigh = Limits[5];
  // Must keep the order low, medium, high for day, week and month: Colours[3] is the week's low
  // colour.
  std::uint32_t* colours[] = {&l.ColDayLow,  &l.ColDayMedium,  &l.ColDayHigh,
                              &l.ColWeekLow, &l.ColWeekMedium, &l.ColWeekHigh,
                              &l.ColMndLow,  &l.ColMndMedium,  &l.ColMndHigh};
  for (std::size_t i = 0; i < Colours.size(); ++i)
    *colours[i] = static_cast<std::uint32_t>(Colours[i]);
}
