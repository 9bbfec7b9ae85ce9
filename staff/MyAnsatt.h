#pragma once
// The employee tables: employees (and pickers), certificates, document links and crew items.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/CrewItemRecord.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t AnsattSertRecordSize = CatalogRecordSize("AnsattSert");
inline constexpr std::int32_t AnsattDocLinkRecordSize = CatalogRecordSize("AnsattDocLink");
inline constexpr std::int32_t CrewItemRecordSize = CatalogRecordSize("CrewItem");

struct TWorkRecord;

// The activity code the clock station has chosen (up to 30 characters); a
// work period opened by a clock-in takes it. The employee table's
// constructor clears it.
extern std::string CurrentActivity;

// Fixed lunch breaks of the work-time settings: when Fixed, a clock-in
// gives the new period these two starts (times of day) with the
// employee's lunch length and pay. Off unless the settings turn it on.
struct TFixedLunchBreaks {
  bool Fixed = false;
  double Lunch1Start = 0;
  double Lunch2Start = 0;
};
extern TFixedLunchBreaks FixedLunchBreaks;

// Employees of table "Ansatt". Its edit form comes from the staff module's
// registration (RegisterEmployeeEdit).
class TdBAnsatt : public TTableEditForm<TdBAnsatt, "TdBAnsatt", TUnsetForms::Plain> {
 public:
  explicit TdBAnsatt(TEntityWindow* Owner = nullptr);

  // Family name, a blank and first name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title: first and family name; body: "Employee No" and the number.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The full printout of an employee (MyAnsattPrint.cpp); the personal
  // number only for users who may see it.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // "Certificates on one page".
  void CompactPrintCaption(std::int32_t N, std::string& Caption) override;
  // The certificate page: each employee on a page of its own (a position
  // of 999 starts a new page first; it always answers 999): the name
  // block, the area, the department and the employee's certificates as a
  // framed table.
  double PrintRecordCompact(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                            std::int32_t Index, double Y) override;

  // Whether the current user may administer employees: level 9 or above,
  // or level 6 or above with the staff-administration right.
  static bool MayAdminister();
  // Whether the current user sees personal numbers (level 8 or above, or
  // the staff-administration right).
  static bool MaySeePersonNr();

  // Server lookups; all false (or 0) when the server call fails.
  bool FindByEmployeeNo(std::int32_t EmployeeNo, std::int32_t& Fp);
  bool ReadByEmployeeNo(std::int32_t EmployeeNo, bool Lock, TAnsattRecord& Record);
  std::int32_t NextEmployeeNo();
  bool FindByName(const std::string& FirstName, const std::string& LastName, std::int32_t OwnFp,
                  std::int32_t& Fp);
  bool PasswordIsUnique(std::int32_t OwnFp, std::int32_t EmployeeNo, const std::string& Password);
  bool FindByCardNo(std::int32_t CardNo, std::int32_t& EmployeeNo, std::int32_t& Fp);
  // Whether a picker number is already used by another picker of the same
  // hiring member.
  bool PickerNoUsed(std::int32_t PickerNo, std::int32_t OwnFp, std::int32_t HiredByFp);
  // Whether the employee has an outside-login password; false also when
  // the server refuses (users who may not administer employees).
  bool PasswordIsSet(std::int32_t Fp, bool& IsSet);
  // Removes the employee's password and closes the employee's own login.
  bool RemovePassword(std::int32_t Fp);

  // The employee overview, made by the maker the staff module's
  // registration sets (the plain table overview while none is set).
  static TOverviewMakerSlot<TdBAnsatt>& OverviewMaker();
  TEntityViewForm* CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                      std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                      std::int32_t L3, const std::string& Filter) override;

  // Fills a cleared work record from an employee.
  static void InitWorkFromEmployee(const TAnsattRecord& Employee, TWorkRecord& Work);
  // The time rounded to the whole minute.
  static double RoundToMinute(double Time);
  // The time rounded to the minute, and the minutes on either side of the
  // time: Floor <= Time <= Ceil, one minute apart.
  static void FloorCeilMinute(double Time, double& Floor, double& Ceil);

  // Clock in, or change activity when the employee is at work now. The
  // employee's lock is released once the work period is written and on
  // every failure.
  bool ClockIn(std::int32_t Fp, const std::string& Activity, bool& WasIn, TAnsattRecord& Employee);
  // Clock out: closes the open period (split at midnight when it began
  // yesterday); without one a period of no hours at the clock-out minute
  // is stored with a note.
  bool ClockOut(std::int32_t Fp, TAnsattRecord& Employee, TWorkRecord& Work);
};

// Pickers: the employee table of an installation with harvest picking (also the program's
// employee table then).
class TdBAnsatt2 : public TdBAnsatt {
 public:
  explicit TdBAnsatt2(TEntityWindow* Owner = nullptr);

  // The pickers' own edit form (the employees' form while none is set).
  static TEditFormMakerSlot<TdBAnsatt2>& PickerEditFormMaker();
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
};

// Employee certificates of table "AnsattSert" (staff/cert/ makes its forms).
class TdBAnsattSert
    : public TTableForms<TdBAnsattSert, "TdBAnsattSert", TUnsetForms::Plain> {
 public:
  explicit TdBAnsattSert(TEntityWindow* Owner = nullptr);
  // The title, " for " and the holder.
  void GetRecordText(const void* Record, std::string& Text) override;
  // From a view asked for one employee's certificates: that employee as
  // holder (link key 1 and its text).
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
};

// Employee-document links of table "AnsattDocLink": the procedures an
// employee must go through or went through. Its operations are in
// staff/procedures/AnsattDocLinkOps.cpp.
class TdBAnsattDocLink : public TdbView {
 public:
  explicit TdBAnsattDocLink(TEntityWindow* Owner = nullptr);
  // The document's title.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A link has no printout of its own.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // 2001: the employees go through these group links again (record numbers
  // joined by ","); false when the server refused.
  bool RedoProcedures(const std::string& LinkFps);
  // 2002: the e-mail addresses of the employees who have the procedure
  // (group, document), "," between them; false when the server refused.
  bool GetProcedureEmails(std::int32_t GroupFp, std::int32_t DocFp, std::string& Emails);
  // 2004: the to-do procedures of these group links (each followed by ",")
  // gone through under the same title after Day: one line each in Answer;
  // marked done unless Test. False when the server refused (its reason is
  // then in Answer).
  bool CheckProceduresToDo(std::int32_t Day, bool Test, const std::string& LinkFps,
                           std::string& Answer);
};

// Crew items handed out, of table "CrewItem".
class TdBAnsattItem : public TTableEditForm<TdBAnsattItem, "TdBAnsattItem", TUnsetForms::Plain> {
 public:
  explicit TdBAnsattItem(TEntityWindow* Owner = nullptr);
  // The base clearing, then today's date.
  void InitRecord(void* Record) override;
};

// The program's table objects.
extern TdBAnsatt* dBAnsatt;
extern TdBAnsatt2* dBAnsatt2;
extern TdBAnsattSert* dBAnsattSert;
extern TdBAnsattDocLink* dBAnsattDocLink;
extern TdBAnsattItem* dBAnsattItem;
