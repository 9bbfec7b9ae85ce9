#pragma once
// The edit forms of a stored EDI message (TEDIEdit) and of one of its lines
// (TEDIItemEdit). Both mostly show what the import stored: a message form
// lets the support user correct the three party names and the seller
// identifier, and every user take a party's name and member number from the
// member register by its GLN; a line form lets the support user correct the
// order and waybill the line belongs to. Other users only look.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "ui/forms/RecordEdit.h"

class TMyEdit;
class TMyBitBtn;

// Whether the current user is the installation's support user (the user
// code the installation names for support work). Set by the main window;
// until then nobody is.
THookSlot<bool()>& EdiSupportUser();

// The GLN a line shows for its buyer: the stored GLN, or, when that is 0
// and the buyer name holds only digits, '.' and ',', the name read as a
// number (a comma taken as the decimal point, the fraction dropped); 0 when
// it is no number.
std::int64_t EdiLineBuyerGln(const TEDIItemRecord& Line);

class TEDIEdit : public TBuiltEdit<TEDIRecord> {
 public:
  // The tags of the three update buttons (ordered-by, buyer, deliver-to).
  static constexpr int TagOrderedBy = 1;
  static constexpr int TagBuyer = 2;
  static constexpr int TagDeliverTo = 4;
  // Where "Vis kode" writes the message text (below the working folder).
  static constexpr const char* CodeFile = "TMP\\EDI.txt";

  TEDIEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
           const void* Record, const std::string& Caption);

  TMyEdit* EGLN1;
  TMyEdit* EGLN2;
  TMyEdit* EGLN3;
  TMyEdit* EGLN4;
  TMyEdit* EGLN5;
  TMyEdit* EGLN6;
  TMyEdit* EName1;
  TMyEdit* EName2;
  TMyEdit* EName3;
  TMyEdit* Ename4;
  TMyEdit* ESellerID;
  TMyBitBtn* BtnUpdate1;
  TMyBitBtn* BtnUpdate2;
  TMyBitBtn* BtnUpdate4;
  TMyBitBtn* BtnShowCode;

  void AfterFormCreate() override;
  void UpdateEditState() override;
  // "Vis kode": the message text into CodeFile, opened on the desktop.
  // False when it could not be written (the user is told).
  bool ShowCode();
  // "Oppdater" of the row with this tag: the member whose GLN the row's
  // GLN field holds gives the row its name and member number (the
  // deliver-to row its address instead of a number).
  void UpdateFromMember(int Tag);
  // Decides which update buttons the record allows, before it is shown.
  void RecordLoaded(void* Record) override;

 private:
  TMyBitBtn* UpdateButton(int Tag) const;
  TMyEdit* GlnField(int Tag) const;
  // Which update buttons the loaded record allows (by tag 1, 2, 4).
  bool updateAllowed_[5] = {};
};

class TEDIItemEdit : public TBuiltEdit<TEDIItemRecord> {
 public:
  TEDIItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TMyEdit* EGLN1;
  TMyEdit* EGLN2;
  TMyEdit* EGLN3;
  TMyEdit* EName1;
  TMyEdit* EName2;
  TMyEdit* Ename3;
  TMyEdit* EBestillingfp;
  TMyEdit* EFraktbrevfp;
  // They stand beside the parties as in the message form but do nothing
  // here, so they are never enabled.
  TMyBitBtn* BtnUpdate1;
  TMyBitBtn* BtnUpdate2;
  TMyBitBtn* BtnUpdate4;

  void AfterFormCreate() override;
  void UpdateEditState() override;
};

// Makes the two forms the edit forms of the tables "EDI" and "EDIItem".
void RegisterEdiEditScreens();
