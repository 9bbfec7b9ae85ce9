#pragma once
// The loading screen of one waybill line: pallets are scanned (SSCC), typed
// or chosen in store and so put on the line; crates of a grower's delivery
// are scanned and each made a one-crate pallet on the line; the transport
// temperature comes from the Bluetooth thermometer; transport labels print.
// A pallet that carries several items, or whose lines are partly for other
// orders, is split line by line in TFraktBrevAddMixedPallet.
//
// While the screen is open it holds the scan slots of the pallet table and
// of the delivery table (one handler each, so that a pallet's own barcode
// is never taken for a delivery crate) and gives them back when it closes.
// Every addition and removal is stored at once; stock moves through the
// item table's stock change.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "pallets/waybill/WaybillLoading.h"
#include "ui/forms/UMyLanForm.h"

class QGroupBox;
class QLabel;
class QTimer;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;
class TView;
class TdbView;

// One pallet's lines, each with a tick for "on this waybill line" and its
// quantity.
class TFraktBrevAddMixedPallet : public TOverlappedEditForm {
  Q_OBJECT
 public:
  // PreAssign: lines on no waybill line are ticked for LineFp.
  TFraktBrevAddMixedPallet(QWidget* Owner, std::int32_t PalleFp, std::int32_t PalleNr,
                           std::int32_t LineFp, bool PreAssign, bool ReadOnly,
                           const std::string& Info);

  struct TRow {
    std::int32_t LineFp = 0;           // the pallet line's record number
    std::int32_t FraktBrevItemFp = 0;  // the waybill line it was on
    std::int32_t VareFp = 0;
    std::int32_t Antall = 0;
    double KgPrEnhet = 0;
    TMyCheck* Ok = nullptr;
    QLabel* Name = nullptr;
    TMyEdit* Quantity = nullptr;
    QLabel* Unit = nullptr;
  };
  std::vector<TRow> Rows;  // the pallet's lines (the empty last row is not one)
  QGroupBox* GPalle;
  QLabel* LInfo;

  bool Ticked(std::size_t Row) const;
  std::int32_t Quantity(std::size_t Row) const;

 private:
  bool readOnly_;
};

class TFraktBrevAddPallet : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TFraktBrevAddPallet(QWidget* Owner, const TFraktBrevAddPalletArgs& Args,
                      TPalletsAddedHandler PalletsAdded);
  ~TFraktBrevAddPallet() override;

  // ---- controls ----
  TMyLabel* LVare;
  QLabel* LAntBestillt;
  QLabel* LAntLevert;
  QLabel* LKgBestillt;
  QLabel* LKgLevert;
  QLabel* LPallerLevert;
  TMyEdit* EOrdreNr;
  TMyEdit* ELevAnmerk;
  TMyEdit* ETransportTemp;
  TMyEdit* ETemp1;
  TMyEdit* EPalletNo;
  TMyBitBtn* BtnAddPallet;
  TMyCheck* CPrintLabel;
  TView* View1;
  TMyBitBtn* BtnRemove;
  TMyBitBtn* BtnSelect;
  TMyBitBtn* BtnTransportLabel;
  TMyBitBtn* BtnShowPallet;
  TMyBitBtn* BtnClose;
  TMyCheck* CSkannKasser;
  QGroupBox* GAddKasse;
  TMyEdit* ELevNr;
  TMyEdit* EKasseNr;
  TMyBitBtn* BtnAddKasse;
  TMyCheck* CPrintLabel2;
  QTimer* TempTimer;

  // ---- what the form does ----
  // "Legg til palle": the SSCC or number in EPalletNo.
  void AddByNumber();
  // Puts the pallet P on the line (see the file comment).
  void AddPallet(std::int32_t PalleFp);
  // "Fjern palle" on the selected lines (asks first).
  void RemoveSelected();
  // Double click: the pallet's lines in the mixed-pallet dialog.
  void ChangePalletLines(std::int32_t Row);
  // "Velg paller": the pallets-in-store chooser.
  void SelectPallets();
  // "Transportlapp": the transport labels of every pallet in the list.
  void PrintTransportLabels();
  // "Vis palle": the selected pallet's edit form.
  void ShowPallet();
  // "Legg til kasse": the crate in ELevNr / EKasseNr as a one-crate pallet.
  void AddCrate();
  // The crate group shown or hidden with CSkannKasser.
  void CrateGroupToggled();
  // The thermometer's fresh reading into ETemp1.
  void TemperatureTick();
  // Scans from the pallet table's and the delivery table's scan slots.
  void PalletScanned(std::int32_t Fp, const std::string& Code);
  void DeliveryScanned(std::int32_t Fp, const std::string& ExtraCode);

  // The sums of the list and what the opener is told.
  std::int32_t DeliveredQuantity() const { return antallLevert_; }
  double DeliveredKg() const { return kgLevert_; }
  bool ReadOnly() const { return args_.ReadOnly; }
  const TLeveringRecord& LoadedDelivery() const { return delivery_; }

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  // The group "Bestilling" (the order's figures, reference and
  // temperatures) and the crate group "Kasse-strekkode".
  QGroupBox* BuildOrderGroup(QWidget* Parent);
  QGroupBox* BuildCrateGroup();
  void FillList();
  void UpdateSums();
  void Report();
  void ReleaseScanSlots();
  bool FetchLineText(std::int32_t PalleFp, std::string& Text);
  void InsertPalletLine(std::int32_t PalleFp);
  std::string ItemText() const;
  // The pallet's line record numbers (list 0, format 1003).
  std::vector<std::int32_t> PalletLineFps(std::int32_t PalleFp);
  bool LoadDeliveryByNumber(std::int32_t LeveringNr);
  // True when Packages more on the line stay within what it ordered, or the
  // user agrees to deliver more than ordered.
  bool MoreThanOrderedAgreed(std::int32_t Packages);

  TFraktBrevAddPalletArgs args_;
  TPalletsAddedHandler palletsAdded_;
  std::int32_t antallLevert_ = 0;
  double kgLevert_ = 0;
  TLeveringRecord delivery_{};
  bool deliveryLoaded_ = false;
  bool slotsHeld_ = false;
  using TScanSlot = std::function<void(TdbView&, std::int32_t, const std::string&,
                                       const std::string&)>;
  TScanSlot oldPalletSlot_;
  TScanSlot oldDeliverySlot_;
  int crateWidth_ = 0;
};
