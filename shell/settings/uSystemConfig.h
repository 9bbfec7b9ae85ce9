#pragma once
// The system settings held in memory for the whole run, SystemConfig, and
// their load and save through the server (server functions 2012 and 2013 of
// the buffer query on table 0, the whole record as the buffer).
//
// After every load and save three apply steps hand some of the settings to
// the code that works with them: the salary set-ups and the work-hour graph
// settings to the staff-time code, the accounting type, numbers, KID rules
// and work-type export codes to the accounting exports, and the SMS account
// to the SMS gateway; then the organisation numbers go to the purchase-order
// defaults. The accounting settings and the certificate-text switch live in
// the general library and are set directly; the other receivers are
// connected by the start-up (SystemConfigReceivers, slots of HookSlot.h), so
// that this unit does not depend on the modules that use them. A receiver
// not connected receives nothing (its default does nothing: settings are
// handed on, nobody asked for them).
//
// Qt-free. User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"

// The one in-memory copy: all zero until the first load after the login.
extern TSystemConfigRecord SystemConfig;

// Replaces SystemConfig with the server's record, then runs the apply
// steps. The request's outcome is not examined: a failed exchange ends in
// the link's connection-lost handling, a refused one leaves the record as
// it was.
void LoadSystemConfig();
// Sends SystemConfig to the server, takes the record of the reply, then
// runs the apply steps.
void SaveSystemConfig();

// The apply steps, in the order the load and the save run them.
void ApplySalarySettings();
void ApplyAccountingSettings();
void ApplySmsSettings();
// The member screens' settings: share years and unit, GLN, company name.
void ApplyMemberSettings();

// ---------------------------------------------------------------------------
// Receivers of the apply steps

// The work-hour graph settings: the limits per day, week and month (low,
// high, in hours) and the nine colours (below the low limit, between the
// limits and above the high limit, per day, week and month), in record order.
struct TWorkHourGraphSettings {
  std::array<double, 6> Limits{};
  std::array<std::int32_t, 9> Colours{};
};

// The export codes of the work types, in the order of the export code table.
struct TWorkTypeExportCodes {
  std::string WorkFast, WorkSesong;          // ordinary work: permanent, seasonal
  bool WorkExp = false;
  std::string TrainingFast, TrainingSesong;  // training: permanent, seasonal
  bool TrainingExp = false;
  std::string Sick;
  bool SickExp = false;
  std::string Holliday;
  bool HollidayExp = false;
  std::string TimeOff;
  bool TimeOffExp = false;
  std::string Permisjon;
  bool PermisjonExp = false;
  std::string Other;
  bool OtherExp = false;
};

// The SMS account: sender name, user name, password, partner id, platform id
// and the account marker, in this order.
using TSmsAccountTexts = std::array<std::string, 6>;

struct TSystemConfigReceivers {
  // The six salary set-ups, entry for entry.
  THookSlot<void(const std::array<TSalarySetup, 6>& Setups)> SalarySetups{
      "SystemConfigReceivers.SalarySetups", [](const std::array<TSalarySetup, 6>&) {}};
  // The day of the month on which the monthly salary period starts.
  THookSlot<void(std::int32_t DayMndSalaryStart)> SalaryPeriodStart{
      "SystemConfigReceivers.SalaryPeriodStart", [](std::int32_t) {}};
  THookSlot<void(const TWorkHourGraphSettings& Settings)> WorkHourGraphs{
      "SystemConfigReceivers.WorkHourGraphs", [](const TWorkHourGraphSettings&) {}};
  THookSlot<void(const TWorkTypeExportCodes& Codes)> WorkTypeExportCodes{
      "SystemConfigReceivers.WorkTypeExportCodes", [](const TWorkTypeExportCodes&) {}};
  THookSlot<void(const TSmsAccountTexts& Account)> SmsAccount{
      "SystemConfigReceivers.SmsAccount", [](const TSmsAccountTexts&) {}};
  // The organisation and VAT numbers, whole (all 256 bytes of each string).
  THookSlot<void(const ShortStr<255>& Org, const ShortStr<255>& OrgVat)> PurchaseOrderDefaults{
      "SystemConfigReceivers.PurchaseOrderDefaults",
      [](const ShortStr<255>&, const ShortStr<255>&) {}};

  // Every receiver back to its default (nothing received).
  void Reset() {
    SalarySetups.Reset();
    SalaryPeriodStart.Reset();
    WorkHourGraphs.Reset();
    WorkTypeExportCodes.Reset();
    SmsAccount.Reset();
    PurchaseOrderDefaults.Reset();
  }
};

extern TSystemConfigReceivers SystemConfigReceivers;
