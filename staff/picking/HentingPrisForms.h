#pragma once
// Berry prices and piece-rate overrides: the price edit form
// (THentingPrisEdit) with its price per kg and per unit, the price overview
// (THentingPrisOversikt), and the override edit form and overview
// (TAkkordOverstyringEdit, TAkkordOverstyringOversikt).

#include <cstdint>
#include <string>

#include "records/staff/HentingPrisRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class TDBLookup;
class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyBitBtn;
struct TScreenArgs;

// The price per unit of a price per kg, and back (a kg per unit below 0.001
// counts as 1).
double PricePerUnit(double PricePerKg, double KgPerUnit);
double PricePerKgOf(double PricePerUnit, double KgPerUnit);

// ---------------------------------------------------------------------------
// THentingPrisEdit

class THentingPrisEdit : public TBuiltEdit<THentingPrisRecord> {
  Q_OBJECT
 public:
  THentingPrisEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TDBLookup* PrisGruppeLookup;
  TMyDate* DDate;
  TMyEdit* EPrisPrKg;
  TMyEdit* EPrisPrEnhet;
  TFKLookup* FKEnhet;
  TMyEdit* EMVAProsent;

  double KgPerUnit() const { return kgPerUnit_; }

  void AfterFormCreate() override;
  void RecordLoaded(void* Record) override;
  bool CanSave() override;

 protected:
  void AfterFill(const THentingPrisRecord& Record) override;
  void AfterRead(THentingPrisRecord& Record) override;

 private:
  void ShowPerUnit();
  void ShowPerKg();
  void UnitChanged();
  double kgPerUnit_ = 1.0;
  int converting_ = 0;
};

// ---------------------------------------------------------------------------
// THentingPrisOversikt

class THentingPrisOversikt : public TdBForm {
  Q_OBJECT
 public:
  // N2 the grower, N3 and N4 the period.
  THentingPrisOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyBitBtn* BtnUpdate;

  std::int32_t MedlemFp() const { return medlemFp_; }
  void RefreshList();
  void BeforeNewRecordForm(void* Record) override;
  void BeforeEditForm(void* Record) override;

 private:
  std::int32_t medlemFp_ = 0;
  bool building_ = true;
};

// ---------------------------------------------------------------------------
// TAkkordOverstyringEdit

class TAkkordOverstyringEdit : public TBuiltEdit<TAkkordOverstyringRecord> {
  Q_OBJECT
 public:
  TAkkordOverstyringEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption);
  TMyDate* DDate;
  TMyEdit* EKrPgKg;
  TMyEdit* EInfo;
  void AfterFormCreate() override;
};

// ---------------------------------------------------------------------------
// TAkkordOverstyringOversikt

class TAkkordOverstyringOversikt : public TdBForm {
  Q_OBJECT
 public:
  // N2 the grower; the period is the current year.
  TAkkordOverstyringOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;

  std::int32_t MedlemFp() const { return medlemFp_; }
  void RefreshList();
  void BeforeNewRecordForm(void* Record) override;

 private:
  std::int32_t medlemFp_ = 0;
  bool building_ = true;
};

void RegisterBerryPriceScreens();
