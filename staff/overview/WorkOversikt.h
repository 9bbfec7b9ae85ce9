#pragma once
// The overview of work periods (TWorkOversikt): for one employee or all,
// between two dates and optionally of one activity, the periods day by day
// with the sum of their hours. The office changes selected periods ("Endre
// arbeid"), clocks an employee out ("Logge ut"), approves periods and, with
// the export right, exports their base hours to the payroll side of the
// accounting system and removes the export stamp again ("Verktøy").

#include <cstdint>
#include <memory>
#include <string>

#include "staff/overview/OverviewScreens.h"
#include "records/staff/AnsattRecord.h"
#include "ui/forms/udBForm.h"

class QMenu;
class QAction;
class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyLabel;


class TWorkOversikt : public TdBForm {
  Q_OBJECT
 public:
  // EmployeeFp: the employee (0 all; with OneEmployee the employee lookup
  // is hidden); FromDay and ToDay the period (0: a week back and today);
  // Filter: fields separated by '|' whose second is the activity code;
  // AltView: the alternative view to show first (0: the first).
  TWorkOversikt(QWidget* Owner, TdbView* Table, std::int32_t EmployeeFp, std::int32_t FromDay,
                std::int32_t ToDay, const std::string& Filter, std::int32_t AltView = 0,
                bool OneEmployee = false);
  ~TWorkOversikt() override;

  TMyDate* Date1;
  TMyDate* Date2;
  TMyLabel* LAnsatt;
  TDBLookup* LookupAnsatt;
  TFKLookup* FKActivity;
  TMyLabel* LActivity;     // the activity's description
  TMyCheck* CBDecimal;     // "Minutter som desimaler" (alternative view 1 only)
  TMyLabel* LSum;
  // How many listed periods were left open since an earlier day or have
  // more than 16 hours ("" when none); those lines are drawn in red.
  TMyLabel* LChecks;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnChangeWork;  // "Endre arbeid"
  TMyBitBtn* BtnLogOut;      // "Logge ut"
  TMyBitBtn* BtnTools;       // "Verktøy"
  // The tools menu (built at the first click of "Verktøy"); its actions
  // are named ActExport, ActRemoveExport, ActApprove and ActRemoveApproval.
  QMenu* ToolsMenu = nullptr;

  std::int32_t EmployeeFp() const { return employeeFp_; }
  std::int32_t AltView() const;
  // Whether the current user may export (staff-administration right or a
  // level above 9).
  bool MayExport() const { return mayExport_; }
  // The filter text of the list: "D" when decimals are shown, "|", the
  // activity.
  std::string ListFilter() const;
  void RefreshList();
  // The sum label from the list's "Sum" column ("Timer = 12:30") and, with
  // more than one period, the sum line below the list.
  void UpdateSum();
  // Whether the line is a period to check (left open or over 16 hours).
  bool LineChecked(std::int32_t Line) const;

  // "Endre arbeid", "Logge ut", the tools menu and its actions.
  void ChangeWork();
  void LogOut();
  void ShowTools();
  void SetApproved(bool Approved);
  void RemoveExportStatus();
  void ExportBaseHours();
  // The file the last export wrote ("" when none) and its log.
  const std::string& LastExportFile() const { return lastExportFile_; }
  const std::string& LastExportLog() const { return lastExportLog_; }

  void ChangeView(std::int32_t OversiktNr) override;
  void ListChanged() override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void BeforeNewRecordForm(void* Record) override;
  // Ctrl+A in a field of the filter bar selects the field's text (in the
  // grid it marks the lines, as in every overview).
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  // A new period belongs to the chosen employee: without one the user is
  // asked to choose one first and no form opens.
  void TBtnAddClick() override;

 private:
  void ChooseEmployee(std::int32_t Fp);
  // Marks the periods to check from the list's date, end and sum columns.
  void MarkPeriods();
  // The chosen activity's description beside its code ("" when none).
  void ShowActivityDescription();
  // Export and removing the stamp work in alternative view 4 only: in any
  // other the user is told and the view switches; false then.
  bool InExportView();

  std::int32_t employeeFp_ = 0;
  std::unique_ptr<TAnsattRecord> employee_;
  bool mayExport_ = false;
  bool building_ = true;
  bool updatingSum_ = false;
  std::int32_t shownView_ = 0;  // the view whose columns the grid has
  std::string lastExportFile_;
  std::string lastExportLog_;
};

// Registers the work overview as the work table's overview and as the
// screen "TWorkOversikt".
void RegisterWorkOversikt();
