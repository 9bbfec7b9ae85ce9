#pragma once
// The edit forms of purchasing:
//
//   TPOEdit       one purchase order (or price enquiry) with its lines
//   TPOEdit2      the order form the order table makes (its line buttons
//                 carry the item wording)
//   TPOItemEdit   one order line
//   TPONummerNext the dialog that overrides the PO number by hand
//
// The order stays locked while its form is open. Taking a number or adding
// lines stores a new order first, so that the lines can point to it.

#include <cstdint>
#include <string>
#include <vector>

#include "records/products/PORecord.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class TView;
class TStrFpList;
class TdBPO;
struct TFKRecord;

// "PO Nummer": the original number, the override box and the typed number.
class TPONummerNext : public TMyLanForm {
  Q_OBJECT
 public:
  TPONummerNext(QWidget* Owner, const std::string& Original, bool Overridden);
  TMyEdit* ENrOrg;     // read-only
  TMyCheck* COverride;
  TMyEdit* ENrNew;     // editable while the box is checked
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnClose;
};

class TPOEdit : public TBuiltEdit<TPORecord> {
  Q_OBJECT
 public:
  TPOEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
          const void* Record, const std::string& Caption);

  // The order group.
  TMyEdit* ETittel;
  TMyEdit* EPONr;
  TFKLookup* FKPONr;
  TMyBitBtn* BtnPONrModify;
  QPlainTextEdit* MDeliverTo;
  QPlainTextEdit* MInvoiceTo;
  TMyEdit* EDeliverTime;
  TMyEdit* EMsg;
  // The supplier group.
  TDBLookup* dbLevLookup;
  TMyEdit* ELevRef;
  TMyLabel* LTlf;
  TMyBitBtn* BtnLev;
  // Dates.
  TMyDate* DLaget;
  TMyDate* DKlar;
  TMyDate* DSendt;
  TMyDate* DMottatt;
  // Cost.
  TFKLookup* FKValuta;
  QComboBox* ComboProsjekt;
  TMyLabel* LSum;
  // Our reference.
  TMyEdit* EOurRef;
  TMyEdit* EOurTlf;
  TMyEdit* EOurEmail;
  // The text pages.
  QTabWidget* Pages;
  QWidget* PageText;
  QWidget* PageComment;
  TMyEdit* ETextSize;
  TMyEdit* ETxtColor;
  QPlainTextEdit* MInfo;
  QPlainTextEdit* MComment;
  // The lines.
  TView* View1;
  TMyCheck* cHidePrices;
  TMyBitBtn* BtnRemove;
  TMyBitBtn* BtnEmpty;
  TMyBitBtn* BtnGet;
  TMyBitBtn* BtnShow;
  TMyBitBtn* BtnSuggest;

  // The order table (a TdBPO).
  TdBPO* PO() const;
  // Lines may not be changed: the order was locked when it was sent, or
  // the user may not create orders.
  bool LinesLocked() const { return linesLocked_; }

  // Takes a number of the series for the order shown: series, prefix,
  // suffix and digits copied, a sequence number taken, the number formatted
  // and the series' addresses, organisation number and invoice e-mail taken
  // in. A series that does not exist changes nothing (false).
  bool AssignNumber(TPORecord& Order, const std::string& SeriesCode);
  // The series lookup changed.
  void SeriesChanged();
  // The number button: the dialog TPONummerNext.
  void NumberButtonClick();
  // Applies the number dialog's answer (OK) as the button does.
  void ApplyNumberDialog(bool Override, const std::string& TypedNumber);
  // One line per readable item, filled from the item in the order's
  // currency, stored and added to the grid; the title and the supplier
  // from the items as the order has none.
  void AddItemLines(const std::vector<std::int32_t>& Items);
  // Deletes the marked lines and numbers the rest 1, 2, ...
  void RemoveMarkedLines();
  void RenumberLines();
  // "Tom vare": a new empty line in its edit form.
  void EmptyLineClick();
  // "Hent vare": the item picker; the marked items become lines.
  void GetItemsClick();
  // "Foreslå vare": the supplier's suggested items not yet on a line.
  void SuggestClick();
  // "Vis": the selected line's stock item in its edit form.
  void ShowItemClick();
  // "Vis leverandør".
  void ShowSupplierClick();
  // A supplier chosen: its number, address and phone into the order.
  void SupplierChosen(std::int32_t Fp);
  // The lines requested again (filter "RV|" + currency) and the sum.
  void RefreshLines();
  // The sum of the grid's amount column into the order and LSum.
  void UpdateSum();
  // The line LineNr opened in its edit form.
  void OpenLine(std::int32_t Fp);

  void AfterFormCreate() override;
  void RecordLoaded(void* Record) override;
  bool CanSave() override;
  void ShowForm() override;
  // The colour dialog of the information text (a click on its colour).
  void ChooseTextColor();

 protected:
  void AfterFill(const TPORecord& Record) override;
  void AfterRead(TPORecord& Record) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildHead();
  void BuildTexts();
  void BuildLines();
  bool linesLocked_ = false;
  bool supplierFromItems_ = false;
  std::int32_t firstSupplier_ = 0, secondSupplier_ = 0;
  std::string shownSeries_;
  bool projectsLoaded_ = false;
  // The form's record with the controls' values, changed by Change, shown
  // again.
  template <class TChange>
  void ChangeRecord(TChange Change);
  void UpdateLineButtons();
  // The amount column (5) of the grid and its currency title (6).
  void SetCurrencyTitle(const std::string& Code);
};

// The form the order table makes: the line buttons speak of items.
class TPOEdit2 : public TPOEdit {
  Q_OBJECT
 public:
  TPOEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
           const void* Record, const std::string& Caption);
};

class TPOItemEdit : public TBuiltEdit<TPOItemRecord> {
  Q_OBJECT
 public:
  TPOItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);
  TMyEdit* EBestillt;
  TMyEdit* EEnhet;
  TMyEdit* EPris;
  TFKLookup* FKValuta;
  TMyEdit* EPartNo;
  TMyEdit* EName;
  TMyBitBtn* BtnRegister;  // "Registrer som lagervare"
  TMyBitBtn* BtnShowPart;  // "Vis del"
  QPlainTextEdit* MInfo;

  // The order's currency, handed over by the order form (blank when it is
  // no currency code); the supplier of the order for a new item.
  void SetOrderContext(const std::string& Currency, std::int32_t SupplierFp,
                       const std::string& SupplierName);
  const std::string& DefaultCurrency() const { return defaultCurrency_; }
  bool PriceChanged() const { return priceChanged_; }

  // The currency lookup changed: the price converted.
  void CurrencyChanged();
  // "Registrer som lagervare" and "Vis del".
  void RegisterAsItemClick();
  void ShowPartClick();
  // The item saved or shown: the line takes its number, name and price.
  void TakeItem(std::int32_t ItemFp);

  void RecordLoaded(void* Record) override;
  void ShowForm() override;
  void MarkChangedFields(void* Record) override;

 protected:
  void AfterFill(const TPOItemRecord& Record) override;
  void AfterRead(TPOItemRecord& Record) override;

 private:
  std::string defaultCurrency_;
  std::string rememberedCurrency_;
  std::int32_t supplierFp_ = 0;
  std::string supplierName_;
  double priceOnEnter_ = 0;
  bool priceChanged_ = false;
};

// The order made from marked items of the item overview: a new order in
// its edit form 100 pixels right of and below Owner, titled "Deler" and
// the time, one line per item. The form (shown); null when none was made.
TPOEdit* CreateOrderFromItems(QWidget* Owner, const std::vector<std::int32_t>& Items);
