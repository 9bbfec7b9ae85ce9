#pragma once
// "Direkte salg til kunde": a sale over the counter to a member. It starts
// by asking for the member, lists that member's direct-sale lines of today,
// adds lines, deletes lines with their stock booked back, prints a delivery
// note and makes one invoice for the lines.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QTimer;
class TMyBitBtn;
struct TFakturaRecord;
struct TScreenArgs;

class TDirekteSalgOversikt : public TdBForm {
  Q_OBJECT
 public:
  TDirekteSalgOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyBitBtn* BtnFindVare = nullptr;  // "Finn vare"
  TMyBitBtn* BtnAnnaVare = nullptr;  // "Anna vare"
  TMyBitBtn* BtnSlett = nullptr;     // "Slett"
  TMyBitBtn* MyBitBtn1 = nullptr;    // "Utlev.Seddel"
  TMyBitBtn* BtnInvoice = nullptr;   // "Lag faktura"
  // Started by the constructor; fires once and opens the member search.
  QTimer* TimerShowMedlemSearch = nullptr;

  std::int32_t MemberFp() const { return memberFp_; }
  // The invoice made here; 0 until made or after a cancelled new invoice.
  std::int32_t InvoiceFp() const { return invoiceFp_; }

  // The member search; Cancel closes the overview.
  void TimerShowMedlemSearchTimer();
  // The member (read from the server) becomes the sale's customer: the
  // list of today's lines, the presets and the captions. False when it
  // cannot be read.
  bool SetMember(std::int32_t MedlemFp);
  void BtnFindVareClick();
  void BtnAnnaVareClick();
  // Deletes the marked lines after a question: each line's stock booked
  // back, the order deleted, the line removed.
  void BtnSlettClick();
  // The delivery note: the print dialog for the listed lines.
  void BtnUtlevSeddelClick();
  // Links every listed line to the overview's invoice (made the first time)
  // and opens the invoice in its edit form.
  void BtnInvoiceClick();

  std::string FilterText() override;
  void DoAdd() override;
  void DoDelete() override;

 private:
  // Sets or clears the invoice of every listed line.
  void LinkLines(const TFakturaRecord* Invoice);
  std::int32_t memberFp_ = 0;
  std::int32_t invoiceFp_ = 0;
};
