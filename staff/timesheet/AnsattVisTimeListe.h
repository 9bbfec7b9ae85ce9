#pragma once
// The monthly timesheets (TAnsattVisTimeListe): for each chosen employee
// the month's work days as a table followed by an overtime summary, into
// one print preview ("Lag PDF") or, one PDF per employee, mailed to the
// employee ("Send epost": through the desktop's mail program with "Forhåndsvis
// epost", else over SMTP without a dialog).

#include <cstdint>
#include <string>
#include <vector>

#include "staff/timesheet/AnsattMndSalaryView.h"
#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyCheck;
class TMyRadio;
class TPrint;
struct TAnsattRecord;

inline constexpr const char* AnsattVisTimeListeScreen = "TAnsattVisTimeListe";

class TAnsattVisTimeListe : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Employees: the record numbers of the employees chosen in the employee
  // overview, in its order.
  TAnsattVisTimeListe(QWidget* Owner, std::vector<std::int32_t> Employees);

  TSalaryPeriodChoosers Period;
  TMyRadio* RBSimple;      // "Enkel timeliste (stående)"
  TMyRadio* RBOvertime;    // "Med alle overtider (liggende)"
  TMyBitBtn* BtnPdf;       // "Lag PDF"
  TMyBitBtn* BtnMail;      // "Send epost"
  TMyCheck* CBPreview;     // "Forhåndsvis epost"

  // The timesheet of one employee on Print; false when nothing was printed
  // (a rotation employee, no days in the period).
  bool PrintTimesheet(TPrint& Print, const TAnsattRecord& Employee);
  // "Lag PDF": every employee's timesheet in one document; PdfFile empty:
  // the preview is shown. True when anything was printed.
  bool MakePdf(const std::string& PdfFile = {});
  // "Send epost"; the errors collected (also shown once).
  std::string SendMail();
  // The PDF files the last mail run made, in order.
  const std::vector<std::string>& MailedFiles() const { return mailed_; }

 private:
  std::vector<std::int32_t> employees_;
  std::vector<std::string> mailed_;
};

void RegisterTimesheetForms();
