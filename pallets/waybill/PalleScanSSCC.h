#pragma once
// TPalleScanSSCC_PrintTransportLabel: the loading ramp's screen for one
// waybill. Each scanned SSCC (or typed pallet number) finds the pallet; a
// pallet on no waybill line goes on the first line of its item with room
// for it (when the box says so), which also books its boxes out of stock
// and sets the order's delivered figures; a pallet of this waybill gets its
// transport label and is booked out of store.
//
// Scans arrive through the pallet table's scan slot, which the screen takes
// when it opens and gives back when it closes.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/dBView.h"
#include "pallets/labels/PalleLapp.h"
#include "records/pallets/FraktBrevRecord.h"
#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;

class TPalleScanSSCC_PrintTransportLabel : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // The settings file and its key.
  static constexpr const char* SettingsFile = "CONFIG\\FraktBrevScannPaller.cfg";
  static constexpr const char* AddNewPalletsKey = "AddNewPallets";
  // The server function that tells where a pallet is (table "Palle").
  static constexpr std::int16_t WhereIsPalletFn = 2009;

  TPalleScanSSCC_PrintTransportLabel(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                                     std::function<void(std::int32_t LineFp)> LineChanged);
  ~TPalleScanSSCC_PrintTransportLabel() override;

  TMyEdit* EPalleNr;
  TMyBitBtn* BtnFinn;
  TMyCheck* CAddNewPallets;
  TMyLabel* LInfo;
  TMyLabel* LAntPaller;
  TMyBitBtn* BtnFerdig;

  // Pallets put on a line while the screen is open.
  std::int32_t PalletsAdded() const { return added_; }
  const TFraktBrevRecord& FraktBrev() const { return fraktBrev_; }

  // A scanned text: an SSCC gives the pallet; other texts are ignored.
  void Scanned(const std::string& Text);
  // "Finn": the typed number with the system's (or the packing house's)
  // GS1 prefix.
  void BtnFinnClick();
  // The handling of one pallet.
  void HandlePallet(std::int32_t PalleNr, std::int32_t Gs1Prefix);
  // Puts the pallet on the first line of this waybill with its item and
  // room for its boxes; true with that line in LineFp.
  bool PutOnMatchingLine(std::int32_t PalleFp, std::int32_t& LineFp);

  // Where the labels go (the printer; tests name a PDF file).
  static TPalletLabelOutput& LabelOutput();

 private:
  void SaveSetting();

  TFraktBrevRecord fraktBrev_{};
  std::function<void(std::int32_t)> lineChanged_;
  std::function<void(TdbView&, std::int32_t, const std::string&, const std::string&)>
      previousHandler_;
  TdbView* slotTable_ = nullptr;
  std::int32_t added_ = 0;
  bool loading_ = true;
};
