// The edit forms of an EDI message and of an EDI line.

#include "orders/edi/EdiEdit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "orders/MyEDI.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/Felles1.h"

// Builds the edit forms of an EDI message and of an EDI line, and fills a party's name from the
// member register. Each constructor binds fields to record members and adds the rules on who may
// edit them. When a message is loaded, RecordLoaded marks the parties whose name is still just
// their GLN, and UpdateEditState turns those marks into enabled buttons. A click runs
// UpdateFromMember, which writes to the form and to the record being edited, then marks the record
// as changed. The support user hook is asked each time a rule is checked, and answers false until
// something sets it.
THookSlot<bool()>& EdiSupportUser() {
  static THookSlot<bool()> slot("EdiSupportUser", [] { return false; });
  return slot;
}

namespace {

// A GLN as its field shows it.
std::string EdiGlnText(std::int64_t Gln) { return std::to_string(Gln); }

// A field that shows a GLN of the record; what is typed into it is used by
// the update buttons and never stored.
template <class TRec>
TMyEdit* MakeGlnField(TRecordBuilder<TRec>& F, std::function<std::int64_t(const TRec&)> Get,
                  const char* Name) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->setMaxLength(20);
  e->setFixedWidth(F.CharWidth(14));
  // The first function fills the field from the record. The second runs on the way back and leaves
  // the record alone, reporting success, so a mistyped GLN can neither block a save nor reach the
  // record.
  F.Bind(
      e, [=](const TRec& r) { e->SetStr(EdiGlnText(Get(r))); }, [](TRec&) { return true; });
  return e;
}

// A name that the form shows and never stores itself.
template <class TRec, std::size_t N>
TMyEdit* EdiShownText(TRecordBuilder<TRec>& F, ShortStr<N> TRec::*Field, const char* Name) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->setMaxLength(static_cast<int>(N));
  e->setFixedWidth(F.CharWidth(40));
  F.Bind(
      e, [=](const TRec& r) { e->SetStr((r.*Field).get()); }, [](TRec&) { return true; });
  return e;
}

TMyBitBtn* MakeUpdateButton(QWidget* Parent, int Tag, const char* Name) {
  auto* b = Named(new TMyBitBtn("Oppdater", "Update", "Oppdater", Parent), Name);
  b->SetTag(Tag);
  // An auto-default button in a Qt dialog can be pressed by the Enter key, which would start a
  // member lookup while the user is typing in a field.
  b->setAutoDefault(false);
  return b;
}

// Only the support user may change the rows under this rule.
TRowRule EdiSupportUserOnly() {
  // The hook is called inside the rule and not when the rule is made, so a hook set after the form
  // was built still counts.
  return TRowRule{.EditWhen = [] { return EdiSupportUser()(); }};
}

}  // namespace

// The stored GLN wins. Otherwise the name "123,50" becomes "123.50", is cut to "123" and gives
// 123, while "1.234,5" has two separators and gives 0, as does ".5", which has no whole part.
std::int64_t EdiLineBuyerGln(const TEDIItemRecord& Line) {
  if (Line.GlnBuyer != 0) return Line.GlnBuyer;
  const std::string name = Line.BuyerName.get();
  if (name.empty()) return 0;
  // Signs and spaces are refused here as well, so the parse below sees digits alone.
  for (char c : name)
    if (!(c >= '0' && c <= '9') && c != '.' && c != ',') return 0;
  // The whole part before the decimal point (a comma counts as one too).
  std::string whole = name;
  std::replace(whole.begin(), whole.end(), ',', '.');
  if (std::count(whole.begin(), whole.end(), '.') > 1) return 0;
  whole = whole.substr(0, whole.find('.'));
  if (whole.empty()) return 0;
  // A digit string too long for 64 bits makes from_chars report an error, and the result is then 0
  // and not a cut-off number.
  std::int64_t gln = 0;
  const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), gln);
  if (error != std::errc() || end != whole.data() + whole.size()) return 0;
  return gln;
}

// ---------------------------------------------------------------------------
// TEDIEdit

TEDIEdit::TEDIEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption)
    : TBuiltEdit<TEDIRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("EDIEdit");
  using R = TEDIRecord;
  auto& f = Fields;
  // The member pointer is captured by value because the field's accessor is used long after this
  // constructor has returned.
  auto gln = [&](std::int64_t R::*Field, const char* Name) {
    return MakeGlnField<R>(f, [Field](const R& r) { return record_rows::FieldValue(Field).Get(r); },
                       Name);
  };
  EGLN1 = gln(&R::GlnOrderedBy, "EGLN1");
  EName1 = TextField(f, &R::OrderedByName, "EName1");
  BtnUpdate1 = MakeUpdateButton(f.Target(), TagOrderedBy, "BtnUpdate1");
  f.Row("¦Bestillt av¦Order by¦Bestillt av¦¦", {EGLN1, EName1, BtnUpdate1});
  EGLN2 = gln(&R::GlnBuyer, "EGLN2");
  EName2 = TextField(f, &R::BuyerName, "EName2");
  BtnUpdate2 = MakeUpdateButton(f.Target(), TagBuyer, "BtnUpdate2");
  f.Row("¦Kjøper¦Buyer¦Kjøpar¦¦", {EGLN2, EName2, BtnUpdate2});
  EGLN3 = gln(&R::GlnSupplier, "EGLN3");
  EName3 = TextField(f, &R::SellerName, "EName3");
  f.Row("¦Leverandør¦Supplier¦Leverandør¦¦", {EGLN3, EName3});
  EGLN4 = gln(&R::GlnDeliveryParty, "EGLN4");
  Ename4 = EdiShownText(f, &R::DeliveryPartyName, "Ename4");
  BtnUpdate4 = MakeUpdateButton(f.Target(), TagDeliverTo, "BtnUpdate4");
  f.Row("¦Lever til¦Deliver to¦Lever til¦¦", {EGLN4, Ename4, BtnUpdate4});
  EGLN5 = gln(&R::GlnUltimateConsignee, "EGLN5");
  f.Row("¦Sluttmottaker¦Ulitmate dest.¦Sluttmottakar¦¦", EGLN5);
  EGLN6 = gln(&R::GlnInvoicee, "EGLN6");
  f.Row("¦Faktura¦Invoice¦Faktura¦¦", EGLN6);
  ESellerID = TextRow(f, "SellerID", &R::SellerId, "ESellerID");
  for (QWidget* w : std::initializer_list<QWidget*>{EGLN1, EGLN2, EGLN3, EGLN4, EGLN5, EGLN6,
                                                    EName1, EName2, EName3, ESellerID})
    f.AddRule(w, EdiSupportUserOnly());
  // The deliver-to name is never stored from its field: only its update
  // button changes it.
  f.AddRule(Ename4, TRowRule{.ReadOnly = true});
  FinishLayout();

  // One handler serves the three buttons; the tag set in MakeUpdateButton tells it which party was
  // clicked.
  for (TMyBitBtn* b : {BtnUpdate1, BtnUpdate2, BtnUpdate4})
    connect(b, &QPushButton::clicked, this, [this, b] { UpdateFromMember(b->Tag()); });
}

void TEDIEdit::AfterFormCreate() {
  BtnShowCode = AddFormButton("BtnShowCode", "Vis kode", "Show code", "Vis kode",
                              [this] { ShowCode(); });
  AddPrintButton();
  AddPrevNextButtons();
}

void TEDIEdit::RecordLoaded(void* Record) {
  // A name the import left as its GLN's text (it found no member) may be
  // taken from the member register.
  TEDIRecord r;
  std::memcpy(static_cast<void*>(&r), Record, sizeof r);
  // With GLN 123 the name "123" allows the update and "Hansen" does not. The comparison is exact,
  // so an empty name does not match GLN 0, whose text is "0".
  updateAllowed_[TagOrderedBy] = EdiGlnText(r.GlnOrderedBy) == r.OrderedByName.get();
  updateAllowed_[TagBuyer] = EdiGlnText(r.GlnBuyer) == r.BuyerName.get();
  updateAllowed_[TagDeliverTo] = EdiGlnText(r.GlnDeliveryParty) == r.DeliveryPartyName.get();
}

void TEDIEdit::UpdateEditState() {
  TBuiltEdit::UpdateEditState();
  // A button needs both the mark from RecordLoaded and a writable form. The marks are indexed by
  // tag, so the tags must stay below the array's size of 5.
  for (int tag : {TagOrderedBy, TagBuyer, TagDeliverTo})
    UpdateButton(tag)->setEnabled(updateAllowed_[tag] && !ReadOnly());
}

// Any tag other than the first two gives the deliver-to button, so callers must pass one of the
// three known tags.
TMyBitBtn* TEDIEdit::UpdateButton(int Tag) const {
  return Tag == TagOrderedBy ? BtnUpdate1 : Tag == TagBuyer ? BtnUpdate2 : BtnUpdate4;
}

TMyEdit* TEDIEdit::GlnField(int Tag) const {
  return Tag == TagOrderedBy ? EGLN1 : Tag == TagBuyer ? EGLN2 : EGLN4;
}

bool TEDIEdit::ShowCode() {
  const std::string text = TdBEDI::GetMessageText(Current());
  const std::string path = LocalPath(CodeFile);
  // The folder may not exist yet, and it has to be there before the file is written.
  CreateDirPath(LocalPath("TMP"));
  if (!SaveStrToFile(text, path)) {
    LanMessageDlg(this, "¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ " + path,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  OpenFileOnDesktop(this, path);
  return true;
}

void TEDIEdit::UpdateFromMember(int Tag) {
  // An unknown tag must stop here, since GlnField and the switch below would both treat it as
  // deliver-to.
  if (Tag != TagOrderedBy && Tag != TagBuyer && Tag != TagDeliverTo) return;
  if (ReadOnly() || !dBMedlem) return;
  // The GLN is taken from the field and not from the record, so a number corrected by the support
  // user is the one looked up, though the correction itself is not stored.
  const std::string gln = TrimText(GlnField(Tag)->GetStr());
  auto m = std::make_unique<TMedlemRecord>();
  std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
  if (!dBMedlem->GetMedlemByGLNText(gln, m.get())) {
    LanMessageDlg(this, "¦Fant ingen medlem med GLN¦No member has the GLN¦Fann ingen medlem med GLN¦¦ " + gln,
                  TMsgDlgType::Information, mbOK);
    return;
  }
  // Trimming removes the joining space when one of the two name parts is empty.
  const std::string name = TrimText(m->EtterNavn.get() + " " + m->ForNavn.get());
  auto* r = static_cast<TEDIRecord*>(EditRecord());
  switch (Tag) {
    case TagOrderedBy:
      // The field gets at most 40 characters while the record is given the whole name, so both
      // have to be set.
      EName1->SetStr(Utf8Left(name, 40));
      r->OrderedByName.set(name);
      r->OrderedByMemberNo = m->MedlemsNr;
      break;
    case TagBuyer:
      EName2->SetStr(Utf8Left(name, 40));
      r->BuyerName.set(name);
      r->BuyerMemberNo = m->MedlemsNr;
      break;
    default:
      Ename4->SetStr(Utf8Left(name, 60));
      r->DeliveryPartyName.set(name);
      r->DeliveryPartyAddress.set(m->Adresse.get());
      break;
  }
  // The member number and address are not in any field: the record is
  // changed whatever the fields show.
  SetForcedChanged(true);
}

// ---------------------------------------------------------------------------
// TEDIItemEdit

TEDIItemEdit::TEDIItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TEDIItemRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("EDIItemEdit");
  using R = TEDIItemRecord;
  auto& f = Fields;
  // The buyer's number can come from the name text, so this field goes through EdiLineBuyerGln
  // where the other two read their record member directly.
  EGLN1 = MakeGlnField<R>(f, [](const R& r) { return EdiLineBuyerGln(r); }, "EGLN1");
  EName1 = EdiShownText(f, &R::BuyerName, "EName1");
  BtnUpdate1 = MakeUpdateButton(f.Target(), 1, "BtnUpdate1");
  f.Row("¦Kjøper¦Buyer¦Kjøpar¦¦", {EGLN1, EName1, BtnUpdate1});
  EGLN2 = MakeGlnField<R>(
      f, [](const R& r) { return record_rows::FieldValue(&R::GlnSupplier).Get(r); }, "EGLN2");
  EName2 = EdiShownText(f, &R::SellerName, "EName2");
  BtnUpdate2 = MakeUpdateButton(f.Target(), 2, "BtnUpdate2");
  f.Row("¦Leverandør¦Supplier¦Leverandør¦¦", {EGLN2, EName2, BtnUpdate2});
  EGLN3 = MakeGlnField<R>(
      f, [](const R& r) { return record_rows::FieldValue(&R::GlnDeliverTo).Get(r); }, "EGLN3");
  Ename3 = EdiShownText(f, &R::DeliverToName, "Ename3");
  BtnUpdate4 = MakeUpdateButton(f.Target(), 4, "BtnUpdate4");
  f.Row("¦Lever til¦Deliver to¦Lever til¦¦", {EGLN3, Ename3, BtnUpdate4});
  EBestillingfp = CountRow(f, "¦Bestilling fp¦Ordre fp¦Bestilling fp¦¦", &R::BestillingFp,
                           "EBestillingfp");
  EFraktbrevfp = CountRow(f, "¦Fraktbrev fp¦Consignmetn fp¦Fraktbrev fp¦¦", &R::FraktBrevFp,
                          "EFraktbrevfp");
  // The parties are shown only; the two record numbers are what may change.
  for (QWidget* w : std::initializer_list<QWidget*>{EGLN1, EGLN2, EGLN3, EName1, EName2, Ename3})
    f.AddRule(w, TRowRule{.ReadOnly = true});
  FinishLayout();
  for (TMyBitBtn* b : {BtnUpdate1, BtnUpdate2, BtnUpdate4}) b->setEnabled(false);
}

void TEDIItemEdit::AfterFormCreate() {
  AddPrintButton();
  AddPrevNextButtons();
}

void TEDIItemEdit::UpdateEditState() {
  // Only the support user changes a line here; for everyone else the form
  // shows it and saves nothing.
  if (!EdiSupportUser()()) SetReadOnly(true);
  TBuiltEdit::UpdateEditState();
  // Repeated after the base call, so the buttons stay off whatever state it has set.
  for (TMyBitBtn* b : {BtnUpdate1, BtnUpdate2, BtnUpdate4}) b->setEnabled(false);
}

void RegisterEdiEditScreens() {
  // The makers are slots on the table classes, so those classes can open these forms without
  // knowing them. Call this before such a form is to be opened.
  SetEditFormMaker<TEDIEdit>(TdBEDI::EditFormMaker());
  SetEditFormMaker<TEDIItemEdit>(TdBEDIItem::EditFormMaker());
}
