#pragma once
// The pallet sums: read-only overviews of table "Palle" whose lines the
// server sums per item (or per producer and item, or per day and item):
// the items in the pallet store, the items on pallets sent or produced in a
// period with a boxes-and-kg total, and the items sent per day. "Vis
// paller" opens the pallets of the chosen line.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

// The screen names of the menu map.
inline constexpr const char* PalleSumOversiktScreen = "TPalleSumOversikt";
inline constexpr const char* PalleSumSendtOversiktScreen = "TPalleSumSendtOversikt";
inline constexpr const char* PalleSumOversiktSendtPrDagScreen = "TPalleSumOversiktSendtPrDag";

// The period the sums sent or produced start on when the caller gives none:
// the main window sets the installation's default of the period pickers.
// Unset: from the first of this month to 30 days after today.
THookSlot<void(std::int32_t& FirstDay, std::int32_t& LastDay)>& PalletSumDefaultPeriod();

// The total under the sums: Boxes, " kasser, " (in the current language),
// Kg without decimals with a blank between groups of three digits and
// " kg"; empty when Boxes is not above 0.
std::string PalletSumTotalText(std::int64_t Boxes, double Kg);

// The items in the pallet store, per item.
class TPalleSumOversikt : public TdBForm {
  Q_OBJECT
 public:
  TPalleSumOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKSalgsOrg;     // the item's sales organisation ("SS")
  TFKLookup* FKHovedGruppe;  // the item's main group ("V1")
  TFKLookup* FKUnderGruppe;  // the item's sub-group ("V2" under "V1")
  TMyEdit* EProdusent;       // the producer; a click chooses
  TMyBitBtn* BtnOppdater;
  TMyLabel* LSum;            // the boxes-and-kg total (the sums sent or produced)
  TMyBitBtn* BtnVisPaller;

  std::int32_t ProducerFp() const { return producerFp_; }
  // The filter text and numbers of the list request.
  virtual std::string ListFilter() const;
  virtual void RefreshList();
  // The member search; the member chosen becomes the producer, "none"
  // clears it; then the list is fetched.
  void ChooseProducer();
  // "Vis paller": the pallets of the one selected line.
  virtual void ShowPallets();

  void FormMessage(TViewButtonMsg& Msg) override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 protected:
  struct TSubclassTag {};
  TPalleSumOversikt(QWidget* Owner, const TScreenArgs& Args, TSubclassTag);
  // The filter row (after the item lookups, before "Oppdater", the
  // descendants' own controls) and the common wiring.
  void BuildFilterRow(bool Period, bool DeliveryLookups);
  void SetProducer(std::int32_t Fp, const std::string& Text);
  void Changed();

  TMyDate* Date1 = nullptr;
  TMyDate* Date2 = nullptr;
  TFKLookup* FKLevSalgsOrg = nullptr;
  TFKLookup* FKLevHovedGruppe = nullptr;
  TFKLookup* FKLevUnderGruppe = nullptr;
  TMyCheck* CPrProdusent = nullptr;
  std::int16_t viewType_ = 1003;
  std::int16_t variant_ = 1001;
  std::int32_t producerFp_ = 0;
  bool building_ = true;
};

// The items on pallets sent, or produced ("Produced" in the caller's
// filter), in a period, per item or per producer and item.
class TPalleSumSendtOversikt : public TPalleSumOversikt {
  Q_OBJECT
 public:
  TPalleSumSendtOversikt(QWidget* Owner, const TScreenArgs& Args);

  bool Produced() const { return produced_; }
  TMyCheck* PrProdusent() const { return CPrProdusent; }
  TMyDate* FromDate() const { return Date1; }
  TMyDate* ToDate() const { return Date2; }
  TFKLookup* LevSalgsOrg() const { return FKLevSalgsOrg; }
  TFKLookup* LevHovedGruppe() const { return FKLevHovedGruppe; }
  TFKLookup* LevUnderGruppe() const { return FKLevUnderGruppe; }
  // The total shown under the list: boxes and kg.
  std::int64_t TotalBoxes() const { return boxes_; }
  double TotalKg() const { return kg_; }

  std::string ListFilter() const override;
  void RefreshList() override;
  void ShowPallets() override;

 private:
  bool produced_ = false;
  std::int64_t boxes_ = 0;
  double kg_ = 0;
};

// The items sent per day, over at most 400 days.
class TPalleSumOversiktSendtPrDag : public TPalleSumOversikt {
  Q_OBJECT
 public:
  TPalleSumOversiktSendtPrDag(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* FromDate() const { return Date1; }
  TMyDate* ToDate() const { return Date2; }

  std::string ListFilter() const override;
  void RefreshList() override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
};

// Registers the sums, the comparison and the sent-pallets overview.
void RegisterPalletSumScreens();
