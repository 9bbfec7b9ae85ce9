#pragma once
// The pallets made from one delivery (TPalleoversiktForEnLevering): their
// crates and kg, how much of it went out on waybills, linking them to a
// waybill, and re-packing chosen pallets into a silo
// (TPalleEmptyIntoSilo): the delivery's lines leave the pallets, an empty
// pallet is marked inactive, and the kg go into the silo as one movement.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class TDBLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;

class TPalleEmptyIntoSilo : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TPalleEmptyIntoSilo(QWidget* Owner = nullptr);

  TDBLookup* DBLookupSilo;
  TMyEdit* EProdName;
  TMyEdit* EAntPaller;
  TMyEdit* EAntKasser;
  TMyEdit* EKg;
  TMyEdit* EInfo;
  TMyBitBtn* BtnOK;      // "Overfør"
  TMyBitBtn* BtnCancel;

  // The chosen silo's record number (0: none) and its text.
  std::int32_t SiloFp() const { return siloFp_; }
  const std::string& SiloText() const { return siloText_; }
  void SetSilo(std::int32_t Fp, const std::string& Text);
  // OK needs an info text ("Info mangler"; the dialog stays open).
  void BtnOKClick();

 private:
  std::int32_t siloFp_ = 0;
  std::string siloText_;
};

class TPalleoversiktForEnLevering : public TdBForm {
  Q_OBJECT
 public:
  TPalleoversiktForEnLevering(QWidget* Owner, TdbView* Table, std::int32_t LeveringFp);

  TMyLabel* LInfo;
  TMyBitBtn* BtnOmpakk;       // "Ompakking"
  TMyBitBtn* BtnTilFraktbrev; // "Til frakbrev"

  std::int32_t LeveringFp() const { return leveringFp_; }
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;
  void Refresh();
  void UpdateRepackButton();
  void SelectionChanged() override;
  void FormShow() override;
  // The crates and kg of this delivery on the selected pallets, then the
  // dialog; OK moves them into the chosen silo.
  void BtnOmpakkClick();
  void BtnTilFraktbrevClick();
  // The re-packing itself, once the dialog was answered: the kg moved.
  double Repack(const std::vector<std::int32_t>& PalletFps, std::int32_t SiloFp,
                const std::string& SiloText, const std::string& Info);

  // What the selected pallets hold of this delivery.
  struct TContent {
    std::int32_t Pallets = 0;
    std::int32_t Crates = 0;
    double Kg = 0;
    std::string Producer;
  };
  TContent ContentOf(const std::vector<std::int32_t>& PalletFps);

 private:
  std::vector<std::int32_t> SelectedPallets() const;
  std::int32_t leveringFp_ = 0;
};

void RegisterPalletSplitScreens();
void RegisterPalletSplitFormsForLayout();
