#pragma once
// TSiloLagPalle: pallets packed from a silo. The packer chooses the silo in
// the silo frame (refreshed every second from the silo's contents list);
// the content line at the bottom of the silo is the delivery the fruit is
// taken from. "Ny palle" makes a pallet of the item, "Fyll eksisterende
// palle" adds a line to a pallet by its number; both open the pallet edit
// form on a copy. A saved pallet books its kg out of the silo as one silo
// movement: the kg packed as the item, the overweight of the delivery's
// main group and the disposed kg. A cancelled pallet is taken back (the new
// pallet, or the new line of a filled one) unless its label was printed and
// the packer keeps it. Two printer groups print the item's IFCO labels.
//
// Opened in three settings:
//   * from the main menu ("Lag palle fra silo"): for store, no order, no
//     waybill;
//   * for a customer order on a waybill (the screen of today's orders): the
//     pallets go on the waybill and the order's waybill line, and the crates
//     still to pack for the order are shown every 10 seconds;
//   * for store after the order is packed ("ForLager").
//
// Opening it through the screen registry, screen name "TSiloLagPalle"
// (OpenScreen(Name, Owner, Args)):
//   Args.P2    the order's record number ("Bestilling"); 0: no order
//   Args.P3    the item's record number ("Vare"); 0: the order's item
//   Args.P4    the waybill's record number ("FraktBrev"); 0: the order's
//              waybill (none without an order)
//   Args.Options
//     "ForLager"               for store: the order and the waybill are
//                              not put on the pallets (the item stays)
//     "MottakerEtikett=<text>" the receiver text of the simple receiver
//                              label (buyer block "|" deliver-to block),
//                              given to the pallet edit form
//   Args.Left, Args.Top        the place beside the opener (100, 100 from
//                              the list of today's orders)
// An order or waybill that cannot be read is not used (the form opens for
// store with what could be read). The form is not modal; the opener may
// own it (Owner).

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QTimer;
class TDBLookup;
class TMyBitBtn;
class TMyDateTime;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyMemo;
class TMyRadio;
class TPalleEdit;
class TSiloFrameHandle;
struct TScreenArgs;

// The IFCO labels of a printer group: the label layout's record number,
// the printer's index in the printer list, preview or print, the count,
// the item, the order (record number 0: none), the delivery, the batch
// text, the packing date and the price-group text. Set by the labels
// module's registration; unset, the form says that label printing is not
// available.
using TSiloPalletLabelPrinter = THookSlot<bool(
    QWidget* Owner, std::int32_t LayoutFp, std::int32_t PrinterIndex, bool Preview,
    std::int32_t Copies, const TVareRecord& Item, const TBestillingRecord& Order,
    const TLeveringRecord& Delivery, const std::string& LotText, double Date,
    const std::string& PriceGroupText)>;
TSiloPalletLabelPrinter& SiloPalletPrintIfcoLabels();

// What one pallet in the making leaves for its edit form's hooks.
struct TSiloPallet {
  bool Existing = false;         // "Fyll eksisterende palle"
  std::int32_t PalleFp = 0;
  std::int32_t PalleNr = 0;
  std::int32_t LineFp = 0;       // the new line
  std::int32_t LineIndex = -1;   // its row in the edit form (-1: not found)
  std::int32_t OrderFp = 0;      // the order the pallet was made for (0: store)
  std::int32_t FraktBrevItemFp = 0;
  std::int32_t OrderVareFp = 0;
  double PalleStartTid = 0;
  double KgPrEnhet = 0;          // the item's
  // The silo and the delivery the fruit is taken from (the content line
  // chosen when the pallet was started).
  std::int32_t SiloFp = 0;
  std::string SiloText;
  std::int32_t DeliveryFp = 0;
  // A filled pallet as it was before it was changed here (given back when
  // the packer cancels).
  TPalleRecord Before{};
};

class TSiloLagPalle : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Milliseconds between refreshes of the silo's contents and between
  // readings of the order's progress; tests make them short.
  static int& RefreshIntervalMs();
  static int& ProgressIntervalMs();

  explicit TSiloLagPalle(QWidget* Owner = nullptr);
  ~TSiloLagPalle() override;

  // ---- form state ----
  TVareRecord Vare{};
  TBestillingRecord Bestilling{};   // record number 0: no order
  TFraktBrevRecord FraktBrev{};     // record number 0: no waybill
  bool ForLager = false;
  TLeveringRecord Levering{};       // the delivery of the chosen content line
  TMedlemRecord Medlem{};           // its producer
  TSiloInnUtRecord SiloInnUt{};     // the chosen content line's movement
  double OvervektProsent = 0;
  bool FyllEksisterende = false;
  double SistPalleTid = 0;
  double PalleStartTid = 0;
  std::string MottakerEtikett;
  std::string SokHovedgruppe, SokUndergruppe;
  // The rate (kg per minute) booked with the last silo movement.
  double LastRate = 0;

  // ---- controls ----
  TSiloFrameHandle* SiloFrame = nullptr;
  TMyMemo* MemoVare = nullptr;   // "Vare": three lines; a click chooses
  TMyLabel* LCustomer;
  TMyLabel* LFraktbrev;
  TMyLabel* LKasserPrPalle;
  TMyLabel* LKgPrKasse;
  TMyBitBtn* BtnNewPallet;       // "Ny palle"
  TMyBitBtn* BtnFillExisting;    // "Fyll eksisterende palle"
  TMyEdit* EKgTot;               // "Kg"
  TMyEdit* EKasserDone;          // "Produsert"
  TMyEdit* EAntPaller;           // "Paller"
  TMyEdit* EKasserToDo;          // "Gjenstår"
  TMyLabel* Lenhet1;
  TMyLabel* LEnhet2;
  struct TPrinterGroup {
    TMyGroup* Box = nullptr;               // "Printer n"
    QComboBox* PrinterCombo = nullptr;     // "Skriver"
    TMyBitBtn* BtnRemovePrinter = nullptr;
    TDBLookup* DBLookupEtikett = nullptr;  // "Merkelapp"
    QComboBox* ComboPrisGr = nullptr;      // "Prisgruppe"
    TMyEdit* ENoLabels = nullptr;          // "Ant lapper"
    TMyBitBtn* BtnPrint = nullptr;         // "&Skriv"
    TMyBitBtn* BtnPreview = nullptr;       // "Forhåndsvis"
  };
  std::array<TPrinterGroup, 2> Printer;
  TMyBitBtn* BtnSetupLabels;     // "Oppset IFCO lapper"
  TMyEdit* EBatchNo;             // "Batch Nr"
  TMyDateTime* DPakking;         // "Pakkedato"
  TMyEdit* EKgVare;              // "Kg varer"
  TMyEdit* EKgOvervekt;          // "Kg overvekt"
  TMyEdit* EKgUtkast;            // "Kg utkast"
  TMyEdit* EKgSum;               // "Sum Kg"
  TMyRadio* RUtkastProsent;      // "Prosent utkast"
  TMyEdit* EUtkastProsent;       // "% Utkast"
  TMyRadio* RUtkastVekt;         // "Vekt (ikke klar)": not in use
  TMyEdit* EOvervektProsent;     // "%"
  QTimer* SiloRefreshTimer;
  QTimer* Timer1;
  // The pallet edit form open now (null when none).
  QPointer<TPalleEdit> PalletForm;

  // ---- set by the opener before showing ----
  // With ForLager set, the order and the waybill are emptied (the item is
  // kept).
  void SetOrder(const TBestillingRecord& Order);
  void SetWaybill(const TFraktBrevRecord& Waybill);
  void SetItem(const TVareRecord& Item);
  // The three records by the screen arguments (see the file comment).
  void SetFromScreenArgs(const TScreenArgs& Args);

  // ---- operations ----
  void ShowItem(const TVareRecord& Item);
  void OnSiloChanged();
  void OnContentChosen(std::int32_t DeliveryFp, const std::string& PriceGroupName,
                       std::int32_t MovementFp);
  // One refresh of the silo's contents; false when nothing was asked or
  // the list could not be had.
  bool SiloRefreshTimerTimer();
  // One reading of the order's progress.
  void Timer1Timer();
  void MemoVareClick();
  // "Ny palle" (Existing false) and "Fyll eksisterende palle" (true): the
  // pallet edit form, or null when nothing was made.
  TPalleEdit* MakePallet(bool Existing);
  // Fills and stores one pallet line; its record number, 0 when it was not
  // stored.
  std::int32_t FillPalletLine(std::int32_t PalleFp, std::int32_t Count,
                              std::int32_t FraktBrevItemFp, bool FirstLine);
  void OnPalletSaved(TPalleEdit* Form, const TSiloPallet& Made);
  void OnPalletCancelled(TPalleEdit* Form, const TSiloPallet& Made);
  // The IFCO labels of printer group 1 or 2.
  void PrintLabels(int Group, bool Preview);
  void BtnSetupLabelsClick();
  void BtnRemovePrinterClick(int Group);

  void FormShow() override;
  void FormClose(TCloseAction& Action) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildControls();
  QWidget* BuildPrinterGroup(int Group);
  void ShowTexts();
  void SetToDo(const std::string& Text);
  void SwitchToStore();
  void FillPriceGroups(const std::string& Chosen);
  void ReportMovementRefused(std::int32_t PalleNr, const std::string& Answer);

  bool batchEdited_ = false;
  bool settingBatch_ = false;
  bool firstShown_ = false;
};

// Registers "TSiloLagPalle" in the screen registry and its form for the
// layout check.
void RegisterSiloPalletScreens();
