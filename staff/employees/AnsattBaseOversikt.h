#pragma once
// The employee overview (TAnsattBaseOversikt): the employees filtered by
// department, area, at-work state, status and employment type, with a
// search that brings the lines containing a text to the top. From it the
// office opens an employee's work periods, certificates and timesheets,
// texts and mails the marked employees, changes their activity, exports
// them to the accounting system and combines two employee records into one
// (TDlgCombineData). It is the employee table's own overview and the base
// of the workers' and the pickers' overviews.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"
#include <QPointer>

#include "ui/forms/udBForm.h"

class QComboBox;
class QMenu;
class TFKLookup;
class TMyEdit;
class TMyLabel;
class TView;
class TWorkOversikt;
struct TScreenArgs;

// Whether the installation uses areas of business (the "Virksomhet"
// filter is shown only then). Off unless the system settings turn it on.
extern bool StaffUsesBusinessAreas;

// The dialog in which the user marks which of the employees to keep.
class TDlgCombineData : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Singular and Plural: the table's display names (triple-language).
  TDlgCombineData(QWidget* Owner, const std::string& Singular, const std::string& Plural);

  TMyLabel* LSelect;  // "Merk hvilken du vil beholde"
  TMyLabel* LInfo;    // what combining does
  TView* List;

  // One line per employee: its number and name, with its record number.
  void AddEmployee(std::int32_t EmployeeNo, const std::string& Name, std::int32_t Fp);

  // After OK: the record to keep and the others, each followed by ','.
  std::int32_t KeepFp() const { return keepFp_; }
  const std::string& OtherFps() const { return otherFps_; }

  // OK stays off until one line is marked.
  void FormShow() override;

 private:
  void UpdateOk();
  void Accept();
  std::int32_t keepFp_ = 0;
  std::string otherFps_;
};

class TAnsattBaseOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Args: the table, ViewType (1002), ViewNo the alternative view, P1 the
  // record mask, P2 the at-work choice, P3 the status choice, P4 the
  // employment-type choice (combo indexes); Text "project|department|area".
  TAnsattBaseOversikt(QWidget* Owner, const TScreenArgs& Args);

  // ---- the filter bar ----
  TMyLabel* LAvd;
  TFKLookup* FKAvd;
  TMyLabel* LArea;
  TFKLookup* FKArea;
  TMyLabel* LJobb;
  QComboBox* CJobb;  // "Alle", "På jobb", "Fri"
  TMyLabel* LStatus;
  QComboBox* CStatus;
  TMyLabel* LType;
  QComboBox* CType;
  TMyLabel* LSearch;
  TMyEdit* ESearch;
  TMyBitBtn* BtnUpdate;

  // ---- the buttons below the list ----
  TMyBitBtn* BtnWork;            // "&Arbeid"
  TMyBitBtn* BtnSMS;             // "SMS"
  TMyBitBtn* BtnEmail;           // "E-Post"
  TMyBitBtn* BtnAccounting;      // "Regnskap"
  TMyBitBtn* BtnSert;            // "&Sertifkater": the employee's
  TMyBitBtn* BtnSertStilling;    // "&Sertifkater": by position
  TMyBitBtn* BtnTools;           // "Vertøy"
  TMyBitBtn* BtnTimelister;      // "Timelister"
  TMyBitBtn* BtnVelg;            // "Velg" (shown when the overview serves as a picker)
  TMyBitBtn* BtnSkiftAktivitet;  // "Skift aktivitet" (hidden unless the opener shows it)
  // The tools menu (made at the first click of "Vertøy"); its action
  // "ActCombine" combines the two marked employees.
  QMenu* ToolsMenu = nullptr;

  // ---- the overview's operations ----
  // The work overview of one employee on the work table.
  virtual TWorkOversikt* CreateWorkOverview(std::int32_t EmployeeFp, std::int32_t FromDay,
                                            std::int32_t ToDay, std::int32_t AltView);
  // The list request with the filters as they stand.
  virtual void LoadList();
  virtual bool MayShowCertificates();
  virtual bool MayShowWork();

  // The choices as they stand.
  std::int32_t ProjectFp() const { return projectFp_; }
  std::string ListFilter() const;
  // The record numbers of the marked lines, in the list's order.
  std::vector<std::int32_t> MarkedFps() const;

  // The list asked for again and the buttons set.
  void DoUpdate();
  void UpdateButtons();

  // The buttons' work.
  void ShowWork();
  void ShowTimesheets();
  void SendSmsToMarked();
  void SendEmailToMarked();
  // The employee file for the accounting system; its path, empty when
  // nothing was written.
  std::string ExportToAccounting();
  void ChangeActivity();
  void ShowCertificates();
  void ShowPositionCertificates();
  void ShowTools();
  // Combines the two marked employees (the dialog chooses the one kept).
  void CombineMarked();
  // The count the last combine showed (0 when it failed).
  std::int32_t LastCombineCount() const { return lastCombineCount_; }
  // The work overview last opened from here (null when closed).
  TWorkOversikt* LastWorkOverview() const;

  // ---- TViewForm ----
  void ChangeView(std::int32_t OversiktNr) override;
  void HideFilterControls() override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void SelectionChanged() override;
  void FormShow() override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;

 protected:
  // Hides every filter control of the bar (the pickers' overview shows
  // some again).
  void HideFilterBar();
  // Whether the line Fp is the current user's own employee.
  static bool IsOwnEmployee(std::int32_t Fp);
  // Whether the user has the staff-administration right.
  static bool HasAdminRight();
  // The employee of the one marked line (0 when not exactly one).
  std::int32_t OneMarkedFp() const;
  // The line of the record Fp fetched again in the alternative view.
  void RefreshEmployeeLine(std::int32_t Fp);

  bool building_ = true;
  bool loaded_ = false;
  std::int32_t projectFp_ = 0;
  std::int32_t lastCombineCount_ = 0;
  QPointer<QWidget> lastWork_;
};

// The workers' overview: the base overview, every filter refreshing it;
// its "Skift aktivitet" button shown when the opener asks for it.
class TAnsattWorkerOversikt : public TAnsattBaseOversikt {
  Q_OBJECT
 public:
  // ShowAtWork: the "På arbeid" entry: the at-work filter hidden and
  // "Skift aktivitet" shown.
  TAnsattWorkerOversikt(QWidget* Owner, const TScreenArgs& Args, bool ShowAtWork);
};

// The pickers of a grower: the base overview with only a status filter
// (active pickers at first) and its own list and "Arbeid".
class TAnsattPickerOversikt : public TAnsattBaseOversikt {
  Q_OBJECT
 public:
  // Args: the pickers' table, ViewType 1008, ViewNo, P1 the fourth view
  // parameter (1 unless given), P2 the grower's member record number.
  TAnsattPickerOversikt(QWidget* Owner, const TScreenArgs& Args);

  std::int32_t MedlemFp() const { return medlemFp_; }
  // "Arbeid": the marked picker's work periods of the last three months.
  TMyBitBtn* BtnPickerWork;

  void LoadList() override;
  TWorkOversikt* CreateWorkOverview(std::int32_t EmployeeFp, std::int32_t FromDay,
                                    std::int32_t ToDay, std::int32_t AltView) override;
  void BeforeNewRecordForm(void* Record) override;
  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  void ShowPickerWork();
  std::int32_t medlemFp_ = 0;
  std::uint32_t listParameter_ = 1;
};

// Registers the screens "TAnsattWorkerOversikt" and "TAnsattPickerOversikt"
// and the employee table's overview.
void RegisterEmployeeOverview();
