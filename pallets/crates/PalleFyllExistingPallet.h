#pragma once
// Filling an existing pallet with a delivery's boxes
// (TPalleFyllExistingPallet): the user types a pallet number, "Hent palle"
// finds the pallet and shows the boxes on it and its maximum, and proposes
// to add the boxes still to place, as many as the pallet has room for. A
// full pallet is said so and takes nothing. "Lagre" writes one content line
// of the delivery and the item on that pallet and closes the dialog with OK;
// the caller then reads the pallet it filled.
//
// Made by the make-pallets form (TPalleLagPaller) and registered as the
// screen "TPalleFyllExistingPallet" (shown modally: P2 the delivery's
// record number, P3 the boxes still to place, P4 the boxes per pallet, 0 for
// the item's units per pallet, and the option "Item=<item record number>");
// after OK its property "PalleFp" holds the filled pallet's record number.

#include <cstdint>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyEdit;
class TMyLabel;

class TPalleFyllExistingPallet : public TOverlappedEditForm {
  Q_OBJECT
 public:
  // ToPlace: the boxes still to place; PerPallet: the boxes a pallet takes
  // (0: the item's units per pallet).
  TPalleFyllExistingPallet(QWidget* Owner, std::int32_t ToPlace, std::int32_t PerPallet,
                           const TLeveringRecord& Delivery, const TVareRecord& Item);

  TMyLabel* LVare;           // the item's name
  TMyEdit* EPalleNr;         // "Pallenummer"
  TMyBitBtn* BtnHentPalle;   // "Hent palle"
  TMyEdit* EPallenHar;       // "Pallen har" (read-only)
  TMyEdit* ELeggTil;         // "Legg til"
  TMyEdit* EMaksimum;        // "Maksimum" (read-only)

  // "Hent palle": the pallet of the typed number, its boxes and what to add.
  // False (and the user told why) when no pallet can be filled.
  bool BtnHentPalleClick();
  // "Lagre": the content line on the pallet; false (the dialog stays open
  // and the user is told why) when nothing was written.
  bool SaveLine();

  // The pallet found and, after "Lagre", filled (0: none); the boxes added.
  std::int32_t PalletFp() const { return palletFp_; }
  std::int32_t Added() const { return added_; }
  std::int32_t PerPallet() const { return perPallet_; }

  void DoSave() override;
  void FormShow() override;
  void FormClose(TCloseAction& Action) override;

 private:
  void NoPallet();

  std::int32_t toPlace_ = 0;
  std::int32_t perPallet_ = 0;
  std::int32_t palletFp_ = 0;
  std::int32_t onPallet_ = 0;
  std::int32_t added_ = 0;
  bool stay_ = false;
  TLeveringRecord delivery_{};
  TVareRecord item_{};
};

// Registers the screen "TPalleFyllExistingPallet" and the dialog for the
// layout check.
void RegisterFyllExistingPalletScreen();
void RegisterFyllExistingPalletForLayout();
