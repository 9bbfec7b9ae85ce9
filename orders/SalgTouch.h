#pragma once
// TSalgTouch: the counter till for a touch screen. The seller picks items
// from a list filtered by item group (or scans an item's barcode), types the
// quantity on big digit buttons, builds a basket of sale lines, names the
// buyer (a member invoiced later, or the one-off cash customer), chooses the
// payment and saves: each line becomes a delivered order of its own (a
// direct sale or a cash sale) and its quantity is booked out of the item's
// stock. While the till is open it is the item table's barcode handler.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orders/KasseEditBestilling.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;
class TMyMemo;
class TMyRadio;
class TView;

class TSalgTouch : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // The largest quantity one add accepts; the warning names it.
  static constexpr double MaxQuantity = 9999;
  // The item list: view 1006 of the items, active and not deactivated ones.
  static constexpr std::uint32_t ItemRecMask = 524289;
  // The basket's columns.
  enum TCol { ColAntall, ColEnhet, ColVare, ColPris, ColRabatt, ColMva, ColGrunnlag, ColSum };
  // The basket grid's header.
  static const char* const BasketHeader;

  explicit TSalgTouch(QWidget* Owner = nullptr);
  ~TSalgTouch() override;

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* ESeek;
  TView* View1;  // the item list
  TMyEdit* EVare;
  TMyLabel* LUnit;
  TMyEdit* EAnt;
  TMyBitBtn* Btn[10];
  TMyBitBtn* BtnClr;
  TMyBitBtn* BtnOK;
  TView* View2;  // the basket
  TMyLabel* LInfo;
  TMyBitBtn* BtnDel;
  TMyBitBtn* BtnKunde;
  TMyBitBtn* BtnKontantKunde;
  TMyMemo* MBuyer;
  TMyEdit* ERef;
  TMyRadio* RFaktura;
  TMyRadio* RKontant;
  TMyRadio* RKort;
  TMyBitBtn* BtnSave;
  TMyBitBtn* BtnPrint;

  // The item list of the two group filters.
  void RefreshItems();
  // Adds Quantity of the item Fp to the basket (one line per item); false
  // when nothing was added.
  bool AddItem(std::int32_t Fp, double Quantity);
  // A scanned item: one unit unless a quantity is typed.
  void Scanned(std::int32_t Fp);

  // The stock a sold quantity takes: the nearest whole number, halves to
  // the even neighbour (2.5 -> 2, 3.5 -> 4).
  static std::int32_t StockUnits(double Quantity);
  // Quantity x price x (100 - discount) / 100, rounded to øre.
  static double LineBase(double Quantity, double Price, double Discount);

  // Where "Skriv kvittering" writes the receipt: blank shows it in the
  // print preview (the seller prints, saves or mails it from there); a
  // file name writes the PDF at once (a till printing to a file).
  std::string ReceiptPdf;
  // The receipt (or packing list for an invoiced member) of the basket;
  // false when no buyer is chosen or the document could not be made.
  bool PrintReceipt();
  // The basket's base amounts summed per VAT rate (rates within 0.001 of
  // each other are one), ascending by rate.
  std::vector<std::pair<double, double>> VatGroups() const;

  // The line dialog of the basket line of the item Fp; true when OK
  // changed the line.
  bool EditLine(std::int32_t Fp);
  // The item's unit data of a basket line (null when there is no line).
  const TVareObj* LineObject(std::int32_t Fp) const;

  const TMedlemRecord& Buyer() const { return buyer_; }
  bool ReceiptPrinted() const { return receiptPrinted_; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SeekChanged();
  void ItemClicked(std::int32_t LineNr);
  void ShowChosenLine(std::int32_t LineNr);
  void UpdateAddButton();
  void AddClick();
  void DeleteClick();
  void KundeClick();
  void KontantKundeClick();
  void FakturaClicked();
  bool SaveClick();
  void PrintClick();
  void BasketChanged();
  // A number typed in EAnt (false, with the message and the focus back,
  // when the text is no number).
  bool TypedQuantity(double& Quantity, bool Tell);
  std::int32_t OrderKind() const;
  std::int32_t PaymentKind() const;

  TMedlemRecord buyer_{};
  std::map<std::int32_t, TVareObj> lineObjects_;  // by the line's item
  bool receiptPrinted_ = false;
};
