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

#include "records/orders/FakturaRecord.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class QPlainTextEdit;
class TMyDate;
class TMyDateTime;
class TMyGroup;
class TView;
class TdBFaktura;
struct TBestillingRecord;

// The head: the customer (or the one-off customer of a cash invoice), the
// payment deadline, number, date, references, payment kind and the invoice
// address.
class TFakturaHeadPanel : public TRecordPanel<TFakturaRecord> {
 public:
  explicit TFakturaHeadPanel(TRecordBuilder<TFakturaRecord>& F);

  TMyGroup* GMedlem;
  TMyEdit* EMedlem;
  TMyEdit* ENr;
  TMyGroup* GCashInvoice;
  TMyLabel* LKontantKunde;
  TMyEdit* EBetalingsfrist;
  TMyEdit* EFakturaNr;
  TMyDate* DDatoFakturert;
  TMyEdit* EClientRef;
  TMyEdit* EOurRef;
  QComboBox* CBetaling;
  TMyLabel* LKID;
  TMyEdit* EFakNavn;
  QPlainTextEdit* MFakAdr;
};

// The note, the course of the invoice (sent, paid, transferred) and the
// sums the server gives.
class TFakturaCoursePanel : public TRecordPanel<TFakturaRecord> {
 public:
  explicit TFakturaCoursePanel(TRecordBuilder<TFakturaRecord>& F);

  QPlainTextEdit* MAnmerk;
  TMyDate* DSendt;
  TMyBitBtn* BtnDate1;
  TMyDate* DMottatt;
  TMyBitBtn* BtnDate2;
  TMyDateTime* DTransferred;
  TMyLabel* LRekSysAv;
  TMyLabel* Lfn;
  TMyEdit* EGrunnlag;
  TMyEdit* EMVA;
  TMyEdit* ESum;
};

// The invoice's lines and what is done with them.
class TFakturaLinesPanel : public TRecordPanel<TFakturaRecord> {
 public:
  explicit TFakturaLinesPanel(TRecordBuilder<TFakturaRecord>& F);

  TView* View1;
  TMyBitBtn* BtnAdd;
  TMyBitBtn* BtnRemove;
  TMyBitBtn* BtnRefakturer;
  TMyBitBtn* BntPrint1;
  TMyBitBtn* BtnEmail;
};

class TFakturaEdit : public TBuiltEdit<TFakturaRecord> {
  Q_OBJECT
 public:
  // The head set: made read-only as a whole once the invoice is on its way.
  static constexpr int TagHead = 1019;
  // The order list of an invoice's lines (the printout's lines).
  static constexpr std::int16_t LineList = 1017;

  TFakturaEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TFakturaHeadPanel Head;
  TFakturaCoursePanel Course;
  TFakturaLinesPanel Lines;
  // The panels' controls by their names.
  TMyGroup*& GMedlem = Head.GMedlem;
  TMyEdit*& EMedlem = Head.EMedlem;
  TMyEdit*& ENr = Head.ENr;
  TMyEdit*& EBetalingsfrist = Head.EBetalingsfrist;
  TMyGroup*& GCashInvoice = Head.GCashInvoice;
  TMyLabel*& LKontantKunde = Head.LKontantKunde;
  TMyEdit*& EFakturaNr = Head.EFakturaNr;
  TMyDate*& DDatoFakturert = Head.DDatoFakturert;
  TMyEdit*& EClientRef = Head.EClientRef;
  TMyEdit*& EOurRef = Head.EOurRef;
  QPlainTextEdit*& MAnmerk = Course.MAnmerk;
  QComboBox*& CBetaling = Head.CBetaling;
  TMyLabel*& LKID = Head.LKID;
  TMyEdit*& EGrunnlag = Course.EGrunnlag;
  TMyEdit*& EMVA = Course.EMVA;
  TMyEdit*& ESum = Course.ESum;
  TView*& View1 = Lines.View1;
  TMyDateTime*& DTransferred = Course.DTransferred;
  TMyLabel*& LRekSysAv = Course.LRekSysAv;
  TMyDate*& DSendt = Course.DSendt;
  TMyBitBtn*& BtnDate1 = Course.BtnDate1;
  TMyDate*& DMottatt = Course.DMottatt;
  TMyBitBtn*& BtnDate2 = Course.BtnDate2;
  TMyLabel*& Lfn = Course.Lfn;
  TMyEdit*& EFakNavn = Head.EFakNavn;
  QPlainTextEdit*& MFakAdr = Head.MFakAdr;
  TMyBitBtn*& BtnEmail = Lines.BtnEmail;
  TMyBitBtn*& BntPrint1 = Lines.BntPrint1;
  TMyBitBtn*& BtnRemove = Lines.BtnRemove;
  TMyBitBtn*& BtnAdd = Lines.BtnAdd;
  TMyBitBtn*& BtnRefakturer = Lines.BtnRefakturer;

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
  // The next free number for a new invoice and no KID where KIDs are not
  // used go into the record itself; then the rows show it.
  void RecordToForm(const void* Record) override;

 protected:
  // The customer, the sums and the KID, which the rows do not show.
  void AfterFill(const TFakturaRecord& Record) override;
  // The sums as the server summed them and the KID as shown.
  void AfterRead(TFakturaRecord& Record) override;

 private:
  void ShowSums();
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
