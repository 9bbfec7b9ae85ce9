#pragma once
// TAnsattSertEdit: the edit form of one certificate or course of an
// employee, with the documents that prove it (files dropped on the form
// become documents of the certificate's own node in the archive).

#include <cstdint>
#include <string>

#include "archive/DocAttach.h"
#include "records/staff/AnsattSertRecord.h"

class QComboBox;
class QPlainTextEdit;
class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyLabel;

// Change flag 1 of the header's user byte: the course code was changed.
inline constexpr std::uint8_t SertCodeChangedFlag = 1;

class TAnsattSertEdit : public TdBEditWithDocDrop<TAnsattSertRecord> {
 public:
  TAnsattSertEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TDBLookup* DBLookupInnehaver;
  TFKLookup* FKKurs;
  TMyLabel* LNavn;
  TMyLabel* LStcw;
  QComboBox* CBKrav;
  TMyDate* DGyldigFra;
  TMyDate* DGyldigTil;
  TMyCheck* CUtgarAldri;
  TMyCheck* CPlanlagt;
  TMyDate* DPlanlagtDato;
  QPlainTextEdit* MAnmerk;

  void AfterFormCreate() override;
  void FormShow() override;
  void RecordLoaded(void* Record) override;
  void MarkChangedFields(void* Record) override;

  // Adding a document needs a course code (the user is told otherwise).
  bool MayAddDocuments() override;
  // A new record's course code is stored before its first document.
  void BeforeAddDocuments() override;

  // The title and reference of the chosen course code.
  void CourseChanged();

 protected:
  void AfterFill(const TAnsattSertRecord& Record) override;
  void AfterRead(TAnsattSertRecord& Record) override;

 private:
  void ApplyPlanned(bool FocusDate);
  void ApplyNeverExpires();
  std::string loadedCode_;
  std::string title_, reference_;
};

// The employee's department, or blank.
std::string EmployeeDepartment(std::int32_t EmployeeFp);
