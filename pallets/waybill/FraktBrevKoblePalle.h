#pragma once
// Linking pallets to a waybill line (TFraktBrevKoblePalle): the user picks
// an open waybill and one of its lines, and moves the given pallets between
// the list of pallets on no waybill and the list of pallets on that line.
// Linking books the pallets' contents out of stock, unlinking books them
// back and writes a note on the pallet; after each move the line's and its
// order's delivered figures become the sums of the line's pallets. Every
// move is stored at once. The dialog also prints product and transport
// labels of the line's pallets and opens the waybill overview.

#include <cstdint>
#include <string>
#include <vector>

#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyLabel;
class TView;

class TFraktBrevKoblePalle : public TOverlappedEditForm {
  Q_OBJECT
 public:
  // VareFp: the item the pallets carry; PalleFps: the pallets offered.
  TFraktBrevKoblePalle(QWidget* Owner, std::int32_t VareFp,
                       const std::vector<std::int32_t>& PalleFps);

  TView* ViewFraktbrev;        // open waybills
  TView* ViewFraktBrevItem;    // the chosen waybill's lines
  TView* ViewFraktBrevPaller;  // the pallets on the chosen line
  TView* ViewLevPaller;        // the given pallets on no waybill
  TMyLabel* LAnt;              // boxes and kg on the line
  TMyBitBtn* BtnTilFraktbrev;  // link the selected pallets to the line
  TMyBitBtn* BtnFraFraktbrev;  // take the selected pallets off it
  TMyBitBtn* BtnProduktetikett;
  TMyBitBtn* BtnTransportetikett;
  TMyBitBtn* BtnVelgAlle;
  TMyBitBtn* BtnVisFraktbrev;
  TMyBitBtn* BtnLukk;

  void FormShow() override;

  // A waybill chosen (its record number): refused with the holder's name
  // when another workstation has it locked.
  void WaybillClicked(std::int32_t Fp);
  // A line of the waybill chosen (its record number).
  void LineClicked(std::int32_t Fp);
  void LinkSelected();
  void UnlinkSelected();
  void SelectAllFree();
  void PrintProductLabels();
  void PrintTransportLabels();
  void ShowWaybill();

  // The boxes and kg of the pallets on the line (the sums LAnt shows).
  std::int32_t LineBoxes() const;
  double LineKg() const;
  const TFraktBrevRecord& FraktBrev() const { return fraktBrev_; }
  const TFraktbrevItemRecord& Line() const { return line_; }
  // The waybill the given pallets were already on (0: none).
  std::int32_t GivenWaybill() const { return givenWaybill_; }

 private:
  void FillWaybills();
  void FillFreePallets(const std::vector<std::int32_t>& PalleFps);
  void FillLinePallets();
  void ShowSums();
  void UpdateLine();
  void FreeClicked();
  void LineesPalletClicked();
  // The pallet lines of a pallet (their record numbers).
  std::vector<std::int32_t> PalletLines(std::int32_t PalleFp);
  std::vector<std::int32_t> SelectedFps(TView& View) const;
  // A pallet read with this client's lock; false (and the message shown)
  // when someone else holds it.
  bool LockPallet(std::int32_t PalleFp, void* Pallet);

  bool shownOnce_ = false;
  std::int32_t vareFp_ = 0;
  std::int64_t gln_ = 0;
  std::int32_t givenWaybill_ = 0;
  TFraktBrevRecord fraktBrev_{};
  TFraktbrevItemRecord line_{};
};

// The pallet's note after it was taken off waybill FraktBrevNr at Now: the
// date and time, the words for "removed from consignment" in the current
// language and the number in front of Note, at most 120 characters.
std::string UnlinkNote(const std::string& Note, double Now, std::int32_t FraktBrevNr);

// Registers the screen "TFraktBrevKoblePalle": the item in P2, the pallets
// in the option "Pallets=<record number>,<record number>,...".
void RegisterFraktBrevKoblePalleScreen();
// The option that carries the pallets offered.
std::string KoblePalleOption(const std::vector<std::int32_t>& PalleFps);
