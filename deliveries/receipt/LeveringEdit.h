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
// Its rows are panels bound to the delivery's fields (LeveringEditPanels.h:
// the delivery note and the fruit above the tabs, one panel per tab page).
// The form's own parts live in LeveringEdit.cpp (opening, what it shows
// beside the rows, the fruit, field, quality, home-packed and rejection
// rules) and LeveringEditSave.cpp (the save checks, the rest
// delivery, leaving unsaved). The store distribution lives in
// LeveringEditStore.cpp, the weighing and routing in LeveringEditRouting.cpp.
//
// User-interface thread only.

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/receipt/LeveringEditPanels.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/RecordEdit.h"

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
class TMyRadio;
class TMyTabSheet;
class TMyTime;
class TVektFormBase;
class TEntityViewForm;

class TLeveringEdit : public TBuiltEdit<TLeveringRecord> {
  Q_OBJECT
 public:
  TLeveringEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                const void* Record, const std::string& Caption);
  ~TLeveringEdit() override;

  // ---- the panels: above the tabs, then one per tab page ------------------

  TReceiptNotePanel Note;
  TReceiptFruitPanel Fruit;
  TReceiptQualityTab Quality;
  TReceiptControlTab Control;
  TReceiptStoreTab Store;
  TReceiptPackagingTab Packaging;
  TReceiptComplaintTab Complaint;
  TReceiptHomePackedTab HomePacking;
  TReceiptAdmTab Adm;

  // The panels' controls by their names.
  TMyLabel*& LMedlem = Note.LMedlem;
  TMyGroup*& GroupFolgebrev = Note.GroupFolgebrev;
  TMyEdit*& ENr = Note.ENr;
  TMyDate*& EDato = Note.EDato;
  TMyTime*& ETid = Note.ETid;
  TMyGroup*& GroupDiverse = Note.GroupDiverse;
  TMyCheck*& CProdLev = Note.CProdLev;
  TMyCheck*& CHeimePakka = Note.CHeimePakka;
  TMyCheck*& CEcological = Note.CEcological;
  TMyCheck*& CHistorisk = Note.CHistorisk;
  TMyGroup*& GroupFrukt = Fruit.GroupFrukt;
  TFKLookup*& FKSalgOrg = Fruit.FKSalgOrg;
  TFKLookup*& FKHovedGruppe = Fruit.FKHovedGruppe;
  TFKLookup*& FKUnderGruppe = Fruit.FKUnderGruppe;
  TMyLabel*& LKlassifisering = Fruit.LKlassifisering;
  TFKLookup*& FKKlassifisering = Fruit.FKKlassifisering;
  TMyEdit*& EAntall = Fruit.EAntall;
  TFKLookup*& FKEnhet = Fruit.FKEnhet;
  TMyLabel*& LStk = Fruit.LStk;
  TMyEdit*& EKgEstimert = Fruit.EKgEstimert;
  TMyLabel*& LKgVegd = Fruit.LKgVegd;
  TMyEdit*& EKgVegd = Fruit.EKgVegd;
  TMyLabel*& LKgVegdKg = Fruit.LKgVegdKg;
  TMyLabel*& LAntKassarVegd = Fruit.LAntKassarVegd;
  TMyEdit*& EAntKassarVegd = Fruit.EAntKassarVegd;
  TMyLabel*& LSnittPrKasse = Fruit.LSnittPrKasse;
  TMyEdit*& ESnittPrKasse = Fruit.ESnittPrKasse;
  TMyLabel*& LKgExtrapolert = Fruit.LKgExtrapolert;
  TMyEdit*& EKgExtrapolert = Fruit.EKgExtrapolert;
  TMyTabSheet*& TabSheetKvalitet = Quality.TabSheetKvalitet;
  TMyGroup*& GroupKvalitet = Quality.GroupKvalitet;
  TMyRadio*& RGood = Quality.RGood;
  TMyRadio*& RMedium = Quality.RMedium;
  TMyRadio*& RWeak = Quality.RWeak;
  TMyEdit*& EPrisjustering = Quality.EPrisjustering;
  QComboBox*& CHausteNr = Quality.CHausteNr;
  TMyDate*& DHentefrist = Quality.DHentefrist;
  TMyGroup*& GroupFelt = Quality.GroupFelt;
  std::array<TDBLookup*, 5>& DBLookupFelt = Quality.DBLookupFelt;
  std::array<TMyEdit*, 5>& EFeltKasser = Quality.EFeltKasser;
  TMyDate*& DFelt = Quality.DFelt;
  TNoteMemo*& MAnmerk = Quality.MAnmerk;
  TMyLabel*& LIntern = Quality.LIntern;
  TNoteMemo*& MemoIntern = Quality.MemoIntern;
  TMyTabSheet*& TabSheetKontroll = Control.TabSheetKontroll;
  TMyEdit*& ETrykkfast1 = Control.ETrykkfast1;
  TMyEdit*& EStivelse1 = Control.EStivelse1;
  TMyEdit*& ERefraktometer1 = Control.ERefraktometer1;
  TMyEdit*& EStreif1 = Control.EStreif1;
  TMyEdit*& EDaMeter = Control.EDaMeter;
  TMyEdit*& ETrykkfast2 = Control.ETrykkfast2;
  TMyEdit*& EStivelse2 = Control.EStivelse2;
  TMyEdit*& ERefraktometer2 = Control.ERefraktometer2;
  TMyEdit*& EStreif2 = Control.EStreif2;
  TMyGroup*& GroupTest = Control.GroupTest;
  std::array<TMyLabel*, 6>& LTest = Control.LTest;
  std::array<TMyEdit*, 6>& ETest = Control.ETest;
  TMyEdit*& ETestAnt = Control.ETestAnt;
  TMyEdit*& ETestRes = Control.ETestRes;
  TMyDate*& DTestDato = Control.DTestDato;
  TMyEdit*& LTestAv = Control.LTestAv;
  TMyGroup*& GroupKontrollveging = Control.GroupKontrollveging;
  std::array<TMyEdit*, 10>& EKontroll = Control.EKontroll;
  TMyTabSheet*& TabSheetLager = Store.TabSheetLager;
  std::array<TFKLookup*, 5>& FKRom = Store.FKRom;
  std::array<TMyEdit*, 5>& EPos = Store.EPos;
  std::array<TMyEdit*, 5>& EAnt = Store.EAnt;
  std::array<TMyEdit*, 5>& EKg = Store.EKg;
  std::array<TMyDate*, 5>& DDatoUt = Store.DDatoUt;
  std::array<TMyBitBtn*, 5>& BtnDateOut = Store.BtnDateOut;
  std::array<TMyEdit*, 5>& EAnm = Store.EAnm;
  TMyEdit*& EKasserRest = Store.EKasserRest;
  TMyEdit*& EKgRest = Store.EKgRest;
  TMyEdit*& EKasseSum = Store.EKasseSum;
  TMyEdit*& EKgSum = Store.EKgSum;
  TMyDateTime*& DDatoInn = Store.DDatoInn;
  TMyBitBtn*& BtnDatoInn = Store.BtnDatoInn;
  TMyDate*& DDatoUt0 = Store.DDatoUt0;
  TMyBitBtn*& BtnDatoUt = Store.BtnDatoUt;
  TMyTabSheet*& TabSheetIFCO = Packaging.TabSheetIFCO;
  std::array<TFKLookup*, 4>& FKKasser = Packaging.FKKasser;
  std::array<TMyEdit*, 4>& EKasser = Packaging.EKasser;
  TMyTabSheet*& TabSheetRekl = Complaint.TabSheetRekl;
  TMyEdit*& ERekRef = Complaint.ERekRef;
  TMyEdit*& ERekKg = Complaint.ERekKg;
  TNoteMemo*& MRekNote = Complaint.MRekNote;
  TMyGroup*& GroupVraket = Complaint.GroupVraket;
  TMyCheck*& CVraket = Complaint.CVraket;
  TMyDate*& DVraket = Complaint.DVraket;
  TMyEdit*& EVraketGrunn = Complaint.EVraketGrunn;
  TMyEdit*& EVraketAv = Complaint.EVraketAv;
  TMyTabSheet*& TabSheetHeimePK = HomePacking.TabSheetHeimePK;
  TMyEdit*& EPrisGruppe1 = HomePacking.EPrisGruppe1;
  TMyEdit*& EPr1 = HomePacking.EPr1;
  TMyEdit*& EPrisGruppe2 = HomePacking.EPrisGruppe2;
  TMyEdit*& EPr2 = HomePacking.EPr2;
  TMyEdit*& EVare = HomePacking.EVare;
  TMyEdit*& EVareAnt = HomePacking.EVareAnt;
  TMyDate*& DLotNr = HomePacking.DLotNr;
  TMyEdit*& ELotNr = HomePacking.ELotNr;
  TMyTabSheet*& TabSheetAdm = Adm.TabSheetAdm;
  TMyDate*& DAvrekna = Adm.DAvrekna;
  TMyEdit*& EAvrekNr = Adm.EAvrekNr;
  TMyLabel*& LAvrekFp = Adm.LAvrekFp;
  TMyEdit*& EAvrekFp = Adm.EAvrekFp;
  TMyEdit*& EBilNr = Adm.EBilNr;
  TMyEdit*& EKrAvrekna = Adm.EKrAvrekna;
  TMyEdit*& EKrTrekk = Adm.EKrTrekk;
  TMyEdit*& ESortProsent = Adm.ESortProsent;
  TMyEdit*& ESortProsentAlt1 = Adm.ESortProsentAlt1;
  TMyEdit*& ESortProsentAlt2 = Adm.ESortProsentAlt2;
  TMyEdit*& ESortProsentOverride = Adm.ESortProsentOverride;
  TMyEdit*& EKgSorted = Adm.EKgSorted;
  TMyEdit*& EKgKonsum = Adm.EKgKonsum;
  TMyEdit*& EKgUtkast = Adm.EKgUtkast;
  TMyEdit*& EKgPalle = Adm.EKgPalle;
  QTabWidget* PageControl = nullptr;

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
  // The proposed number and the unit's packaging, then the record shown
  // (the store rows without starting a distribution).
  void RecordToForm(const void* Record) override;
  void EditDone(int Cancelled) override;
  // The lock timer: while weighing runs the edit clock is kept fresh first.
  void IsRecLockedTimerTimer();

  // Clicks into the price-group and item edits open their choosers.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // ---- handlers of the form's controls ---------------------------------------

  void EAntallChange();
  // The crate count typed and left with a number: the store rows follow it.
  void EAntallCommitted();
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
  bool ReadUnit(const std::string& MainGroup, const std::string& UnitCode, TFKRecord& Unit);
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
  // Shows Record in the bound rows with the store distribution held (the
  // store rows it fills start none), then the store's sum row.
  void FillHoldingStore(const TLeveringRecord& Record);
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

 protected:
  // What the form shows beside the bound rows, then the login's rules.
  void AfterFill(const TLeveringRecord& Record) override;
  // The price groups, the item and the packaging kinds the form keeps.
  void AfterRead(TLeveringRecord& Record) override;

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
  // The weighing and routing buttons beside "Lagre" and "Avbryt".
  void PlaceButtons();
  // A record about to be shown: a proposed number for the member, the
  // unit's default packaging for a delivery not yet received.
  void PrepareRecord(TLeveringRecord& Record, bool IsEditRecord);
  // The chosen price groups and item, or what to click to choose them.
  void ShowPriceGroups(const TLeveringRecord& Record);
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
  bool cratesTyped_ = false;  // the crate count was typed since the rows last followed it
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
