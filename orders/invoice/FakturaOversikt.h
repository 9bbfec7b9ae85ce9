#pragma once
// TFakturaOversikt: the working list of invoices and credit notes for a
// period, optionally for one customer and one packing house. From it the
// user opens an invoice's orders, makes its PDF, mails and prints invoices
// with their giro, marks them sent or received, locks them, makes credit
// notes and invoices credited lines again, runs the tools (invoice date,
// due date, KID, sums, EDI send status) and transfers invoices to
// accounting.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QMenu;
class TMyCheck;
class TMyDate;
struct TFakturaRecord;
struct TScreenArgs;

// What a credit note's edit form carries for the overview while it is
// open: the credited invoice, its overview line, the orders that may be
// invoiced again and, for each copied line, the order it was copied from.
struct TKreditNotaContext {
  std::int32_t CreditNoteFp = 0;
  std::int32_t CreditedNr = 0;
  std::int32_t CreditedFp = 0;
  std::int32_t CreditedLine = -1;
  // Record numbers of the credited invoice's ordinary orders, "," between.
  std::string Candidates;
  // Copy's record number -> the order it was copied from.
  std::map<std::int32_t, std::int32_t> CopyOf;
};

// One order offered for invoicing again.
struct TReinvoiceItem {
  std::int32_t OrderFp = 0;
  std::string Text;
  bool Checked = true;
};

// The dialogs the overview asks through (replaceable, so that the invoice
// forms' own dialogs or a test can answer them).
//  - the orders of a credit note to invoice again: false on cancel;
//  - sent and received days: SetSent/SetReceived with their days; false on
//    cancel;
//  - the sums update: UpdateVat; false on cancel.
THookSlot<bool(QWidget* Owner, const std::string& Caption, std::vector<TReinvoiceItem>& Items)>&
FakturaChooseReinvoice();
THookSlot<bool(QWidget* Owner, std::int32_t Count, bool& SetSent, std::int32_t& SentDay,
               bool& SetReceived, std::int32_t& ReceivedDay)>&
FakturaAskSentReceived();
THookSlot<bool(QWidget* Owner, std::int32_t Count, bool& UpdateVat)>& FakturaAskUpdateSums();
// The filing of a newly locked invoice's PDF (the invoice table's by
// default).
THookSlot<bool(QWidget* Owner, const TFakturaRecord& Record)>& FakturaArchivePdf();
// Opening a new credit note's edit form; null when it could not be made.
// The events run the overview's saved and cancelled steps.
THookSlot<QWidget*(QWidget* Owner, const TFakturaRecord& Record,
                   std::function<void(const TFakturaRecord&)> Saved,
                   std::function<void(const TFakturaRecord&)> Cancelled)>&
FakturaOpenCreditNote();

class TFakturaOversikt : public TdBForm {
  Q_OBJECT
 public:
  // ToDay, FromDay the period (0 or below: the defaults), MemberFp the
  // customer (0: all), OversiktNr the view number of the list.
  TFakturaOversikt(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr, std::int32_t ToDay,
                   std::int32_t FromDay, std::int32_t MemberFp);
  TFakturaOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* EMedlem;
  TMyBitBtn* BtnUpdate;
  TMyCheck* CPrintSorted;
  TMyLabel* LSum;
  TMyLabel* LPakkeri;
  QComboBox* ComboPakkeri;

  TMyBitBtn* BtnVisBestilling;
  TMyBitBtn* BtnEmail;
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnExport;
  TMyBitBtn* BtnSetDate;
  TMyBitBtn* BtnTransferAccounting;
  TMyBitBtn* BntKreditNota;
  TMyBitBtn* BtnLock;
  TMyBitBtn* BtnEDIOrdreSeddel;
  TMyBitBtn* BtnDiv;
  TMyBitBtn* BtnSendFiles;
  QMenu* DivMenu;

  std::int32_t MemberFp() const { return memberFp_; }
  std::int64_t PakkeriGln() const { return gln_; }
  std::string LockText() const { return lockText_; }
  std::string ListFilter() const;

  void RefreshList();
  void ViewListChanged();
  void EMedlemClick();
  // The customer filter (0: all) with its captions; reloads.
  void SetCustomer(std::int32_t MemberFp);
  void ComboPakkeriDropDown();
  void ComboPakkeriChange(int Index);

  void BtnVisBestillingClick();
  void BtnExportClick();
  void BtnEmailClick();
  void BtnPrintClick();
  void BtnSetDateClick();
  void BtnLockClick();
  void BntKreditNotaClick();
  void BtnEDIOrdreSeddelClick();
  void BtnTransferAccountingClick();
  void BtnSendFilesClick();
  void BtnDivClick();

  // The credit note of the selected invoice: written, its lines copied
  // negated; the edit form opened. Returns the credit note's context
  // (CreditNoteFp 0 when none was made).
  TKreditNotaContext MakeCreditNote();
  // After the credit note was saved / after a new one was cancelled.
  void ChooseReinvoiceLines(const TKreditNotaContext& Context, const TFakturaRecord& CreditNote);
  void DeleteCreditNoteLines(const TKreditNotaContext& Context, const TFakturaRecord& CreditNote);

  // The tools. Tag 1 invoice date, 2 due date.
  void SetDateClick(int Tag);
  void UpdateKid();
  void UpdateSums();
  void ClearEdiSent();

  // Several invoices mailed without dialog through the SMTP server of the
  // system settings, each with its PDF; the number sent. Problems gathers
  // what went wrong (in the current language).
  int MailSelectedSmtp(const std::vector<std::int32_t>& Fps, std::string& Problems);

  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;
  std::string FilterText() override { return ListFilter(); }

 private:
  void BuildControls();
  std::string Caption() const;
  // "member number name" of the customer filter; empty for none.
  std::string CustomerCaptionText() const;
  void SetCaptionsFor(const std::string& Customer);
  // Reads with lock, lets Change alter it (false: left unchanged and
  // unlocked), saves with the overview's view and replaces its line. False
  // when it could not be read or saved.
  bool ChangeInvoice(std::int32_t Line, std::int32_t Fp,
                     const std::function<bool(TFakturaRecord&)>& Change, bool CheckLock = true);
  std::vector<std::pair<std::int32_t, std::int32_t>> SelectedLines() const;
  std::int16_t viewNo_;
  std::int32_t memberFp_ = 0;
  std::int64_t gln_ = 0;
  bool pakkeriFilled_ = false;
  bool building_ = true;
  std::string lockText_;
  std::string screenCaption_;
};

// The screens of the invoice overview and the sum views, and the overview
// maker of the invoice table.
void RegisterFakturaOversiktScreens();
// The forms for the layout check.
void RegisterFakturaOversiktFormsForLayout();
