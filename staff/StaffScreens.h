#pragma once
// The staff module's registration: its edit-form makers and screens, and
// the staff settings that the system settings hand over.

#include <array>
#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "staff/SalarySetup.h"

// Installs the staff module's form makers and screens. Called by the main
// form's registration after the modules it uses; a second call puts the
// same makers back.
void RegisterStaff();

// Whether the logged-in user is the service user (the clock station's test
// buttons, "Sett sysID" of the certificates). Set by the main window; false
// until then.
THookSlot<bool()>& StaffServiceUser();

// ---------------------------------------------------------------------------
// Settings handed over by the system settings (the shell connects its
// receivers to these when it registers its screens).

// The six salary set-ups: the hour split of work periods follows them.
void ApplyStaffSalarySetups(const std::array<TSalarySetup, SalarySetupCount>& Setups);

// The day of the month a salary period starts (1-28; 1 unless set).
extern std::int32_t SalaryPeriodStartDay;
void ApplyStaffSalaryPeriodStart(std::int32_t Day);

// The work-hour graph limits (day, week, month: low and high, hours) and
// their nine colours.
void ApplyStaffWorkHourLimits(const std::array<double, 6>& Limits,
                              const std::array<std::int32_t, 9>& Colours);

// The salary-type codes of the work types for the payroll exports:
// ordinary work and training have a code for permanent and one for
// seasonal workers; each type may be exported or not.
struct TStaffWorkTypeCode {
  std::string Permanent;
  std::string Seasonal;
  bool Export = false;
};
// Types: 0 work, 1 training, 2 sick, 3 holiday, 4 time off, 5 leave,
// 6 other.
inline constexpr int StaffWorkTypeCodeCount = 7;
extern std::array<TStaffWorkTypeCode, StaffWorkTypeCodeCount> StaffWorkTypeCodes;
