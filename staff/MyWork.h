#pragma once
// The work-period table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/staff/WorkRecord.h"

// Work periods of table "Work".
// Said when a work period would be made or saved without an employee.
inline constexpr const char* kChooseEmployeeText =
    "¦Velg en ansatt for arbeidsperioden¦Choose an employee for the work period¦"
    "Vel ein tilsett for arbeidsperioden¦¦";

class TdBWork : public TTableForms<TdBWork, "TdBWork"> {
 public:
  explicit TdBWork(TEntityWindow* Owner = nullptr);

  // The record's line: the name, a blank and the date.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A copy is a fresh, unapproved, unexported period for today from now,
  // with no card times, note or flags.
  void PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) override;
  // The cleared record stamped with the workstation's distance from UTC.
  void InitRecord(void* Record) override;
  // The period's printout: the employee, the period's times and hours, the
  // approval, the project and the note.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;

  // The server's look-ups of the employee's periods. Each answers false
  // (and a record number 0) when the request fails or nothing was found.
  // The employee's last period: its record number, its type, and its clock-in
  // and clock-out moments (0 or less when it has none).
  bool LastClockTimes(std::int32_t EmployeeFp, std::int32_t& WorkFp, std::uint8_t& Kind,
                      double& CheckIn, double& CheckOut);
  // A period of the employee begun today between the two hours.
  bool FindPeriodInHours(std::int32_t EmployeeFp, std::int32_t FromHour, std::int32_t ToHour,
                         std::int32_t& WorkFp);
  // The period to show as the employee's current one.
  bool CurrentPeriodOf(std::int32_t EmployeeFp, std::int32_t& WorkFp);
  // A stored period of the employee that overlaps From-To (To 0 or less:
  // still open), other than the period OwnFp itself (0 for a new one).
  // A failed request counts as no overlap.
  bool FindOverlap(std::int32_t OwnFp, std::int32_t EmployeeFp, double From, double To,
                   std::int32_t& OtherFp);
  // The employee's open period begun within From-To.
  bool FindOpenCheckIn(std::int32_t EmployeeFp, double From, double To, std::int32_t& WorkFp);
  // The day, evening and night hours of the periods of work-time scheme
  // SchemeNo (1-6) begun from FromDay to ToDay, recalculated by the server:
  // the count of periods it changed, 0 when the request fails.
  std::int32_t RecalcHourSplit(std::int32_t SchemeNo, std::int32_t FromDay, std::int32_t ToDay);
};

// The pickers' variant of the work table (also the program's work table in an installation with
// harvest picking).
class TdBWork2 : public TdBWork {
 public:
  explicit TdBWork2(TEntityWindow* Owner = nullptr);
};

// A moment as the server's work functions take it: day, month, four-digit
// year, a blank, hours and minutes, with the system's separators.
std::string WorkMomentText(double Moment);

// The program's table objects.
extern TdBWork* dBWork;
extern TdBWork2* dBWork2;
