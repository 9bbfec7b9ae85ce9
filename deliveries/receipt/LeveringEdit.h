#pragma once
// TLeveringEdit: the goods-receipt edit form of one delivery.
//
// At the reception it turns an announced delivery into a received one: the
// delivery-note number, the fruit (main group, variety, classification,
// unit), the crates, the weighing, the store places, quality, tests and the
// fields the fruit came from; from here the delivery goes on to grading, a
// silo or pallets. A grower who logs in announces fruit in the same form
// and sees his deliveries, most fields read-only.
//
// The form's own parts live in LeveringEdit.cpp (layout, opening, loading
// and storing the record, the fruit, field, quality, home-packed and
// rejection rules) and LeveringEditSave.cpp (the save checks, the rest
// delivery, leaving unsaved). The store distribution lives in
// LeveringEditStore.cpp, the weighing and routing in LeveringEditRouting.cpp.
//
// User-interface thread only.

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codes/records/FKRecord.h"
#include "deliveries/records/LeveringRecord.h"
#include "ui/forms/UdBEdit.h"

class QTabWidget;
class QWidget;
class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyMemo;
class TMyRadio;
class TMyTabSheet;
class TMyTime;
class TVektFormBase;
class TEntityViewForm;

// Group tags of the form's controls.
namespace LeveringEditTags {
inline constexpr int Office = 1014;     // fields only the office edits
inline constexpr int Announce = 1015;   // fields a member fills when announcing
inline constexpr int Reception = 1016;  // weighing and routing buttons, rejection, sorting figures
inline constexpr int Internal = 1018;   // the internal note
inline constexpr int TestButtons = 1022;
inline constexpr int PalletButtons = 1023;
}  // namespace LeveringEditTags

class TLeveringEdit : public TdBEdit {
  Q_OBJECT
 public:
  TLeveringEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                const void* Record, const std::string& Caption);
  ~TLeveringEdit() override;

  // ---- controls above the tabs -----------------------------------------------

  TMyLabel* LMedlem = nullptr;  // member number and name, bold
  TMyGroup* GroupFolgebrev = nullptr;
  TMyEdit* ENr = nullptr;
  TMyDate* EDato = nullptr;
  TMyTime* ETid = nullptr;

  TMyGroup* GroupFrukt = nullptr;  // "Frukt type og mengde"
  TFKLookup* FKSalgOrg = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TFKLookup* FKUnderGruppe = nullptr;
  TMyLabel* LKlassifisering = nullptr;
  TFKLookup* FKKlassifisering = nullptr;
  TMyEdit* EAntall = nullptr;
  TFKLookup* FKEnhet = nullptr;
  TMyLabel* LStk = nullptr;  // "(n stk)" for a unit settled per piece
  TMyEdit* EKgEstimert = nullptr;
  TMyLabel* LKgVegd = nullptr;
  TMyEdit* EKgVegd = nullptr;
  TMyLabel* LKgVegdKg = nullptr;
  TMyLabel* LAntKassarVegd = nullptr;
  TMyEdit* EAntKassarVegd = nullptr;
  TMyLabel* LSnittPrKasse = nullptr;
  TMyEdit* ESnittPrKasse = nullptr;
  TMyLabel* LKgExtrapolert = nullptr;
  TMyEdit* EKgExtrapolert = nullptr;

  TMyGroup* GroupDiverse = nullptr;
  TMyCheck* CProdLev = nullptr;
  TMyCheck* CHeimePakka = nullptr;
  TMyCheck* CEcological = nullptr;
  TMyCheck* CHistorisk = nullptr;

  QTabWidget* PageControl = nullptr;
  TMyTabSheet* TabSheetKvalitet = nullptr;
  TMyTabSheet* TabSheetKontroll = nullptr;
  TMyTabSheet* TabSheetLager = nullptr;
  TMyTabSheet* TabSheetIFCO = nullptr;
  TMyTabSheet* TabSheetRekl = nullptr;
  TMyTabSheet* TabSheetHeimePK = nullptr;
  TMyTabSheet* TabSheetAdm = nullptr;

  // ---- "Kvalitet" ---------------------------------------------------------------

  TMyGroup* GroupKvalitet = nullptr;  // "Kvalitetsvurdering"
  TMyRadio* RGood = nullptr;
  TMyRadio* RMedium = nullptr;
  TMyRadio* RWeak = nullptr;
  TMyEdit* EPrisjustering = nullptr;
  TMyCheck* CHausteNr = nullptr;
  TMyGroup* GroupFelt = nullptr;  // "Hentet fra felt"
  std::array<TDBLookup*, 5> DBLookupFelt{};
  std::array<TMyEdit*, 5> EFeltKasser{};
  TMyDate* DFelt = nullptr;
  TMyDate* DHentefrist = nullptr;
  TMyMemo* MAnmerk = nullptr;
  TMyLabel* LIntern = nullptr;
  TMyMemo* MemoIntern = nullptr;

  // ---- "Kontroll" ---------------------------------------------------------------

  TMyLabel* LStikkprove = nullptr;  // "Stikkprøve" column heading
  TMyEdit* ETrykkfast1 = nullptr;
  TMyEdit* EStivelse1 = nullptr;
  TMyEdit* ERefraktometer1 = nullptr;
  TMyEdit* EStreif1 = nullptr;
  TMyEdit* ETrykkfast2 = nullptr;
  TMyEdit* EStivelse2 = nullptr;
  TMyEdit* ERefraktometer2 = nullptr;
  TMyEdit* EStreif2 = nullptr;
  TMyEdit* EDaMeter = nullptr;
  TMyGroup* GroupTest = nullptr;
  std::array<TMyLabel*, 6> LTest{};
  std::array<TMyEdit*, 6> ETest{};
  TMyEdit* ETestAnt = nullptr;
  TMyEdit* ETestRes = nullptr;
  TMyDate* DTestDato = nullptr;
  TMyEdit* LTestAv = nullptr;
  TMyGroup* GroupKontrollveging = nullptr;  // never shown
  std::array<TMyEdit*, 10> EKontroll{};

  // ---- "Lager" (the store distribution) ----------------------------------------

  std::array<TFKLookup*, 5> FKRom{};
  std::array<TMyEdit*, 5> EPos{};
  std::array<TMyEdit*, 5> EAnt{};
  std::array<TMyEdit*, 5> EKg{};
  std::array<TMyDate*, 5> DDatoUt{};
  std::array<TMyBitBtn*, 5> BtnDateOut{};
  std::array<TMyEdit*, 5> EAnm{};
  TMyEdit* EKasserRest = nullptr;
  TMyEdit* EKgRest = nullptr;
  TMyEdit* EKasseSum = nullptr;
  TMyEdit* EKgSum = nullptr;
  TMyDateTime* DDatoInn = nullptr;
  TMyBitBtn* BtnDatoInn = nullptr;
  TMyDate* DDatoUt0 = nullptr;  // "Ut av lager": the out-of-store date
  TMyBitBtn* BtnDatoUt = nullptr;

  // ---- "IFCO" -------------------------------------------------------------------

  std::array<TFKLookup*, 4> FKKasser{};
  std::array<TMyEdit*, 4> EKasser{};

  // ---- "Rekl." ------------------------------------------------------------------

  TMyEdit* ERekRef = nullptr;
  TMyEdit* ERekKg = nullptr;
  TMyMemo* MRekNote = nullptr;
  TMyGroup* GroupVraket = nullptr;
  TMyCheck* CVraket = nullptr;
  TMyDate* DVraket = nullptr;
  TMyEdit* EVraketGrunn = nullptr;
  TMyEdit* EVraketAv = nullptr;

  // ---- "HeimePK" ----------------------------------------------------------------

  TMyEdit* EPrisGruppe1 = nullptr;
  TMyEdit* EPr1 = nullptr;
  TMyEdit* EPrisGruppe2 = nullptr;
  TMyEdit* EPr2 = nullptr;
  TMyEdit* EVare = nullptr;
  TMyEdit* EVareAnt = nullptr;
  TMyDate* DLotNr = nullptr;
  TMyEdit* ELotNr = nullptr;

  // ---- "Adm" --------------------------------------------------------------------

  TMyDate* DAvrekna = nullptr;
  TMyEdit* EAvrekNr = nullptr;
  TMyLabel* LAvrekFp = nullptr;
  TMyEdit* EAvrekFp = nullptr;
  TMyEdit* EBilNr = nullptr;
  TMyEdit* EKrAvrekna = nullptr;
  TMyEdit* EKrTrekk = nullptr;
  TMyEdit* ESortProsent = nullptr;
  TMyEdit* ESortProsentAlt1 = nullptr;
  TMyEdit* ESortProsentAlt2 = nullptr;
  TMyEdit* ESortProsentOverride = nullptr;
  TMyEdit* EKgSorted = nullptr;
  TMyEdit* EKgKonsum = nullptr;
  TMyEdit* EKgUtkast = nullptr;
  TMyEdit* EKgPalle = nullptr;

  // ---- bottom buttons (beside "&Lagre" and "&Avbryt") -------------------------

  TMyBitBtn* BtnVeie = nullptr;
  TMyBitBtn* BtnTilSortering = nullptr;
  TMyBitBtn* BtnVisVeginger = nullptr;
  TMyBitBtn* BtnTilSilo = nullptr;
  TMyBitBtn* BtnSendSMS = nullptr;
  TMyBitBtn* BtnSorteringer = nullptr;
  TMyBitBtn* BtnTester = nullptr;
  TMyBitBtn* BtnIFCOLapp = nullptr;
  TMyBitBtn* BtnLagPaller = nullptr;

  // ---- form state -----------------------------------------------------------

  // The system settings the form follows, read when it opens.
  struct TSettings {
    bool Classification = false;       // classification of deliveries is used
    bool SeveralAnnouncements = false; // a member may announce a variety several times
    bool FieldRequired = false;        // every delivery names a field
    bool SortToSiloOrStock = false;    // grading goes into silos or the item stock
    std::int32_t PadSize = 0;          // sheets of a delivery-note pad
  };
  const TSettings& Settings() const { return settings_; }

  // The record the form edits (its own buffer).
  TLeveringRecord& Rec();
  // Values kept when the record was loaded, to see changes on save.
  struct TLoaded {
    double Crates = 0;
    double KgEstimated = 0;
    double KgWeighed = 0;
    double CratesWeighed = 0;
    std::int32_t Number = 0;
    std::int32_t Day = 0;
  };
  const TLoaded& Loaded() const { return loaded_; }
  // The main group's code record (category F1), loaded by LoadMainGroup.
  const TFKRecord& MainGroup() const { return mainGroup_; }
  bool MainGroupLoaded() const { return mainGroupLoaded_; }
  // Opened from the delivery overview in its register-into-store mode.
  bool RegisterIntoStore = false;
  // The packaging entries were filled from the unit's default packaging.
  bool PackagingFollowsUnit = false;
  // A member opened a delivery that has been received.
  bool ReceivedView() const { return receivedView_; }
  // The login is a member (grower) login.
  bool MemberLogin() const;
  // A staff or sub-packer login.
  bool StaffLogin() const;
  // The delivery is new (not loaded from the server as an existing one).
  bool IsNewDelivery() const { return newDelivery_; }

  // ---- overridden TdBEdit operations --------------------------------------

  void FormShow() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  bool CanClose() override;
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void EditDone(int Cancelled) override;
  void FormToRecord(void* Record) override;
  // The lock timer: while weighing runs the edit clock is kept fresh first.
  void IsRecLockedTimerTimer();

  // Clicks into the price-group and item edits open their choosers.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // ---- handlers of the form's controls ---------------------------------------

  void EAntallChange();
  void FKHovedGruppeFKChanged();
  void FKUnderGruppeFKChanged();
  void FKEnhetFKChanged();
  void ENrExit();
  void EDatoChange();
  void EDatoExit();
  void DFeltChange();
  void DBLookupFeltLookupInit(int Entry, std::int32_t& TableNo, std::string& Text,
                              std::int32_t& Fp);
  void DBLookupFeltLookupFillList(int Entry);
  void DBLookupFeltLookupChange(int Entry, const std::string& Text, std::int32_t Fp);
  // Entries 2-5 (index 1-4): the crates of entry 1 follow.
  void EFeltKasserChange(int Entry);
  void Streif1Update();
  void Streif2Update();
  void ETestChange();
  void FKKasserChange(int Entry);
  void CHeimePakkaClick();
  void TabSheetHeimePKShow();
  void EPrisGruppe1lClick();
  void EPrisGruppe2Click();
  void EPr1Change();
  void EPr2Change();
  void EVarelClick();
  void EVareAntChange();
  void CVraketClick();
  void EKgEstimertChange();
  void EKgVegdChange();
  void FormDestroy();

  // ---- the form's own operations ---------------------------------------------

  bool LoadMainGroup();
  void SetFieldDateFromServer();
  void CheckOpenAnnouncements();
  void UpdateEstimate();
  void UpdateAverages();
  void ApplyUnitDefaults();
  void ClearPriceGroups();
  // The count of packaging entry Entry (0-3) from the crates.
  std::int32_t CountPackaging(int Entry);
  bool CheckNumberUnique();
  // The earliest picking date after a variety or field change.
  void UpdateHentefrist();
  // The organic tick from the chosen fields.
  void UpdateOrganicFromFields();
  // Asks for a new pad's first number when a pad is used up; false when the
  // user cancelled (the form then closes).
  bool AskNewPad();
  // The unit's code record (FI under the main group); false when not found.
  bool ReadUnit(TFKRecord& Unit);
  // Reads the five field lookups' record numbers.
  std::array<std::int32_t, 5> FieldFps() const;

  // The crates, estimated kg, weighed kg and crates weighed shown.
  double Crates() const;
  double KgEstimated() const;
  double KgWeighed() const;
  double CratesWeighed() const;
  bool IsBulk() const;
  bool HomePacked() const;

  // ---- store distribution (LeveringEditStore.cpp) ----
  // Owned by the store distribution: the rows of the "Lager" tab kept in
  // line with the delivery's crates and kg.

  // Row: 1-6 the row the user changed, 0 the delivery's crates typed, -1
  // recompute from the figures.
  void DistributeToStore(int ChangedRow);
  void SetStoreEditable();
  void SetBulkStore(double Kg);
  void FillStoreDatesOut();
  // The crate edit of row 1-6 changed.
  void EKasserChange(int Row);
  // The kg edit of row 1 (or the at-producer row, 6) of a bulk delivery.
  void EKg1Change(int Row);
  void DDatoInnChange();
  void BtnDateOutClick(int Row);
  void DDatoUtPartChange(int Row);
  void BtnDatoUtClick();
  void DDatoUtChange();
  void BtnDatoInnClick();
  void EPosChange(int Row);
  void FKRomFKChanged(int Row);
  // The store part of RecordToForm and FormToRecord.
  void StoreToForm(const TLeveringRecord& Record);
  void StoreFromForm(TLeveringRecord& Record);
  // Off while a distribution runs, so the rows it writes start no other.
  bool StoreDistributionAllowed = true;
  // On while the form itself stamps the received date.
  bool SuspendReceivedDateChange = false;
  // The mean kg per crate and the total kg of the last distribution.
  double StoreMeanKg = 0;
  double StoreTotalKg = 0;
  // The rows' controls were looked for by name (once, at the first load).
  bool StoreRowsChecked = false;

  // ---- end of store distribution ----

  // ---- weighing and routing (LeveringEditRouting.cpp) ----
  // Owned by the weighing and routing: the bottom buttons, the scale form's
  // callbacks and what was written into a grading queue or a silo.

  void BtnVeieClick();
  void BtnTilSorteringClick();
  void BtnVisVegingerClick();
  void BtnTilSiloClick();
  void BtnSendSMSClick();
  void BtnSorteringerClick();
  void BtnTesterClick();
  void BtnIFCOLappClick();
  void BtnLagPallerClick();
  void CrateWeighed(std::int32_t Number, double Kg);
  void CrateRemoved(std::int32_t Number, bool Last);
  void WeighingDone(std::int32_t Count, std::int32_t Mode, double TotalKg);
  void PalletsMade();
  // Opens the barcode weighing form for the delivery and hands it the
  // scanned crate (the rest of the crate label's code).
  void OpenBarcodeWeighing(const std::string& CodeTail);
  // Removes what "Til sortering" and "Til silo" wrote (the queue entry and
  // the silo movement); true when done.
  bool UndoRouting();
  // Enables or disables the buttons whose screens are not registered yet.
  void UpdateRoutingButtons();
  bool SentToGrading = false;
  bool SentToSilo = false;
  bool WeighingRunning = false;
  QPointer<TVektFormBase> ScaleForm;
  // The grading machine the delivery was queued on and the silo movement
  // written, for UndoRouting.
  std::string QueuedMachine;
  std::int32_t SiloMovementFp = 0;
  // When the scale form was opened (kept with the weighed crates).
  double ScaleOpenedAt = 0;
  // The make-pallets screen opened by "Lag paller"; its closing calls
  // PalletsMade.
  QPointer<QWidget> PalletForm;
  // A delivery of DeliveryDate may go onto pallets on day Today: at most
  // 700 days old.
  static bool PalletAgeAllowed(double DeliveryDate, std::int32_t Today);
  // The SMS proposed to the grower: date, delivery-note number, variety,
  // crates and unit.
  std::string SmsProposal() const;

  // ---- end of weighing and routing ----

 private:
  void LoadSettings();
  // The opening steps that need no record (captions, hints, read-only
  // fields, the classification row).
  void OpeningRules();
  // Every control of the form with the tag.
  std::vector<QWidget*> Tagged(int Tag) const;
  // Whether Control is inside the fruit group.
  bool InFruitGroup(const QWidget* Control) const;
  // The focus to Control, its tab page shown first.
  void FocusOn(QWidget* Control);
  // An error message, then the focus to Control; false.
  bool Refuse(const std::string& Message, QWidget* Control);
  // The save checks 1-13 in order; false at the first that fails.
  bool SaveChecks();
  // The rest delivery of a member (check 14); false when the save stops.
  bool OfferRestDelivery();
  void BuildControls();
  void ConnectHandlers();
  void ApplyLoginRules();
  void ApplyReceivedView();
  // The edit under typing: it has the focus and the form is visible.
  bool Typing(const QWidget* Control) const;

  TSettings settings_;
  TLoaded loaded_;
  TFKRecord mainGroup_{};
  bool mainGroupLoaded_ = false;
  bool receivedView_ = false;
  bool newDelivery_ = false;
  bool filling_ = false;
  bool padAsked_ = false;
  // The delivery-note number proposed for the member when the form opened.
  std::int32_t proposedNumber_ = 0;
  // Per-piece unit: pieces per unit and the piece name.
  bool perPiece_ = false;
  double piecesPerUnit_ = 0;
  // Packaging entries: counted per package and units per package.
  std::array<bool, 4> packagingIsPallet_{};
  std::array<std::int32_t, 4> unitsPerPackage_{};
  // Price-group and item edits typed into since loading.
  bool priceGroup1Typed_ = false;
  bool priceGroup2Typed_ = false;
  bool itemTyped_ = false;
  double kgPerItem_ = 0;
};
