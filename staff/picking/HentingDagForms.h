#pragma once
// Picking days and the day reports: the edit form of a grower's sales of
// one day and main group (THentingDagEdit), the overview of the picking days
// (THentingDagOversikt) and the day volume and economy reports
// (THentingDagRapport), from whose lines the day's pickings and the day's
// sales record open.

#include <array>
#include <cstdint>
#include <string>

#include "records/staff/HentingDagRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class TDBLookup;
class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyBitBtn;
struct TScreenArgs;

// ---------------------------------------------------------------------------
// THentingDagEdit

class THentingDagEdit : public TBuiltEdit<THentingDagRecord> {
  Q_OBJECT
 public:
  THentingDagEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  // The six kinds of sale, in the order of the form.
  static constexpr int Kinds = 6;

  TMyDate* DDate;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKEnhet;
  TMyLabel* LEnhet;
  TMyEdit* EKrPrKg;
  std::array<TMyEdit*, Kinds> EKg{};  // EKgDirekte ... EKgKassert
  std::array<TMyEdit*, Kinds> EKr{};  // EKrDirekte ... EKrKassert
  TMyEdit* EKgSum;
  TMyEdit* EKrSum;

  // The unit the quantities are shown in, and its kg per unit.
  const std::string& Unit() const { return unit_; }
  double KgPerUnit() const { return kgPerUnit_; }
  // The unit an overview shows (before the record is loaded).
  void SetUnit(const std::string& Unit, double KgPerUnit);

  void AfterFormCreate() override;
  void RecordLoaded(void* Record) override;
  bool CanSave() override;

  // The sums and the price of the shown quantities and amounts.
  void SumUp();
  // The unit chooser changed.
  void UnitChanged();

 protected:
  void AfterFill(const THentingDagRecord& Record) override;
  void AfterRead(THentingDagRecord& Record) override;

 private:
  std::string unit_;
  double kgPerUnit_ = 1.0;
  bool filling_ = false;
};

// ---------------------------------------------------------------------------
// THentingDagOversikt

class THentingDagOversikt : public TdBForm {
  Q_OBJECT
 public:
  // N2 the grower, N3 and N4 the period (a first day below 100: 1 January;
  // a last day before the first: today).
  THentingDagOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKEnhet;
  TMyBitBtn* BtnUpdate;

  std::int32_t MedlemFp() const { return medlemFp_; }
  void RefreshList();
  void BeforeNewRecordForm(void* Record) override;
  void EditFormCreated(TRecordEditForm* EditForm, void* Record) override;

 private:
  std::string ListFilter() const;
  std::int32_t medlemFp_ = 0;
  bool building_ = true;
};

// ---------------------------------------------------------------------------
// THentingDagRapport: the day volume report (THentingDagRapportMengde) and
// the day economy report (THentingDagRapportEconomy).

class THentingDagRapport : public TdBForm {
  Q_OBJECT
 public:
  enum class TKind { Volume, Economy };
  // N2 the grower, N3 and N4 the period.
  THentingDagRapport(QWidget* Owner, const TScreenArgs& Args, TKind Kind);

  TMyEdit* EMedlem;
  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKEnhet;
  TMyLabel* LEnhet;
  TDBLookup* DBLookupFelt1;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnVisHenting;
  TMyBitBtn* BtnSalgsData;

  TKind Kind() const { return kind_; }
  std::int32_t MedlemFp() const { return medlemFp_; }
  double KgPerUnit() const { return kgPerUnit_; }
  void RefreshList();
  std::string ListFilter() const;

  // "Vis henting": the picking overview of the selected line's day.
  QWidget* ShowPickings();
  // "Salgsregistrering": the sales record of the selected line's day,
  // found or new, in its edit form.
  QWidget* OpenSalesData();
  // The grower chosen in the member search (staff logins only).
  void ChooseGrower();

 private:
  void MainGroupChanged();
  void UnitChanged();
  void SetGrower(std::int32_t MedlemFp, const std::string& Text);
  // The day of the one selected line; false (the grid's notice shown) when
  // not exactly one line is selected.
  bool SelectedDay(std::int32_t& Day, std::int32_t& Line);

  TKind kind_;
  std::int32_t medlemFp_ = 0;
  std::int32_t feltFp_ = 0;
  double kgPerUnit_ = 1.0;
  bool building_ = true;
};

// The screens of this file and their makers (PayScreens.cpp registers them).
void RegisterPickingDayScreens();
