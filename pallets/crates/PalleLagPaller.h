#pragma once
// Pallets from a delivery's crates (TPalleLagPaller): an overview of the
// pallet table whose list shows the pallets already made from one delivery.
// The form works out how many crates are still to be put on pallets (the
// delivered crates as they are, or the delivered kg converted into the
// item's units), proposes the number of pallets from the item's units per
// pallet, and makes those pallets in one go, each with one line of the
// delivery. It also puts crates on an existing pallet
// (TPalleFyllExistingPallet), prints the product labels of the marked
// pallets and hands the pallets to a waybill (TFraktBrevKoblePalle).
//
// The goods receipt, the delivery overview and the mass entry open it by
// the screen name "TPalleLagPaller" with P2 the delivery's record number
// (and the option "FromDelivery", which sets TdBPalle's BuildingFromDelivery
// while the form is open). The openers read what the form shows of the
// delivery they opened it for through its properties "KasserOnPalle" (the
// crates on the listed pallets) and "KasserPallerToDo" (the crates still to
// put on pallets); both are kept as the form's own dynamic properties, so
// that they can still be read while the form's widget is destroyed.
//
// While the form is open, scanned delivery codes (the delivery table's scan
// slot) load the scanned delivery; the slot's earlier handler comes back
// when the form goes.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/dBView.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QGroupBox;
class TMyBitBtn;
class TMyDateTime;
class TMyEdit;
class TMyLabel;
class TMyRadio;

class TPalleLagPaller : public TdBForm {
  Q_OBJECT
 public:
  // FromDelivery: opened from a delivery's form (BuildingFromDelivery is
  // set while the form lives).
  TPalleLagPaller(QWidget* Owner, TdbView* Table, bool FromDelivery = false);
  ~TPalleLagPaller() override;

  // ---- controls ----
  TMyEdit* EMedlem;                 // "Medlem" (read-only)
  TMyBitBtn* BtnFindMedlem;         // "Finn"
  TMyEdit* EVare;                   // "Vare" (read-only; "Finn" chooses)
  TMyBitBtn* BtnFindVare;           // "Finn"
  TMyEdit* ELevNr;                  // "Følgebrev"
  TMyBitBtn* BtnFindLevering;       // "Hent" (Enter in ELevNr)
  TMyLabel* LLevering;              // crates, unit and variety of the delivery
  TMyLabel* LKgLevering;            // kg of the delivery
  TMyEdit* EKasserLevering;         // "Levering" (read-only)
  TMyEdit* EKasserPrPalleLevering;  // "Pr palle" of the delivery's unit
  TMyEdit* EKgPrKasseLevering;      // "Kg pr kasse" of the delivery
  TMyEdit* EKasserPrPalleVare;      // "Pr palle" of the item
  TMyEdit* EKgPrKasseVare;          // "Kg pr kasse" of the item
  TMyEdit* EKasserPalleTotal;       // "Kasser totalt på paller" (read-only)
  TMyEdit* EKasserOnPalle;          // "Paller" (read-only)
  TMyEdit* EKasserPallerToDo;       // "Mangler kasser"
  TMyLabel* LKgPallet;              // kg on the listed pallets
  TMyRadio* RConvKassar;            // "Konvert kasser" (default)
  TMyRadio* RConvKg;                // "Konverter kg"
  TMyEdit* EPalleAnt;               // "Antall paller"
  TMyDateTime* DPalle;              // "Palledato"
  QComboBox* ComboPalletype;        // "Palletype"
  TMyBitBtn* BtnLagPaller;          // "Lag paller"
  QGroupBox* GFyll;                 // "Fyll eksisterende palle"
  TMyBitBtn* BtnFillPallet;         // "Hent palle"
  TMyBitBtn* BtnPrint;              // "Produktetikett"
  TMyBitBtn* BtnTilFraktbrev;       // "Til frakbrev"

  // ---- the form's state ----
  const TLeveringRecord& Levering() const { return delivery_; }
  const TMedlemRecord& Medlem() const { return member_; }
  const TVareRecord& Vare() const { return item_; }

  // ---- operations ----
  // Loads a delivery; false when there is no table to read it from.
  void SetLevering(const TLeveringRecord& Delivery);
  // The delivery of that record number read and loaded; false (the user
  // told) when it cannot be read.
  bool SetLeveringByFp(std::int32_t Fp);
  void RefreshPallets();
  void CalcCrates();
  void CalcPallets();
  void ShowItem();
  void SetItemByFp(std::int32_t VareFp);

  // ---- handlers ----
  void BtnFindVareClick();
  void BtnFindMedlemClick();
  void BtnFindLeveringClick();
  // The pallets made (0 when none).
  std::int32_t BtnLagPallerClick();
  void BtnFillPalletClick();
  void BtnPrintClick();
  void BtnTilFraktbrevClick();
  void EKasserPrPalleLeveringExit();
  void EKasserPallerToDoChange();
  void RConvKassarClick();
  void RConvKgClick();
  void FormShow() override;
  void ListChanged() override;
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;

  // The waybill dialog the last "Til frakbrev" opened (null when none).
  QWidget* WaybillDialog() const { return waybillDialog_.data(); }

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  void Recalculate();
  void BuildControls();
  void SelectPalletType();
  void ShowMember();
  void ShowCaption(std::int32_t ToDo);
  // The opener's figures: what the form shows of the delivery it was
  // opened for.
  void PublishFigures(std::int32_t OnPallets, std::int32_t ToDo);
  void TakeScanner();
  void ReleaseScanner();
  void DeliveryScanned(std::int32_t Fp);

  TLeveringRecord delivery_{};
  TMedlemRecord member_{};
  TVareRecord item_{};
  TFKRecord unit_{};
  std::int32_t openedFor_ = 0;   // the delivery the form was opened for
  bool fromDelivery_ = false;
  bool scannerTaken_ = false;
  TdbView* scanTable_ = nullptr;
  std::function<void(TdbView&, std::int32_t, const std::string&, const std::string&)> oldScan_;
  QPointer<QWidget> waybillDialog_;
};

// Registers the screens "TPalleLagPaller" and "TPalleFyllExistingPallet".
void RegisterLagPallerScreens();
// Registers both forms for the layout check.
void RegisterLagPallerFormsForLayout();
