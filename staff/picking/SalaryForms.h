#pragma once
// The pickers' pay: payouts to a grower's pickers (TAnsattUtbetalingEdit,
// TAnsattUtbetalingOversikt), the salary report of the grower's pickers
// (THentingSalaryReport) and one picker's hour list (THentingTimeListe).

#include <cstdint>
#include <string>

#include "records/staff/AnsattUtbetalingRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class TDBLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyBitBtn;
struct TScreenArgs;

// The salary report's filter text: "W" for other work, " H" for picking,
// then "|" ("|" alone for neither).
std::string SalaryFilterText(bool Work, bool Picking);

// The employee chooser of the payouts: a grower's pickers (list 1008 of the
// employee table, the grower as its first parameter).
void SetPickerChooser(TDBLookup* Lookup, std::int32_t MedlemFp);

// ---------------------------------------------------------------------------
// TAnsattUtbetalingEdit

class TAnsattUtbetalingEdit : public TBuiltEdit<TAnsattUtbetalingRecord> {
  Q_OBJECT
 public:
  TAnsattUtbetalingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                        std::int16_t TableNo, const void* Record, const std::string& Caption);
  TMyDate* DDate;
  TDBLookup* DBLookup1;
  TMyEdit* ESum;
  TMyEdit* EInfo;
  void AfterFormCreate() override;
  void RecordLoaded(void* Record) override;

 protected:
  void AfterFill(const TAnsattUtbetalingRecord& Record) override;
};

// ---------------------------------------------------------------------------
// TAnsattUtbetalingOversikt

class TAnsattUtbetalingOversikt : public TdBForm {
  Q_OBJECT
 public:
  // N2 the grower, N3 the employee (0: all).
  TAnsattUtbetalingOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TDBLookup* DBLookup1;
  TMyBitBtn* BtnUpdate;

  std::int32_t MedlemFp() const { return medlemFp_; }
  std::int32_t AnsattFp() const { return ansattFp_; }
  void RefreshList();
  void BeforeNewRecordForm(void* Record) override;
  void BeforeEditForm(void* Record) override;

 private:
  std::int32_t medlemFp_ = 0;
  std::int32_t ansattFp_ = 0;
  bool building_ = true;
};

// ---------------------------------------------------------------------------
// THentingSalaryReport: opened on the employee table (a line's record
// number is an employee's), its lines asked of the picking table.

class THentingSalaryReport : public TdBForm {
  Q_OBJECT
 public:
  // N2 the grower.
  THentingSalaryReport(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyCheck* CWork;
  TMyCheck* CHenting;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnTimeliste;
  // The four summary figures, hidden and empty.
  TMyLabel* LSumLonn;
  TMyLabel* LSumFeriepenger;
  TMyLabel* LLonnFeriepenger;
  TMyLabel* LSkattArbGiv;

  std::int32_t MedlemFp() const { return medlemFp_; }
  std::int16_t ViewNo() const { return viewNo_; }
  std::string FilterText() const;
  void RefreshList();
  // "Timeliste": the hour list of the one selected line's employee.
  QWidget* OpenHourList();

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;
  void ViewMenuClick(int Index) override;
  void ChangeView(std::int32_t OversiktNr) override;
  void FormMessage(TViewButtonMsg& Msg) override;

 protected:
  void FormShow() override;

 private:
  std::int32_t medlemFp_ = 0;
  std::int16_t viewNo_ = 1;
  bool building_ = true;
};

// ---------------------------------------------------------------------------
// THentingTimeListe

class THentingTimeListe : public TdBForm {
  Q_OBJECT
 public:
  // On the picking table: the employee, the period, the salary report's
  // filter and view number; Employee the name shown.
  THentingTimeListe(QWidget* Owner, TdbView* Table, std::int32_t AnsattFp, std::int32_t FromDay,
                    std::int32_t ToDay, const std::string& Filter, std::int16_t ViewNo,
                    const std::string& Employee);
  TMyEdit* EPeriode;
  TMyEdit* EAnsatt;

 protected:
  void FormShow() override;
};

void RegisterSalaryScreens();
