#pragma once
// TPalleEdit: the edit form of one pallet, its head (number, dates,
// position, track, trip, temperatures, pallet type, days usable, net weight,
// note) and its content lines, one row per line plus an empty row at the
// end. Every change of a row is written to its "PalleItem" line at once;
// the pallet record is written when the form is saved. The form prints the
// pallet's product and transport labels.
//
// It is the pallet table's edit form and the pallet screen of the pallet
// builders, which preset it through the properties below before showing it.
//
// TLevKasseClass counts packages per delivery and item, when the pallet was
// loaded and when it is saved, so that the deliveries whose packages on
// pallets changed can be reported to the server.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pallets/edit/PalleEditSettings.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class QScrollArea;
class QTimer;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyMemo;
struct TLeveringRecord;
struct TVareRecord;

// Packages per delivery and item when the pallet was loaded and when saved.
class TLevKasseClass {
 public:
  struct TRow {
    std::int32_t LevFp = 0;
    std::int32_t VareFp = 0;
    std::int32_t Loaded = 0;
    std::int32_t Saved = 0;
  };
  // A delivery not above 0 is ignored.
  void AddLoaded(std::int32_t LevFp, std::int32_t VareFp, std::int32_t Packages);
  void AddSaved(std::int32_t LevFp, std::int32_t VareFp, std::int32_t Packages);
  // Removes every row of the delivery; the sum of their loaded packages.
  std::int32_t TakeDeliveryPackages(std::int32_t LevFp);
  void ResetCursor() { cursor_ = 0; }
  // The next row whose loaded and saved packages differ; false at the end.
  bool NextChangedDelivery(std::int32_t& LevFp);
  const std::vector<TRow>& Rows() const { return rows_; }
  void Clear() { rows_.clear(), cursor_ = 0; }

 private:
  TRow& RowOf(std::int32_t LevFp, std::int32_t VareFp);
  std::vector<TRow> rows_;
  std::size_t cursor_ = 0;
};


// One content row of the form.
struct TPalleEditRow {
  TMyEdit* EVare = nullptr;
  TMyEdit* EAntall = nullptr;
  TMyEdit* EEnhet = nullptr;
  TMyEdit* ELevNr = nullptr;
  TMyEdit* EUnderGruppe = nullptr;
  TMyEdit* EMedlem = nullptr;
  TMyEdit* EFraktBrevNr = nullptr;
  TMyEdit* ERetur = nullptr;
  TMyDate* DDato = nullptr;
  std::int32_t MedlemNr = 0;
  std::int32_t MedlemFp = 0;
  std::string MedlemNavn{};  // the grower's name, written with the line
  std::int32_t LevFp = 0;
  std::int32_t LevNr = 0;
  std::int32_t LineFp = 0;   // 0: not written yet
  std::int32_t Antall = 0;   // as last written
  std::int32_t VareFp = 0;
  double KgPrEnhet = 0;
  std::uint8_t LinjeMerke = 0;
  double Kg = 0;
};

// The head of the pallet form, in three columns.

// Column 1: the pallet's number, when it was made and sent, its position
// (when set, and the earlier ones), its track, trip and transport invoice.
class TPalleWhereabouts : public TRecordPanel<TPalleRecord> {
 public:
  explicit TPalleWhereabouts(TRecordBuilder<TPalleRecord>& F);

  TMyEdit* EPalleNr;
  TMyEdit* ELaget;      // "Laget": date and time
  TMyEdit* ESendt;      // "Sendt"
  TMyEdit* EPos;        // "Posisjon"
  TMyEdit* EPosDato;
  TMyEdit* ESpor;
  TMyEdit* ETurNr;
  TMyEdit* ETranspFaktRef;
  TMyMemo* MPosHistorikk;
};

// Column 2: the temperatures with the times they were measured, the pallet
// type, the days usable, the net weight and the boxes (summed from the
// lines).
class TPalleTemperatures : public TRecordPanel<TPalleRecord> {
 public:
  explicit TPalleTemperatures(TRecordBuilder<TPalleRecord>& F);

  TMyEdit* ETransport;
  TMyEdit* ETempInn;
  TMyEdit* ETempInnTid;
  TMyEdit* ETempUt;
  TMyEdit* ETempUtTid;
  TMyEdit* ETempKontroll;
  TMyEdit* ETempKontrollTid;
  QComboBox* CPalleType;
  TMyEdit* EDagerHoldbar;
  TMyEdit* EKgNetto;
  TMyEdit* EKasser;
};

// Column 3: the switches, the note and the packing house.
class TPalleSwitches : public TRecordPanel<TPalleRecord> {
 public:
  explicit TPalleSwitches(TRecordBuilder<TPalleRecord>& F);

  TMyCheck* CDeaktiver;
  TMyCheck* CHalvfabrikat;
  TMyCheck* CVeies;
  QPlainTextEdit* MMerknad;
  TMyLabel* LPakkeri;
};

class TPalleEdit : public TBuiltEdit<TPalleRecord> {
  Q_OBJECT
 public:
  // Tag of the pallet number (read-only).
  static constexpr int PalleNrTag = 1016;
  // Pixels between rows.
  static constexpr int RowHeight = 24;
  // Days after which changed packages no longer change the item's stock.
  static constexpr double StockDays = 30;

  TPalleEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo, const void* Record,
             const std::string& Caption);
  ~TPalleEdit() override;

  // ---- head ----
  TPalleWhereabouts Whereabouts;
  TPalleTemperatures Temperatures;
  TPalleSwitches Switches;
  // The panels' controls by their names.
  TMyEdit*& EPalleNr = Whereabouts.EPalleNr;
  TMyEdit*& ELaget = Whereabouts.ELaget;
  TMyEdit*& ESendt = Whereabouts.ESendt;
  TMyEdit*& EPos = Whereabouts.EPos;
  TMyEdit*& EPosDato = Whereabouts.EPosDato;
  TMyMemo*& MPosHistorikk = Whereabouts.MPosHistorikk;
  TMyEdit*& ESpor = Whereabouts.ESpor;
  TMyEdit*& ETurNr = Whereabouts.ETurNr;
  TMyEdit*& ETranspFaktRef = Whereabouts.ETranspFaktRef;
  TMyEdit*& ETransport = Temperatures.ETransport;
  TMyEdit*& ETempInn = Temperatures.ETempInn;
  TMyEdit*& ETempInnTid = Temperatures.ETempInnTid;
  TMyEdit*& ETempUt = Temperatures.ETempUt;
  TMyEdit*& ETempUtTid = Temperatures.ETempUtTid;
  TMyEdit*& ETempKontroll = Temperatures.ETempKontroll;
  TMyEdit*& ETempKontrollTid = Temperatures.ETempKontrollTid;
  QComboBox*& CPalleType = Temperatures.CPalleType;
  TMyEdit*& EDagerHoldbar = Temperatures.EDagerHoldbar;
  TMyEdit*& EKgNetto = Temperatures.EKgNetto;
  TMyEdit*& EKasser = Temperatures.EKasser;
  TMyCheck*& CDeaktiver = Switches.CDeaktiver;
  TMyCheck*& CHalvfabrikat = Switches.CHalvfabrikat;
  TMyCheck*& CVeies = Switches.CVeies;
  QPlainTextEdit*& MMerknad = Switches.MMerknad;
  TMyLabel*& LPakkeri = Switches.LPakkeri;
  TMyLabel* LRetur;
  // ---- rows and buttons ----
  QScrollArea* RowBox;
  std::vector<TPalleEditRow> Rows;
  TMyBitBtn* BtnProduktEtikett;       // preview (tag 1)
  TMyBitBtn* BtnProduktEtikettPrint;  // printer (tag 2)
  TMyBitBtn* BtnTransportEtikett;     // preview (tag 1), hidden unless shown
  TMyBitBtn* BtnTransportEtikettPrint;
  TMyBitBtn* BtnEtikettOppsett;       // hidden
  TMyBitBtn* BtnLeggTil;              // "Legg til"
  TMyBitBtn* BtnOverstyr;             // "Overstyr levering"
  QTimer* TempTimer;                  // 300 ms

  // ---- presets of the callers ----
  bool UpdateWaybillsOnSave = true;
  std::string SalgsOrgKode;
  std::string ProductLabelExtraText;
  std::string TranspSenderName, TranspSenderAddress, TranspSenderPostNo, TranspSenderPlace;
  std::string TranspBuyerRef;
  std::string TranspReceiverName, TranspReceiverAddress, TranspReceiverPostNo, TranspReceiverPlace;
  std::string TranspViaName, TranspViaAddress, TranspViaPostNo, TranspViaPlace;
  double TranspWaybillDate = 0;
  std::int32_t TranspWaybillNo = 0;
  TPalleLockInfo LockInfo{};
  bool LockInfoGiven = false;
  void ShowTransportLabelButtons(bool Visible);
  // Where labels go (preview or printer by the button; tests send them to
  // a PDF file).
  std::string LabelPdfFile;

  // ---- state ----
  std::int32_t CurrentRow = -1;
  bool LabelPrinted = false;
  TLevKasseClass LevKasse;
  bool LimitedAccess() const { return limited_; }
  // The check-weighing form opened for this pallet, if any.
  QPointer<QWidget> CheckWeighingForm;

  // ---- what the pallet builders call ----
  // A pallet a builder made for this form: the form holds a new record
  // and the pallet is new, so that its packages change no stock while the
  // form is open and go into stock when it is first saved, as for a pallet
  // made in this form. A record handed over with the new mark is taken as
  // such without the call.
  void MarkNewPallet();
  bool NewPallet() const { return newPallet_; }
  // A new pallet stored without the form's save (kept for its printed
  // label): its packages go into stock as the save would put them, once.
  void BookNewPalletIntoStock();
  bool FindLineRow(std::int32_t LineFp, std::int32_t& Row) const;
  void FocusLineCount(std::int32_t Row);
  std::int32_t GetLineCount() const { return static_cast<std::int32_t>(Rows.size()); }
  std::int32_t GetRowPackages(std::int32_t Row) const;
  bool GetLine(std::int32_t Row, TPalleEditRow& Out) const;

  // ---- row editing (what the cells do) ----
  // Adds an empty row below the last (copying its date).
  std::int32_t AddRow();
  // Item chosen for a row (an item record; null: no item).
  void SetRowItem(std::int32_t Row, const TVareRecord* Item);
  // The item cell's click: the item search.
  void ItemCellClick(std::int32_t Row);
  void PackagesChanged(std::int32_t Row);
  // The packages cell left: writes the line and changes the stock.
  void PackagesExit(std::int32_t Row, bool PrepareNext = true);
  // The delivery cell's click: the delivery chooser.
  void DeliveryCellClick(std::int32_t Row);
  // The delivery cell left after typing.
  void DeliveryExit(std::int32_t Row);
  void SetRowDelivery(std::int32_t Row, const TLeveringRecord& Delivery);
  void ClearRowDelivery(std::int32_t Row);
  void DateExit(std::int32_t Row);
  void ReturExit(std::int32_t Row);
  void PrepareNextRow(std::int32_t Row);
  // Writes the row's line (a new line when it has none); false on failure.
  // A row without packages has no line: nothing is written for it, and a
  // line it had is deleted.
  bool WriteRowLine(std::int32_t Row);

  // "Veies" ticked or unticked; "Kg netto" left.
  void VeiesClicked();
  void KgNettoExit();
  // "Overstyr levering" on CurrentRow.
  void OverstyrLevering();
  // The product / transport label (Direct: to the printer).
  void ProductLabel(bool Direct);
  void TransportLabel(bool Direct);
  // One tick of the thermometer timer.
  void TempTimerTick();
  // Sums of the rows into "Kg netto" and "Kasser".
  void UpdateTotals();

  // ---- TdBEdit ----
  void FormShow() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;

  TPalleRecord& Pallet() { return *static_cast<TPalleRecord*>(EditRecord()); }

 protected:
  // The item and delivery cells open their choosers when clicked.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // What the pallet's state switches: the net weight typed only when the
  // pallet is weighed, the returned packages and the dates of a sent one.
  void AfterFill(const TPalleRecord& Pallet) override;

 private:
  void ApplyLimitedAccess();
  void OpenCheckWeighing();
  void SetRowReadOnly(TPalleEditRow& Row, bool ReadOnly);
  bool FocusOnSaveOrCancel() const;
  double RowKg(const TPalleEditRow& Row) const;
  std::int32_t RowPackages(const TPalleEditRow& Row) const;
  // Stock changes follow only on a stored pallet in store made less than
  // 30 days ago.
  bool StockFollows() const;
  void ChangeStock(std::int32_t VareFp, std::int32_t Change);
  bool EnsurePalletStored();
  // The items and packages of the rows of a new pallet in store, which go
  // into stock when it is first saved (empty otherwise).
  std::vector<std::pair<std::int32_t, std::int32_t>> NewPalletStock() const;
  // Deletes the lines of rows without packages (left by earlier versions
  // of the form), unless they carry returns or a settlement mark.
  void DropEmptyLines();

  QWidget* rowPanel_ = nullptr;
  bool newPallet_ = false;
  bool stockBooked_ = false;  // the new pallet's packages are in stock
  std::int32_t appendedFp_ = 0;  // the pallet this form stored as new
  bool wasDeactivated_ = false;
  bool limited_ = false;
  bool loading_ = false;
  bool closing_ = false;  // set by the destructor
  bool kgEditable_ = false;
  int baseHeight_ = 0;
};

// The stock rule of pallets, whoever makes or changes them: the packages
// of a pallet in store (not sent) made less than 30 days ago are in its
// items' stock. A new pallet's packages go in when it is first saved; a
// later change of an existing pallet's packages changes the stock by the
// difference; pallets sent or older change nothing.
bool PalletStockFollows(const TPalleRecord& Pallet);
// Changes the item's stock by Change packages when the pallet's stock
// follows (a builder that writes or deletes a line of an existing pallet
// itself, as the form would).
void BookPalletStock(const TPalleRecord& Pallet, std::int32_t VareFp, std::int32_t Change);
// Deletes a line a builder wrote onto an existing pallet (as its form holds
// it) and takes the line's packages out of stock again as BookPalletStock
// and the form put them in; false when the line was not deleted.
bool DeletePalletLineAndStock(std::int32_t LineFp, const TPalleRecord& Pallet);

// The row of the form that holds a widget (-1: none), for the cells' event
// handling.
std::int32_t PalleEditRowOf(const TPalleEdit& Form, const QObject* Cell);

// A pallet form cancelled after its pallet label was printed asks whether
// the label is used and the pallet stored. Yes stores the pallet as the form
// holds it, taking its lock again when the form gave it up on closing; the
// form's record then holds the stored pallet without its new and locked
// marks, so that it has nothing more to undo.
enum class TPrintedLabelAnswer {
  Undo,       // no label printed, or "No": the caller takes the pallet back
  Stored,     // "Yes", and the pallet is stored
  NotStored,  // "Yes", but the server refused the pallet
};
TPrintedLabelAnswer AskKeepPalletOfPrintedLabel(TPalleEdit* Form);
