#pragma once
// TVareBookInTouch: the touch-screen booking into store of the packing
// floor. The operator picks a finished item from a list (filtered by sales
// organisation, main group and sub group), types the number of units with
// the digit buttons and saves: the units are booked into store, a pallet
// with one line for them can be made and its label printed, the packaging
// the item consumes is booked out, and a log of the bookings made since the
// form opened lets the operator undo the last ones. A delivery number may
// be given so that the pallet line carries the grower's delivery.
//
// What the form needs of the pallet screens, the deliveries and the system
// settings comes through the slots below (HookSlot.h), so that the program
// (or a test) decides which pallet form and label printing are used.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;
class TView;

class TVareBookInTouch : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Quantities from this on are refused.
  static constexpr std::int32_t MaxQuantity = 1000;
  // The item list: view type VareView::ListType, view VareView::Touch,
  // active items and no deactivated items.
  static constexpr std::uint32_t ItemRecMask = 1 | VareListMask::NoDeactivated;

  explicit TVareBookInTouch(QWidget* Owner = nullptr);
  ~TVareBookInTouch() override;

  // ---- the slots (shared by every touch form) ----
  // The pallet's edit form, modal, for a new pallet at (Left, Top) on the
  // screen: true with the edited record on OK, false on cancel. By default
  // the pallet table's own edit form.
  static THookSlot<bool(QWidget* Owner, TPalleRecord& Pallet, int Left, int Top)>& EditPallet();
  // Prints a pallet's label straight to the printer (the label module's
  // printing); no default.
  static THookSlot<void(QWidget* Owner, const TPalleRecord& Pallet)>& PrintPalletLabel();
  // The delivery with a delivery-note number in a period (day numbers): its
  // record number, 0 when none. The deliveries module sets it to the
  // delivery table's search by number.
  static THookSlot<std::int32_t(std::int32_t Number, std::int32_t First, std::int32_t Last)>&
  FindDelivery();
  // The system setting "Sorter til varelager" (the grading books into the
  // item stock): then no consumption is booked. By default off; the system
  // settings set it whenever they are read or saved.
  static THookSlot<bool()>& SortsToStore();

  TFKLookup* CSalgsOrg;
  TFKLookup* CHovedGruppe;
  TFKLookup* CUnderGruppe;
  TView* ItemList;
  TMyEdit* EVare;       // the chosen item (read-only)
  TMyLabel* LEnhet;
  TMyEdit* EAntall;     // "Antal"
  TMyEdit* ELevNr;      // "Levering": delivery-note number
  TMyLabel* LLevering;  // the delivery found
  TMyBitBtn* BtnDigit[10];
  TMyBitBtn* BtnSlett;
  TMyBitBtn* BtnLagre;
  TMyBitBtn* BtnAngre;
  TView* LogList;
  TMyCheck* CLagPaller;
  TMyCheck* CMerkPaller;
  TMyBitBtn* BtnPrintLast;

  // The item list of the three filters; no item chosen afterwards.
  void RefreshItems();
  // Chooses the item of a line of the item list.
  void ItemClicked(std::int32_t LineNr);
  // The digit buttons and "Slett" act on the field of the current mode.
  void DigitClick(int Digit);
  void ClearClick();
  // Leaving the delivery-number field: the delivery is looked up.
  void LevNrExit();
  // "Lagre": books the quantity typed; true when a booking was stored.
  bool Save();
  // "Angre": asks, then undoes the selected log line's booking; true when
  // the booking was deleted.
  bool Undo();
  void LagPallerClicked();
  void MerkPallerClicked();
  // "Skriv ut siste pallelapp".
  void PrintLastClick();

  std::int32_t ChosenItem() const { return chosenItem_; }
  bool HasLastPallet() const { return lastPallet_.Header.RecNo > 0; }
  const TPalleRecord& LastPallet() const { return lastPallet_; }
  std::int32_t FoundDelivery() const { return leveringFp_; }

  // The batch text of a moment: month and day as two digits each, then the
  // hour and the minute without leading zeros.
  static std::string BatchCodeNow(double Now);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  enum class TMode { Quantity, Delivery };
  void UpdateButtons();
  bool MakePallet(std::int32_t Quantity, const void* Item);
  TMode mode_ = TMode::Quantity;
  std::int32_t chosenItem_ = 0;
  std::int32_t leveringFp_ = 0;
  TPalleRecord lastPallet_{};
};
