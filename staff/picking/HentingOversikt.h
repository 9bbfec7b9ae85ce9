#pragma once
// THentingOversikt: the pickings of a grower in a period, filtered by
// picker, field, main group, sub group and unit of count, with the sums of
// quantity, pay and surplus and the pay per unit below the filters. A staff
// user chooses the grower; a grower's own login sees its own pickings and a
// worker's login those of the grower that hired it.

#include <array>
#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TDBLookup;
class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyBitBtn;
struct TMedlemRecord;
struct TScreenArgs;

class THentingOversikt : public TdBForm {
  Q_OBJECT
 public:
  // P2 the grower, P3 the picker, P4 the field; Text "|main group|sub
  // group|from day|to day" (a missing or zero day is today).
  THentingOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TMyDate* Date1;
  TMyDate* Date2;
  TDBLookup* DBLookupAnsatt;
  TDBLookup* DBLookupFelt1;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKEnhet;
  TMyLabel* LEnhet;
  TMyBitBtn* BtnUpdate;
  // Lbl1 .. Lbl5: quantity, pay, surplus, pay per unit, surplus per unit.
  std::array<TMyLabel*, 5> Lbl{};

  std::int32_t MedlemFp() const { return medlemFp_; }
  std::int32_t AnsattFp() const { return ansattFp_; }
  std::int32_t FeltFp() const { return feltFp_; }
  double KgPerUnit() const { return kgPerUnit_; }

  // The list asked again with the filters as they stand.
  void RefreshList();
  // The summary labels from the listed lines.
  void ShowSums();
  // The member search of a staff login: the grower chosen, or the access
  // text for a grower that has limited the packing house's access.
  void ChooseGrower();

  void BeforeNewRecordForm(void* Record) override;
  void BeforeEditForm(void* Record) override;
  void ChangeView(std::int32_t OversiktNr) override;

 private:
  void SetGrower(const TMedlemRecord& Member);
  void MainGroupChanged();
  void UnitChanged();
  std::string ListFilter() const;

  std::int32_t medlemFp_ = 0;
  std::int32_t ansattFp_ = 0;
  std::string ansattNavn_;
  std::int32_t feltFp_ = 0;
  std::string feltNavn_;
  double kgPerUnit_ = 1.0;
  bool building_ = true;
};

// The overview's screen and the picking table's overview maker.
void RegisterPickingOverview();
