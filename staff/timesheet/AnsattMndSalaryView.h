#pragma once
// The monthly salary view (TAnsattMndSalaryView): every employee with the
// month's hours or pay, from the server's month list, and the salary XML
// export for the payroll system. Also the choosers of a salary period that
// the timesheets share: year, month, start day and the period they make.

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/staff/WorkSummaryRecord.h"
#include "ui/forms/udBForm.h"

class TFilterRow;
class TMyCheck;
class TMyLabel;
class TMyRadio;
class QComboBox;

inline constexpr const char* AnsattMndSalaryViewScreen = "TAnsattMndSalaryView";

// Year (2006 to this year; this year, the previous one in January), month
// (the previous month; December in January) and start day (1-28, the salary
// settings' start day), and a label showing the period "From - To".
struct TSalaryPeriodChoosers {
  QComboBox* CYear = nullptr;
  QComboBox* CMonth = nullptr;
  QComboBox* CStartDay = nullptr;
  TMyLabel* LPeriod = nullptr;
  std::int32_t From = 0, To = 0;
  // Adds them to the row; Changed runs after every change (the period is
  // computed again first).
  void Build(TFilterRow& Row, QObject* Context, std::function<void()> Changed);
  void Compute();
  std::int32_t Year() const;
  std::int32_t Month() const;
};

// The summary of one employee for From-To (function 2009 of the work
// table); false when the request fails.
bool RequestWorkSummary(std::int32_t EmployeeFp, std::int32_t From, std::int32_t To,
                        bool OnlyApproved, TWorkSummary& Summary);

class TAnsattMndSalaryView : public TdBForm {
  Q_OBJECT
 public:
  TAnsattMndSalaryView(QWidget* Owner, TdbView* Table, std::int32_t EmployeeKey,
                       const std::string& Department);

  TSalaryPeriodChoosers Period;
  TMyRadio* RBHours;
  TMyRadio* RBSalary;
  TMyCheck* CBDecimal;
  TMyCheck* CBApproved;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnExport;

  std::string ListFilter() const;
  void RefreshList();
  // "Eksporter": the salary XML of the selected lines (every line when none
  // is selected) for the accounting system of the settings.
  void Export();
  const std::string& LastExportFile() const { return lastExportFile_; }

 private:
  std::int32_t employeeKey_ = 0;
  std::string department_;
  bool building_ = true;
  std::int16_t shownView_ = 0;  // the view whose columns the grid has
  std::string lastExportFile_;
};

void RegisterAnsattMndSalaryView();
