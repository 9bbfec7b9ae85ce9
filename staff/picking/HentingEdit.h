#pragma once
// THentingEdit: the edit form of a picking. Its ten class rows show each
// class's price group, kg and count in the current unit; kg and count
// convert into each other as the user types. A new picking continues where
// the last one saved left off: from its end time for two hours, with the
// same picker and classes.

#include <array>
#include <cstdint>
#include <string>

#include "records/staff/HentingRecord.h"
#include "ui/forms/RecordEdit.h"

class TMyTime;
class TMyGroup;
class TMyMemo;

class THentingEdit : public TBuiltEdit<THentingRecord> {
 public:
  THentingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TMyDate* DDate = nullptr;
  TMyTime* hFra = nullptr;
  TMyTime* hTil = nullptr;
  TMyLabel* LTid = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TFKLookup* FKUnderGruppe = nullptr;
  TDBLookup* DBLookupFelt1 = nullptr;
  TMyGroup* GKg = nullptr;
  std::array<TMyEdit*, HentingSlotCount> EGr{};
  std::array<TMyEdit*, HentingSlotCount> EKg{};
  std::array<TMyEdit*, HentingSlotCount> EAnt{};
  TMyEdit* ESumKg = nullptr;
  TMyEdit* ESumAnt = nullptr;
  TFKLookup* FKEnhet = nullptr;
  TMyEdit* EMedlem = nullptr;
  TDBLookup* DBLookupAnsatt = nullptr;
  TMyMemo* Memo1 = nullptr;

  // Clears the ten class slots and fills them with the main group's "HA"
  // price groups (the first ten by name).
  void FillPriceGroups(const std::string& MainGroup);
  // The kg and count sums.
  void SumUp();
  // The kg per unit the form counts with (1 when below 0.001).
  double KgPrEnhet() const;

 protected:
  void RecordLoaded(void* Record) override;
  void AfterFill(const THentingRecord& Record) override;
  void AfterRead(THentingRecord& Record) override;
  void UpdateEditState() override;
  void BeforeSave() override;
  void EditDone(int Cancelled) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void KgEdited(int Slot);
  void AntEdited(int Slot);
  void ShowUnitCounts();
  void UnitChanged();
  void MainGroupChanged();
  void ClassClicked(int Slot);
  void TimesChanged();
  THentingRecord& Rec() { return *static_cast<THentingRecord*>(EditRecord()); }

  bool wasNew_ = false;
  bool filling_ = false;
};

// Puts the picking's edit form into the picking table's slot.
void RegisterHentingEdit();
