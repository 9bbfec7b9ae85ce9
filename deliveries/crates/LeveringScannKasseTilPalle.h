#pragma once
// TLeveringScannKasseTilPalle: single crates weighed by their crate labels,
// each also made a pallet of one crate (bin) with a line of a chosen
// finished item, so that it goes on in the pallet flow. The crate's
// weighing and the pallet carry the net (reading less tare), as the plain
// crate form stores it. The list shows the delivery's pallets; a crate
// already on one of them is not made a pallet again.
//
// The pallets are records of the pallet tables (reached through the table
// list); their label is printed by the pallet module through
// CrateScanPrintPalletLabel.
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "deliveries/crates/LeveringScannKasse.h"
#include "records/products/VareRecord.h"

class TMyCheck;
class TMyRadio;

// The pallet table's list of the one-crate pallets of a delivery (L1 the
// delivery) and the view its header comes from.
inline constexpr std::int16_t kCratePalletListType = 1010;
inline constexpr std::int16_t kCratePalletListView = 1009;

class TLeveringScannKasseTilPalle : public TLeveringScannKasse {
  Q_OBJECT
 public:
  explicit TLeveringScannKasseTilPalle(QWidget* Owner,
                                       const std::string& SettingsFile = kCrateScanSettings);

  // ---- controls ----------------------------------------------------------------
  TMyGroup* GroupPalle = nullptr;
  TMyEdit* EVare = nullptr;
  TMyBitBtn* BtnFindVare = nullptr;
  TMyLabel* sEnhet = nullptr;
  TMyEdit* EKasserPrPalle = nullptr;
  TMyRadio* RTrePalle = nullptr;
  TMyRadio* RPlastPalle = nullptr;
  TMyRadio* RIngenPalle = nullptr;
  TMyCheck* CAutoLabel = nullptr;
  TMyCheck* CAutoCheck = nullptr;

  // Where the labels printed automatically go: the label printer, or the
  // PDF file named here.
  std::string LabelPdfFile;

  const TVareRecord& Item() const { return item_; }
  // The item shown (0: none).
  void SetItem(std::int32_t Fp);

  void SetDelivery(std::int32_t RecordNumber) override;
  // The delivery's pallets (an empty list when none is shown).
  void ShowPallets();
  // The pallet of the crate shown: the weighing stored, the pallet and its
  // line written, the label printed; false (with a message) when nothing
  // was made. The new pallet's record number in LastPalletFp.
  bool MakePallet();
  std::int32_t LastPalletFp() const { return lastPalletFp_; }

  void BtnRegistrerClick() override;
  void BtnDelClick() override;
  void BtnFindVareClick();
  void View1ListDoubleClicked();
  void BtnDelPalletClick();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  std::int32_t CrateColumn() const;
  TVareRecord item_{};
  std::int32_t lastPalletFp_ = 0;
};

void RegisterCratePalletFormsForLayout();
