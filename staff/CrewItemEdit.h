#pragma once
// The edit form of one crew item handed out to an employee
// (TAnsattItemEdit): what was handed out, when, how many and by whom; its
// return; and the employee.

#include <cstdint>
#include <string>

#include "records/staff/CrewItemRecord.h"
#include "ui/forms/RecordEdit.h"

class QWidget;
class TDBLookup;
class TMyDate;
class TMyEdit;

// Crew items are handed out and taken back from this user level on; below
// it the form is read-only.
inline constexpr std::int32_t CrewItemEditLevel = 7;

class TAnsattItemEdit : public TBuiltEdit<TCrewItemRecord> {
 public:
  // A caption holding "NoAnsattChange" keeps the employee as it is.
  TAnsattItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TMyEdit* ELevAv;
  TMyDate* DDato;
  TMyEdit* EAntall;
  TMyEdit* EArtikkel;
  TMyEdit* EInfo;
  TMyEdit* ESted;
  TMyDate* DInnDato;
  TMyEdit* EInnAv;
  TMyEdit* EInnAntall;
  TDBLookup* DBLookupAnsatt;

  void AfterFormCreate() override;

  // The returned count as the user typed it: above 0 fills "Mottatt av"
  // with the current user's name and an empty return date with today; 0
  // clears both.
  void InnAntallTyped();

 protected:
  void AfterFill(const TCrewItemRecord& Record) override;

 private:
  bool noEmployeeChange_ = false;
};

// The crew items of one employee (list 1002) as a table titled with the
// employee's name and ": Utleveringer" / ": Items delivered": to the PDF
// file PdfFile when given, else in the print preview. False when the list
// could not be read or the printout not started.
bool PrintCrewItems(QWidget* Owner, std::int32_t EmployeeFp, const std::string& EmployeeName,
                    const std::string& PdfFile = {});
