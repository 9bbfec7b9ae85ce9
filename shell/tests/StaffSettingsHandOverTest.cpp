// The system settings hand their staff settings to the staff module once
// the screens are registered: a salary set-up changed in the settings
// reaches the hour split of work periods.

#include <gtest/gtest.h>

#include "records/shell/SystemConfigRecord.h"
#include "records/staff/WorkRecord.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/ShellScreens.h"
#include "staff/SalarySetup.h"
#include "staff/StaffScreens.h"
#include "staff/WorkCalc.h"

namespace {

TEST(StaffSettingsHandOver, ASalarySetUpChangedInTheSettingsReachesTheHourSplit) {
  RegisterAllScreens();
  const TSystemConfigRecord saved = SystemConfig;
  TWorkRecord w{};
  w.WorkType = WorkTypeArbeid;
  w.Dato = w.DatoSlutt = 46000;
  w.StartTid = 16.0 / 24;
  w.SluttTid = 20.0 / 24;
  ResetSalarySettings();
  SplitWorkHours(2, w);
  EXPECT_NEAR(w.TimerDag, 3.0, 1e-4);  // the evening starts at 19 by default

  SystemConfig.Salary[1] = DefaultSalarySetup();
  SystemConfig.Salary[1].DagStart = 6;
  SystemConfig.Salary[1].KveldStart = 17;
  SystemConfig.Salary[1].NattStart = 22;
  SystemConfig.DayMndSalaryStart = 16;
  ApplySalarySettings();
  SplitWorkHours(2, w);
  EXPECT_NEAR(w.TimerDag, 1.0, 1e-4);
  EXPECT_NEAR(w.TimerKveld, 3.0, 1e-4);
  EXPECT_EQ(SalaryPeriodStartDay, 16);

  SystemConfig = saved;
  ResetSalarySettings();
  SalaryPeriodStartDay = 1;
}

}  // namespace
