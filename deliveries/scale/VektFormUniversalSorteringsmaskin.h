#pragma once
// TVektFormUniversalSorteringsmaskin: the universal weighing form for crates
// emptied into a sorting machine. Several crates may go in one weighing
// (each gets its own line of the net divided among them), the tare is given
// per crate and per pallet, whole pallets are weighed once a reading shows
// more than 18 crates' worth, the sorting machine is chosen on the form and
// the delivery's earlier weighings are loaded from the server.
//
// The pallet tare starts from the workstation setting "PalleTara" and is
// written back to it on OK when the user changed it (through the slots of
// ScaleFormScreens.h, which the program points at the workstation
// settings).

#include <QSpinBox>

#include <cstdint>
#include <string>

#include "deliveries/scale/VektFormUniversal.h"

class TFKLookup;
struct TLeveringRecord;

class TVektFormUniversalSorteringsmaskin : public TVektFormUniversal {
  Q_OBJECT
 public:
  explicit TVektFormUniversalSorteringsmaskin(QWidget* Owner, const std::string& SettingsFile = {});

  TMyLabel* LSorteringsMaskin = nullptr;
  TFKLookup* FKSorteringsMaskin = nullptr;  // code category "SM", blank allowed
  TMyLabel* LAntPrVeging = nullptr;
  TMyEdit* EAntPrVeging = nullptr;          // crates per weighing, 1-999
  QSpinBox* UpDown1 = nullptr;
  TMyLabel* LTara1Box = nullptr;
  TMyEdit* ETara1Box = nullptr;             // tare per crate, 3 decimals
  TMyCheck* CVegPaller = nullptr;           // "Veie hele paller"
  TMyLabel* LTaraPalle = nullptr;
  TMyEdit* ETaraPalle = nullptr;            // tare per pallet, 1 decimal
  TMyLabel* LLev = nullptr;                 // the delivery's estimated kg

  // The limits as they were at creation.
  double BaseWeightLimit = 0;
  double BaseTareLimit = 0;
  double BaseZeroLimit = 0;
  // Crates per pallet and kg per crate (0 = not given).
  std::int32_t CratesPerPallet = 0;
  double KgPerCrate = 0;

  // ---- operations ----------------------------------------------------------
  void NewWeight(double Weight, bool Stable) override;
  void AddWeighing(double Net) override;
  void GetSortingMachine(std::string& Code) override;
  void FormShow() override;

  void SetTaraAndLimits(double KgPerCrate, double TaraPerCrate);
  void SetCratesPerWeighing(std::int32_t N);
  std::int32_t CratesPerWeighing() const;
  bool WholePallets() const;
  // Shows the delivery's estimate and its weighed crates from the server
  // (list 1002, view 4 of "KasseVegd", for the delivery's record number).
  void LoadDelivery(const TLeveringRecord& Delivery);

  // ---- handlers ------------------------------------------------------------
  void UpDown1Click();
  void EAntPrVegingChange();
  void EAntPrVegingExit();
  void ETara1BoxChange();
  void ETaraPalleChange();
  void CVegPallerClick();
  void FKSorteringsMaskinFKChanged();
  void BtnOKClick();

  // A typed count of crates per weighing as applied on leaving the field:
  // 0 or less gives 1, above 9999 gives 100.
  static std::int32_t CratesOnExit(std::int32_t Typed);

 protected:
  std::string LineText(std::int32_t Number, double Kg) const override;

 private:
  double TaraPerCrate() const;
  double PalletTare() const;
  void RecomputeTare(bool AddPallet);
  std::string machine_;
  double startPalletTare_ = 0;
  int muteCount_ = 0;
};
