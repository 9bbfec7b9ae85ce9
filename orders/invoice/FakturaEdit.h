#pragma once
// TFakturaEdit: the edit form of one invoice or credit note. It shows the
// head (customer, number, date, references, payment kind and KID, note,
// invoice address, the dates of its course), the server's sums and the
// invoice's lines (the order records pointing to it). From it the user edits
// a line, adds a line that belongs to the invoice alone, removes lines,
// releases lines to be invoiced again, prints the invoice with its giro and
// mails it. The line operations write orders and items at once, whether the
// form is saved or cancelled afterwards.
//
// A locked, sent or transferred invoice (not paid in cash) shows its head
// read-only; its lines open read-only.
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "orders/records/FakturaRecord.h"
#include "ui/forms/UdBEdit.h"

class QComboBox;
class QPlainTextEdit;
class TMyDate;
class TMyDateTime;
class TMyGroup;
class TView;
class TdBFaktura;
struct TBestillingRecord;

class TFakturaEdit : public TdBEdit {
  Q_OBJECT
 public:
  // The head set: made read-only as a whole once the invoice is on its way.
  static constexpr int TagHead = 1019;
  // The order list of an invoice's lines (the printout's lines).
  static constexpr std::int16_t LineList = 1017;

  TFakturaEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TMyGroup* GMedlem;
  TMyEdit* EMedlem;
  TMyEdit* ENr;
  TMyEdit* EBetalingsfrist;
  TMyGroup* GCashInvoice;
  TMyLabel* LKontantKunde;
  TMyEdit* EFakturaNr;
  TMyDate* DDatoFakturert;
  TMyEdit* EClientRef;
  TMyEdit* EOurRef;
  QPlainTextEdit* MAnmerk;
  QComboBox* CBetaling;
  TMyLabel* LKID;
  TMyEdit* EGrunnlag;
  TMyEdit* EMVA;
  TMyEdit* ESum;
  TView* View1;
  TMyDateTime* DTransferred;
  TMyLabel* LRekSysAv;
  TMyDate* DSendt;
  TMyBitBtn* BtnDate1;
  TMyDate* DMottatt;
  TMyBitBtn* BtnDate2;
  TMyLabel* Lfn;
  TMyEdit* EFakNavn;
  QPlainTextEdit* MFakAdr;
  TMyBitBtn* BtnEmail;
  TMyBitBtn* BntPrint1;
  TMyBitBtn* BtnRemove;
  TMyBitBtn* BtnAdd;
  TMyBitBtn* BtnRefakturer;

  TFakturaRecord& Invoice() { return *static_cast<TFakturaRecord*>(EditRecord()); }
  // The text handed to the preview of an invoice that may not be output yet.
  const std::string& LockText() const { return lockText_; }
  // Whether the lines may be changed now (sent, transferred, received boxes
  // empty and the invoice not locked); Why: the message when not (empty for
  // a locked invoice).
  bool LinesEditable(std::string& Why) const;

  // ---- operations ----
  void LoadLines();
  void UpdateSums();
  void UpdateKid();
  // The line dialogs and the list buttons (each one a user's click).
  void View1ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp);
  void BtnAddClick();
  void BtnRemoveClick();
  void BtnRefakturerClick();
  void BtnEmailClick();
  void BntPrint1Click();
  void BtnDate1Click();
  void BtnDate2Click();

  // ---- TdBEdit ----
  void FormShow() override;
  bool CanSave() override;
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void FormToRecord(void* Record) override;

 private:
  TdBFaktura* Faktura() const;
  void ApplyHeadState();
  void SetHeadEditable(bool Editable);
  // Shows an order's line anew after it was saved.
  void ReplaceLine(std::int32_t Fp, const std::string& Text);
  // The edit of an ordinary line / of an owned line, the order read with
  // its lock; true when the order was saved.
  bool EditOrdinaryLine(TBestillingRecord& Order, bool Editable);
  bool EditOwnedLine(TBestillingRecord& Order, bool Editable);

  std::string lockText_;
  // The sums as the server gave them (the boxes show them grouped).
  double net_ = 0;
  double vat_ = 0;
  double total_ = 0;
  bool headReadOnly_ = false;
  bool creditNote_ = false;
};
