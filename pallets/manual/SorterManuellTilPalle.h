#pragma once
// TSorterManuellTilPalle: the manual sorting station. One grower's delivery
// is graded by hand onto eight pallet positions; each position packs one
// item in one price group, optionally for a customer order. Every pallet
// completed at a position is made (or an existing one filled) with its
// pallet lines, checked and saved in the pallet edit form, counted at the
// position and booked as crates into the delivery's running sorting
// record, on the sorting line of the position's price group. At the end of
// the delivery the finish dialog (TSorterManuellTilPalleFerdig) adds the
// crates left on the unfinished pallets and has the sorting checked and
// saved; those rest crates go onto each position's next pallet as a line of
// the delivery they came from.
//
// The form keeps the positions' printers, transport-label overrides and,
// per kind of delivery, items, price groups and label layouts in settings
// files below "CONFIG\" and "SORTCONFIG\".

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QGroupBox;
class QTimer;
class TDBLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TPalleEdit;
class TdBEdit;

// One pallet position: what it packs, its order link and transport-label
// override, its rest crates, and its controls.
struct TManualSortingPosition {
  TVareRecord Vare{};                     // record number 0: no item
  TVareRecord ForrigeVare{};              // the item the rest crates belong to
  TPrisGruppeRecord PrisGruppeSortering{};
  TPrisGruppeRecord PrisGruppeLapp{};
  std::int32_t RestKasser = 0;
  std::int32_t KjoperFp = 0, LeveresTilFp = 0;
  std::string KjoperAdresse, LeveresTilAdresse;
  std::string KjoperPostNr, LeveresTilPostNr;
  std::string KjoperSted, LeveresTilSted;
  std::int32_t BestillingFp = 0;
  std::int32_t FraktBrevFp = 0;
  std::int32_t FraktBrevNr = 0;
  std::int32_t FraktBrevItemFp = 0;
  double FraktBrevDato = 0;

  TMyGroup* Box = nullptr;                // "Palleposisjon n", tag n
  QComboBox* ComboPrisGrSorter = nullptr;
  QComboBox* ComboPrisGrLabel = nullptr;
  TMyEdit* EVare = nullptr;
  TMyLabel* LEnhet = nullptr;
  TMyLabel* LKasserPrPalle = nullptr;
  TMyEdit* EKg = nullptr;
  TMyEdit* EAnt = nullptr;
  TMyEdit* EToDo = nullptr;
  TMyEdit* EFraktBrev = nullptr;
  TMyEdit* EOrdreNr = nullptr;
  TMyEdit* EBuyerName = nullptr;
  TMyEdit* EDeliverToName = nullptr;
  TMyBitBtn* BtnRemoveBuyer = nullptr;
  TMyBitBtn* BtnRemoveDeliverTo = nullptr;
  TMyBitBtn* BtnFinishPallet = nullptr;   // "Ny palle"
  TMyBitBtn* BtnFillPallet = nullptr;     // "Fyll eksisterende palle"
  TMyEdit* EAntLapper = nullptr;          // "Antall IFCO lapper"
  TMyDate* DDate = nullptr;
  TDBLookup* DBLookupEtikett = nullptr;
  QComboBox* PrinterCombo = nullptr;
  TMyBitBtn* BtnRemovePrinter = nullptr;
  TMyBitBtn* BtnPrint = nullptr;          // "&Skriv"
  TMyBitBtn* BtnPreview = nullptr;        // "Forhåndsvis"
};

// What a pallet made at a position leaves for the pallet edit form's hooks.
struct TManualSortingPallet {
  int Position = 0;
  bool Existing = false;
  std::int32_t PalleFp = 0;
  std::int32_t RestLineFp = 0;
  std::int32_t NewLineFp = 0;
  std::int32_t LineIndex = -1;
};

// The IFCO labels of a position: the label layout's record number, the
// printer's index in the printer list, preview or print, the count, the
// delivery, its number as batch text, the date and the price-group text.
// Set by the labels module's registration; unset, the station says that
// label printing is not available.
using TManualSortingLabelPrinter =
    THookSlot<bool(QWidget* Owner, std::int32_t LayoutFp, std::int32_t PrinterIndex, bool Preview,
                   std::int32_t Copies, const TLeveringRecord& Delivery, const std::string& LotText,
                   double Date, const std::string& PriceGroupText)>;
TManualSortingLabelPrinter& ManualSortingPrintIfcoLabels();

class TSorterManuellTilPalle : public TMyOverlappedForm {
  Q_OBJECT
 public:
  static constexpr int Positions = 8;
  // The width of the form at its first showing.
  static constexpr int FirstWidth = 1150;
  // Milliseconds between refreshes of the crates still to pack per order;
  // tests make it short.
  static int& RefreshIntervalMs();

  explicit TSorterManuellTilPalle(QWidget* Owner);
  ~TSorterManuellTilPalle() override;

  // ---- station state ----
  TLeveringRecord AktivLevering{};
  TLeveringRecord ForrigeLevering{};
  TMedlemRecord AktivtMedlem{};
  TSorteringRecord AktivSortering{};
  TSorteringRecord SorteringMal{};
  double StartTid = 0;
  std::string SokSalgsOrg, SokHovedgruppe, SokUndergruppe;
  bool FyllEksisterende = false;
  std::array<TManualSortingPosition, Positions + 1> Pos{};  // 1-8 used

  // ---- form-level controls ----
  TMyLabel* LMedlem;
  TMyBitBtn* BtnFinnInnlevering;   // "Leveringsnummer"
  TMyBitBtn* BtnSelectLevering;    // "Velg fra beholdning"
  TMyBitBtn* BtnNyLevering;        // "Ny levering"
  TMyBitBtn* BtnSaveSortering;     // "Vis Sortering"
  TMyBitBtn* BtnShowSorting;       // "Vis sorteringer"
  TMyBitBtn* BtnShowPallets;       // "Vis paller"
  TMyBitBtn* BtnFerdig;            // "SORTERING FERDIG"
  TMyLabel* LWiderNote;
  QTimer* TimerCheckKasserToDo;

  // ---- settings ----
  void LoadPrinterSettings();
  void SavePrinterSettings();
  void LoadTransportLabelSettings();
  void SaveTransportLabelSettings();
  void LoadPositionSettings();
  void SavePositionSettings();

  // ---- delivery and sorting ----
  bool CanChangeDelivery();
  void LoadDelivery(const TLeveringRecord& Delivery);
  void StartSorting();
  void BtnSelectLeveringClick();
  void BtnFinnInnleveringClick();
  void BtnNyLeveringClick();
  // Deletes the held sorting when it has 1 kg or less sorted (a delivery
  // change and the close); true when none is held any more.
  bool DropEmptySorting();

  // ---- positions ----
  void SetPositionItem(int N, const TVareRecord& Item);
  void SetPositionOrder(std::int32_t OrderFp, int N);
  void EVareClick(int N);
  void ComboPrisGrSorterChange(int N);
  void ComboPrisGrLabelChange(int N);
  // Entering a price-group combo; false (after the message) without a
  // delivery.
  bool ComboPrisGrEnter(int N);
  void EFraktBrevNrClick(int N);
  void BtnEditBuyerClick(int N);
  void BtnEditDeliverToClick(int N);
  void BtnRemoveBuyerClick(int N);
  void BtnRemoveDeliverToClick(int N);
  void PrintIfcoLabels(int N, bool Preview);
  void PrinterComboSelect(int N);
  void BtnRemovePrinterClick(int N);

  // ---- showing records ----
  void BtnSaveSorteringClick();
  void BtnShowSortingClick();
  void BtnShowPalletsClick();
  void TimerCheckKasserToDoTimer();

  // ---- pallets and finish ----
  void BtnFinishPalletClick(int N);
  void BtnFillPalletClick(int N);
  void MakePallet(int N);
  // True when a pallet of PalletKg fits what the delivery has left, or the
  // packer agrees to pack more than that.
  bool DeliveryKgAgreed(double PalletKg);
  void OnPalletSaved(TPalleEdit* Form);
  void OnPalletCancelled(TPalleEdit* Form);
  int FindSortingLine(int N);
  int FindSortingLineIn(TSorteringRecord& Sortering, int N, bool Report);
  void AddCratesToSorting(int N, std::int32_t Count);
  void LockDeliveryChoice();
  void BtnFerdigClick();
  void ResetAfterFinish();

  // The pallet edit form of the pallet made last (null when closed).
  QPointer<TPalleEdit> PalletForm;
  // The sorting's edit form opened by "Vis Sortering" (null when closed).
  QPointer<TdBEdit> SortingForm;

  void FormShow() override;
  void FormClose(TCloseAction& Action) override;

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildPosition(int N, QWidget* Parent, int Left);
  void ShowPriceGroup(QComboBox* Combo, const TPrisGruppeRecord& Group);
  void ClearPositionItem(int N);
  void ReadMemberAddress(std::int32_t MedlemFp, std::string& Name, std::string& Street,
                         std::string& PostNo, std::string& Place, std::int32_t& Fp);
  bool HoldsSorting() const;
  void FillPalletLine(void* Line, std::int32_t PalleFp, std::int32_t Count, const TVareRecord& Item,
                      const TLeveringRecord& Delivery, int N) const;
  std::string ClickText() const;

  TManualSortingPallet pallet_{};
  bool firstShown_ = false;
  bool closing_ = false;
};
