/*
 * Builds and runs the edit forms for small orders: a member's order over the net, an order by
 * telephone, a direct sale and an item not held in stock. TSmallOrderEdit supplies row builders
 * that tie controls to fields of the order record, and each derived constructor combines them,
 * presets the record and ends its layout with FinishLayout. AfterFill and typing lead to Recalc,
 * which works out the amounts. On saving, OKBtnClick checks the input before the base class goes
 * on, and AfterRead sets fields that follow from others. A new direct sale finally books its stock
 * in EditDone.
 */
#include "orders/BestillingMedlemEdit.h"

#include <QDialog>
#include <QPointer>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

const char* const kNoDeliveryMethod =
    "¦Leveringsmetode ikke valgt¦Delivery methode not specified¦Leveringsmetode er ikkje valgt¦¦ ";
const char* const kReturn = "¦Retur av vare¦Return of item";

// The header's change flag a new order of a member login carries, so that
// the office sees orders the members placed themselves.
constexpr std::uint8_t kMemberOrderChangeFlag = 0x02;

// Edits stay enabled and only refuse typing, while other controls, such as buttons and date fields
// of other classes, are disabled outright. A null control is ignored.
void SetReadOnlyLook(QWidget* W, bool ReadOnly) {
  if (!W) return;
  if (auto* e = qobject_cast<TMyEdit*>(W))
    e->SetEditable(!ReadOnly);
  else if (auto* m = qobject_cast<TMyMaskEdit*>(W))
    m->SetEditable(!ReadOnly);
  else
    W->setEnabled(!ReadOnly);
}

// Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13, so a return mirrors the
// sale it reverses.
double Round2(double V) { return std::round(V * 100) / 100; }

}  // namespace

// Reads the presets of the grid the form was opened from. TSmallOrderEdit does this once, at
// construction, so later changes to the grid's presets do not reach an open form.
TOrderFormDefaults OrderFormDefaults(TLinkView* View) {
  TOrderFormDefaults d;
  const TBestillingPresets p = TdBBestilling::PresetsOf(View);
  d.OrderDay = p.OrderDay;
  d.DeliveryMethod = p.Extra;
  // The fifth text, the sales organisation, is the item search's filter.
  d.ItemFilter = p.SalesOrg;
  return d;
}

// Opens the item search with the current item as its start value and hands back the screen's
// answer. TakeItem treats 0 or less as no choice, so callers may pass the result straight on.
std::int32_t SearchOrderItem(QWidget* Owner, const std::string& Filter, std::int32_t Current) {
  TScreenArgs args;
  args.Text = Filter;
  args.P2 = Current;
  args.Left = 160;
  args.Top = 150;
  return ChooseOnScreen("TVareSearch", Owner, args);
}

// Asks the server for the system configuration on each call. Without a connection, or when the
// request fails, the answer is 0, the strictest limit: OldOrderLocked then locks a member's saved
// order from any day before today.
std::int32_t MemberChangeDays() {
  if (!dBLink) return 0;
  TSystemConfigRecord config{};
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &config,
                              static_cast<std::int32_t>(sizeof config)))
    return 0;
  return config.KundeDays;
}

// The lock concerns member logins that are also customer or producer logins. New and undated
// orders stay open. With Days 7, an order dated day 45003 is still open on day 45009 (6 days) and
// locked on day 45010 (7 days).
bool OldOrderLocked(const TBestillingRecord& Order, std::int32_t Days) {
  if (!LoginProfile.MemberLogin || !(LoginProfile.CustomerLogin || LoginProfile.ProducerLogin))
    return false;
  if (Order.Header.RecNo <= 0 || Order.BestillingsDato <= 0) return false;
  return TodayDayNumber() - Order.BestillingsDato >= Days;
}

// ---------------------------------------------------------------------------
// TSmallOrderEdit

namespace {

// The widths of the rows: the item text, and a number or a date.
constexpr int kItemChars = 30;
constexpr int kNumberChars = 10;

// The look of an order's numbers: as many decimals as the value has, up to
// four.
TNumberLook NumberLook() { return {.WidthChars = kNumberChars, .Decimals = 4}; }

// Marking changes nothing by itself; ApplyOldOrderLock later looks for the tag. The controls are
// passed by value, so their rows must be built before this is called.
void TagOldOrderLock(std::initializer_list<QWidget*> Controls) {
  for (QWidget* w : Controls)
    if (w) SetTagOf(w, OldOrderLockTag);
}

}  // namespace

TSmallOrderEdit::TSmallOrderEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TBuiltEdit<TBestillingRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption),
      defaults_(OrderFormDefaults(SourceGrid)) {}

// The reference is to the record under edit itself, so what is written through it belongs to the
// order without passing through a control.
TBestillingRecord& TSmallOrderEdit::Rec() {
  return *static_cast<TBestillingRecord*>(EditRecord());
}

// Takes the unit from the edit when the form has one, else from the label, so QuantityRow must
// have run first. "/ kg" gives "kg". The loop strips every leading slash, so a unit stored as
// "/kg" and shown as "/ /kg" also comes back as "kg".
std::string TSmallOrderEdit::UnitText() const {
  std::string u = EEnhet ? EEnhet->GetStr() : LEnhet->text().toStdString();
  u = TrimText(u);
  // The label shows the unit after "/ "; the record keeps the bare unit.
  while (!u.empty() && u.front() == '/') u = TrimText(u.substr(1));
  return u;
}

// An empty unit clears the label instead of leaving a lone slash. UnitText undoes the prefix, so
// the two must be changed together.
void TSmallOrderEdit::SetUnitText(const std::string& Unit) {
  if (EEnhet)
    EEnhet->SetStr(Unit);
  else
    LEnhet->setText(QString::fromStdString(Unit.empty() ? std::string() : "/ " + Unit));
}

// Applies only where the field exists and is visible, so a form that hides it can be saved without
// a method. True means that the user has been warned and the field has focus; the caller must then
// stop the save.
bool TSmallOrderEdit::DeliveryMethodMissing() {
  if (!FKLeveringsmetode || !FKLeveringsmetode->isVisible()) return false;
  if (!TrimText(FKLeveringsmetode->Text()).empty()) return false;
  UiBridge().MessageDlg(LanText(kNoDeliveryMethod), TMsgDlgType::Warning, mbOK);
  FKLeveringsmetode->setFocus();
  return true;
}

// Copies an item into the order. The record number goes straight into the record, the rest into
// the controls, and the quantity restarts at 1 while the note is replaced. If there is no item
// table, no valid number or no readable item, false comes back and the form is unchanged.
bool TSmallOrderEdit::TakeItem(std::int32_t ItemFp) {
  if (!dBVare || ItemFp <= 0) return false;
  TVareRecord v{};
  if (!dBVare->GetRecord(ItemFp, &v)) return false;
  TBestillingRecord& r = Rec();
  r.VareFp = v.Header.RecNo;
  EVareName->SetStr(v.Navn.get());
  SetUnitText(v.Enhet.get());
  EAntall->SetFloat(1);
  MAnmerk->setPlainText(QString::fromStdString(MemoText(v.Anmerkning.get())));
  if (TakesPriceAndLocation()) {
    if (ELokasjon) ELokasjon->SetStr(v.Lokasjon.get());
    if (EPris) EPris->SetFloat(v.PrisUt);
    // Qt sends textEdited for typing but not for text set by the program, so the connected
    // recalculation would not notice the new price and quantity.
    Recalc();
  }
  return true;
}

bool TSmallOrderEdit::BtnFindVareClick() {
  // An invoiced order has its button disabled by some of the forms. Testing that here keeps the
  // item fixed even when the method is called without a click.
  if (!BtnFindVare || !BtnFindVare->isEnabled()) return false;
  const std::int32_t fp = SearchOrderItem(this, defaults_.ItemFilter.substr(0, 30), Rec().VareFp);
  if (!TakeItem(fp)) return false;
  EAntall->setFocus();
  return true;
}

// Searches children at all depths, so controls nested in groups are found too. Untagged controls,
// such as the note, remain open on an old order.
void TSmallOrderEdit::ApplyOldOrderLock(std::int32_t Days) {
  if (!OldOrderLocked(Rec(), Days)) return;
  for (QWidget* w : findChildren<QWidget*>())
    if (TagOf(w) == OldOrderLockTag) SetReadOnlyLook(w, true);
}

// VAT and total have no field in the record, so after filling they have to be worked out from the
// values just shown.
void TSmallOrderEdit::AfterFill(const TBestillingRecord&) { Recalc(); }

void TSmallOrderEdit::OrderGroup(const std::string& Caption) { Group = Fields.Group(Caption); }

// With the find button the text is closed to typing, because it must match the item number that
// TakeItem stores. Without it the user types a free description and no item is looked up.
void TSmallOrderEdit::ItemRow(bool WithFind, const char* Name) {
  EVareName = TextField(Fields, &R::VareTekst, Name, kItemChars);
  if (!WithFind) {
    Fields.Row("¦Vare¦Part¦Vare¦¦", EVareName);
    return;
  }
  EVareName->SetEditable(false);
  BtnFindVare = NamedButton(Fields.Target(), "BtnFindVare", "Finn", "Find", "Finn");
  Fields.Row("¦Vare¦Part¦Vare¦¦", {EVareName, BtnFindVare});
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
}

// A form may pass its own unit edit; otherwise a label is made and kept in LEnhet, which UnitText
// and SetUnitText then use. The unit sits behind the quantity in the same row.
void TSmallOrderEdit::QuantityRow(TMyEdit* Unit) {
  QWidget* unit = Unit;
  if (!Unit) {
    LEnhet = Named(new TMyLabel(Fields.Target()), "LEnhet");
    LEnhet->setMinimumWidth(Fields.CharWidth(kNumberChars));
    unit = LEnhet;
  }
  EAntall = AmountRow(Fields, "¦Antall¦Quantity¦Tal¦¦", &R::Antall, "EAntall",
                      {.WidthChars = kNumberChars, .Decimals = 4, .After = unit});
  // The unit as the form shows it (after "/ " on the label), stored bare.
  Fields.Bind(
      unit, [this](const R& r) { SetUnitText(r.Enhet.get()); },
      [this](R& r) {
        r.Enhet.set(UnitText());
        return true;
      });
}

TMyEdit* TSmallOrderEdit::Amount(const std::string& Caption, double TBestillingRecord::*Field,
                                 const char* Name) {
  return AmountRow(Fields, Caption, Field, Name, NumberLook());
}

TMyEdit* TSmallOrderEdit::ShownAmount(const std::string& Caption,
                                      double TBestillingRecord::*Field, const char* Name) {
  const auto field = record_rows::FieldValue(Field);
  // The setter does nothing on purpose: the field shows at most four decimals, and writing the
  // shown text back could change a value the user was never allowed to edit.
  TEntryValue<R, double> shown{field.Get, [](R&, double) {}};
  TMyEdit* e = AmountRow(Fields, Caption, shown, Name, NumberLook());
  e->SetEditable(false);
  return e;
}

// The edit has no tie to the record. It stays empty until Recalc fills it, and its value is not
// saved.
TMyEdit* TSmallOrderEdit::WorkedOut(const std::string& Caption, const char* Name) {
  TMyEdit* e = NamedEdit(Fields.Target(), Name, Fields.CharWidth(kNumberChars), eReal);
  Fields.Row(Caption, e);
  e->SetEditable(false);
  return e;
}

void TSmallOrderEdit::VatAndTotalRows(const char* VatPercentName) {
  EMVAProsent = Amount("¦Mva %¦VAT %¦Mva %¦¦", &R::MvaProsent, VatPercentName);
  // The amount the form shows is the amount the order keeps.
  ESum = Amount("¦Sum¦Amount¦Sum¦¦", &R::Belop, "ESum");
  EMVA = WorkedOut("¦Mva¦VAT¦Mva¦¦", "EMVA");
  ETot = WorkedOut("¦Totalt¦Total¦Totalt¦¦", "ETot");
}

void TSmallOrderEdit::NoteRow() {
  MAnmerk = MemoRow(Fields, "¦Merknad¦Note¦Merknad¦¦", &R::Anmerkning, "MAnmerk",
                    {.Width = Fields.CharWidth(kItemChars), .Height = 48});
}

void TSmallOrderEdit::DeliveryMethodRow() {
  FKLeveringsmetode = CodeRow(Fields, "¦Leveres med¦Delivery method¦Leverast med¦¦",
                              &R::LeveringsMetode, "LT", "FKLeveringsmetode", 2 * kNumberChars + 2);
  // The caption is kept so that a form can hide it together with the field; hiding the field alone
  // would leave a caption with nothing beside it.
  LLeveringsmetode = Fields.CaptionOf(FKLeveringsmetode);
}

void TSmallOrderEdit::OrderRefRow() {
  EOrdreNr = TextRow(Fields, "BestillingsNr", &R::OrdreNr, "EOrdreNr", 2 * kNumberChars + 2);
}

void TSmallOrderEdit::DeliveryDateRow() {
  DLeveresDato = DateRow(Fields, "¦Leveringsdato¦Delivery date¦Leveringsdato¦¦",
                         &R::LeveringsDato, "DLeveresDato");
}

void TSmallOrderEdit::LocationRow() {
  ELokasjon = TextRow(Fields, "¦Lokasjon¦Location¦Lokasjon¦¦", &R::Lokasjon, "ELokasjon",
                      2 * kNumberChars + 2);
}

// ---------------------------------------------------------------------------
// TMedlemBestillingEdit

TMedlemBestillingEdit::TMedlemBestillingEdit(QWidget* Owner, TLinkView* SourceGrid,
                                             TdbView* Table, std::int16_t TableNo,
                                             const void* Record, const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("MedlemBestillingEdit");
  OrderGroup("¦MEDLEM BESTILLER OVER NETT¦MEMBER ORDER VIA THE NET¦MEDLEM BESTILLER OVER NETT¦¦");
  Fields.WideRow(NamedLabel(Fields.Target(), "LInternett", "(Internett bestilling)",
                            "(Internet order)", "(Internett bestilling)"));
  ItemRow(true);
  QuantityRow();
  // The member's discount is shown, never his to change.
  ERabatt = ShownAmount("¦Rabatt %¦Discount %¦Rabatt %¦¦", &R::Rabatt, "ERabatt");
  NoteRow();
  DeliveryMethodRow();
  OrderRefRow();
  DeliveryDateRow();
  // Note, delivery method and order reference are left out, so a member can still change them on
  // an old order.
  TagOldOrderLock({EVareName, BtnFindVare, EAntall, ERabatt, DLeveresDato});
  FinishLayout();
}

void TMedlemBestillingEdit::FormShow() {
  TSmallOrderEdit::FormShow();
  const TBestillingRecord& r = Rec();
  // Once an order is invoiced or delivered its item can no longer be exchanged. The button is
  // hidden before focus is placed, so that focus does not go to a control that is gone.
  if (r.FakturaFp > 0 || r.LevertDato > 0) BtnFindVare->setVisible(false);
  if (r.VareFp > 0)
    EAntall->setFocus();
  else if (BtnFindVare->isVisible())
    BtnFindVare->setFocus();
  // The test with 0 days is a cheap first filter: for a limit of 0 or more, an order it lets
  // through could not be locked. The server is thus asked only when the lock is possible, and
  // ApplyOldOrderLock repeats the test with the real limit.
  if (OldOrderLocked(r, 0)) ApplyOldOrderLock(MemberChangeDays());
}

void TMedlemBestillingEdit::AfterRead(TBestillingRecord& r) {
  // Record number 0 means the order has not been saved before, so changing an existing order does
  // not set the flag again here.
  if (r.Header.RecNo == 0 && LoginProfile.MemberLogin)
    SetRecChangeFlags(kMemberOrderChangeFlag, &r);
  r.BestillingsDato = NowDateTime();
}

void TMedlemBestillingEdit::OKBtnClick(QObject* Sender) {
  // A form that is open for reading skips the checks, since its user could not correct what they
  // complain about.
  if (!ReadOnly()) {
    // The cast drops decimals before the test: 0.9 becomes 0 and is refused, 1.5 becomes 1 and
    // passes. Negative quantities are refused too, so a member cannot enter a return here.
    if (static_cast<std::int32_t>(EAntall->GetFloat()) <= 0) {
      UiBridge().MessageDlg("Antall bestillt er " + EAntall->GetStr(), TMsgDlgType::Warning, mbOK);
      EAntall->setFocus();
      return;
    }
    if (DeliveryMethodMissing()) return;
  }
  TSmallOrderEdit::OKBtnClick(Sender);
}

// ---------------------------------------------------------------------------
// TTelefonSalgTilMedlemEdit

TTelefonSalgTilMedlemEdit::TTelefonSalgTilMedlemEdit(QWidget* Owner, TLinkView* SourceGrid,
                                                     TdbView* Table, std::int16_t TableNo,
                                                     const void* Record,
                                                     const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TelefonSalgTilMedlemEdit");
  OrderGroup("¦Bestilling¦Order¦Bestilling¦¦");
  ItemRow(true);
  QuantityRow();
  EPris = Amount("¦Pris¦Price¦Pris¦¦", &R::Pris, "EPris");
  ERabatt = Amount("¦Rabatt %¦Discount %¦Rabatt %¦¦", &R::Rabatt, "ERabatt");
  // The amount the form shows is the amount the order keeps.
  ESum = Amount("¦Sum¦Amount¦Sum¦¦", &R::Belop, "ESum");
  NoteRow();
  DeliveryMethodRow();
  OrderRefRow();
  DeliveryDateRow();
  LocationRow();
  // The supplier comes from the packing-house chooser only.
  ESupplier = TextField(Fields, &R::LeverandorNavn, "ESupplier", 24);
  ESupplier->SetEditable(false);
  BtnFindSupplier = NamedButton(Fields.Target(), "BtnFindSupplier", "Finn", "Find", "Finn");
  Fields.Row("Leveres av", {ESupplier, BtnFindSupplier});
  SetLanCaptions("Medlem bestiller over telefon", "Member order by telephone",
              "Medlem bestiller over telefon");
  TBestillingRecord& r = Rec();
  if (r.FakturaFp > 0) BtnFindVare->setEnabled(false);
  // An existing order keeps its date, orderer, type and delivery method. For a new one, an order
  // day of 0 or an empty method in the presets leaves the record's own value in place.
  if (r.Header.RecNo == 0) {
    if (defaults_.OrderDay > 0) r.BestillingsDato = defaults_.OrderDay;
    r.BestilltAv.set(CurrentUser.Name.get());
    r.BestillingType = BestillingPhone;
    if (!defaults_.DeliveryMethod.empty()) r.LeveringsMetode.set(defaults_.DeliveryMethod);
  }
  for (TMyEdit* e : {EAntall, ERabatt, ESum, EPris})
    connect(e, &QLineEdit::textEdited, this, [this] { Recalc(); });
  // A negative quantity is allowed and means a return. The message only informs, once the user
  // leaves the field, and AfterRead later treats the order accordingly.
  connect(EAntall, &TMyEdit::Exited, this, [this] {
    if (EAntall->GetFloat() < 0)
      UiBridge().MessageDlg(LanText(kReturn), TMsgDlgType::Information, mbOK);
  });
  connect(BtnFindSupplier, &QPushButton::clicked, this, [this] { BtnFindSupplierClick(); });
  FinishLayout();
}

// The discount is a percentage off quantity times price: 3 at 19.90 less 10 % gives 53.73. The
// result goes into ESum, which is tied to Belop and so is saved.
void TTelefonSalgTilMedlemEdit::Recalc() {
  ESum->SetFloat(Round2(EAntall->GetFloat() * EPris->GetFloat() *
                        (100 - ERabatt->GetFloat()) / 100));
}

void TTelefonSalgTilMedlemEdit::AfterRead(TBestillingRecord& r) {
  // A return is packed and delivered at once.
  if (r.Antall < 0) {
    r.AntallPakket = r.Antall;
    r.LevertDato = r.BestillingsDato;
  }
}

void TTelefonSalgTilMedlemEdit::OKBtnClick(QObject* Sender) {
  // Quantity is not tested here, unlike in the member's own form, because a return has to pass
  // with a negative one.
  if (!ReadOnly() && DeliveryMethodMissing()) return;
  TSmallOrderEdit::OKBtnClick(Sender);
}

void TTelefonSalgTilMedlemEdit::BtnFindSupplierClick() {
  TBestillingRecord& r = Rec();
  // Cancelling leaves the supplier as it was. Name and GLN are set together so that they name the
  // same packing house. The edit is refreshed from the record because it is tied to the same name,
  // which a stale text could overwrite on saving.
  TVelgPakkeri dlg(this, r.LeverandorNavn.get(), false);
  if (dlg.exec() != QDialog::Accepted) return;
  r.LeverandorNavn.set(dlg.GetPakkeriName().substr(0, 40));
  r.LeverandorGln = dlg.GetGLN();
  ESupplier->SetStr(r.LeverandorNavn.get());
}

// ---------------------------------------------------------------------------
// TDirekteSalgTilMedlemEdit

TDirekteSalgTilMedlemEdit::TDirekteSalgTilMedlemEdit(QWidget* Owner, TLinkView* SourceGrid,
                                                     TdbView* Table, std::int16_t TableNo,
                                                     const void* Record,
                                                     const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("DirekteSalgTilMedlemEdit");
  OrderGroup("¦Levert¦Delivered¦Levert¦¦");
  DDato = DateRow(Fields, "¦Dato¦Date¦Dato¦¦", &R::BestillingsDato, "DDato");
  ItemRow(true);
  QuantityRow();
  EPris = Amount("¦Pris¦Price¦Pris¦¦", &R::Pris, "EPris");
  CPrisOverride = NamedCheck(Fields.Target(), "CPrisOverride", "Overstyr pris", "Price override",
                             "Overstyr pris");
  Fields.WideRow(CPrisOverride);
  // The override is stored, not shown from the record: a sale starts with
  // the item's price.
  Fields.Bind(
      CPrisOverride, [](const R&) {},
      [this](R& r) {
        r.PrisFast = CPrisOverride->isChecked() ? 1 : 0;
        return true;
      });
  ERabatt = Amount("¦Rabatt %¦Discount %¦Rabatt %¦¦", &R::Rabatt, "ERabatt");
  VatAndTotalRows("EMVAProsent");
  NoteRow();
  LocationRow();
  LFakturaMsg = NamedLabel(Fields.Target(), "LFakturaMsg", "Beløpet blir fakturert senere",
                           "An invoice will be sent.", "Beløpet blir fakturert seinare");
  Fields.WideRow(LFakturaMsg);
  SetLanCaptions("Direkte salg til medlem", "Direct sale to member", "Direkte sal til medlem");
  TBestillingRecord& r = Rec();
  // Remembered now because EditDone runs after the edit has ended, when the record may already
  // have received its number.
  newSale_ = r.Header.RecNo == 0;
  if (r.FakturaFp > 0) BtnFindVare->setEnabled(false);
  if (newSale_) {
    r.BestillingsDato = NowDateTime();
    r.LeveringsDato = r.BestillingsDato;
    r.LevertDato = TodayDayNumber();
    r.LevertAv.set(CurrentUser.Name.get());
    r.BestilltAv.set(CurrentUser.Name.get());
    r.BestillingType = BestillingDirect;
  } else {
    // The notice announces a coming invoice, which is meant for a sale being made and not for one
    // opened again.
    LFakturaMsg->setVisible(false);
  }
  // The price comes from the item and opens for typing through the override box below. The sum
  // stays closed, as Recalc owns it.
  for (TMyEdit* e : {EPris, ESum}) e->SetEditable(false);
  for (TMyEdit* e : {EAntall, EMVAProsent, ERabatt, EPris})
    connect(e, &QLineEdit::textEdited, this, [this] { Recalc(); });
  connect(EAntall, &TMyEdit::Exited, this, [this] {
    if (EAntall->GetFloat() < 0)
      UiBridge().MessageDlg(LanText(kReturn), TMsgDlgType::Information, mbOK);
  });
  connect(CPrisOverride, &QCheckBox::toggled, this, [this](bool On) {
    // A toggle before the form is on screen does not open the price; only one made while it is
    // visible counts.
    if (isVisible()) EPris->SetEditable(On);
  });
  FinishLayout();
}

// With 2 at 100, 10 % discount and 25 % VAT, the sum is 180, the VAT 45 and the total 225. Each
// figure is rounded from unrounded values, so the shown parts may miss the total by 0.01: a base
// of 1.0048 shows 1.00 and 0.25, but 1.26 in all.
void TDirekteSalgTilMedlemEdit::Recalc() {
  const double base = EAntall->GetFloat() * EPris->GetFloat() * (100 - ERabatt->GetFloat()) / 100;
  const double vat = EMVAProsent->GetFloat() / 100 * base;
  ESum->SetFloat(Round2(base));
  EMVA->SetFloat(Round2(vat));
  ETot->SetFloat(Round2(base + vat));
}

void TDirekteSalgTilMedlemEdit::AfterFill(const TBestillingRecord& Record) {
  // A sale without a date is dated now.
  if (Record.BestillingsDato < 1) DDato->SetDate(NowDateTime());
  TSmallOrderEdit::AfterFill(Record);
}

void TDirekteSalgTilMedlemEdit::AfterRead(TBestillingRecord& r) {
  // Sold, planned and delivered on the one day; the whole quantity is packed.
  r.LeveringsDato = r.BestillingsDato;
  r.LevertDato = r.BestillingsDato;
  r.AntallPakket = r.Antall;
}

void TDirekteSalgTilMedlemEdit::EditDone(int Cancelled) {
  // Cancelled edits and changes to an existing sale book nothing here. Clearing newSale_ before
  // the booking keeps a second call from taking the same quantity out of stock again.
  if (Cancelled != 0 || !newSale_) return;
  newSale_ = false;
  // The sale leaves the stock at once: its whole quantity (halves to the
  // even number) out of the item's count; a return adds to it.
  if (auto* t = dynamic_cast<TdBBestilling*>(Table())) t->BookStockChange(Rec(), 0.0);
}

// ---------------------------------------------------------------------------
// TBestillingEditAnnen

TBestillingEditAnnen::TBestillingEditAnnen(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                           std::int16_t TableNo, const void* Record,
                                           const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("BestillingEditAnnen");
  OrderGroup("¦Anna vare (ikkje lagerført)¦Details¦Anna vare (ikkje lagerført)¦¦");
  ItemRow(false, "EVare");
  // Made before the quantity row, which places it behind the number. With an edit present no unit
  // label exists, and the unit is free text of up to 20 characters.
  EEnhet = NamedEdit(Fields.Target(), "EEnhet", Fields.CharWidth(kNumberChars));
  EEnhet->setMaxLength(20);
  QuantityRow(EEnhet);
  EPris = Amount("¦Pris¦Price¦Pris¦¦", &R::Pris, "EPris");
  VatAndTotalRows("EMvaProsent");
  NoteRow();
  DeliveryMethodRow();
  DeliveryDateRow();
  TagOldOrderLock({EVareName, EEnhet, EAntall, DLeveresDato});
  TBestillingRecord& r = Rec();
  r.AnnenVare = 1;
  if (r.Header.RecNo == 0) {
    // These are start values for a new order; an existing one keeps its own. The form has no
    // discount row, and its Recalc does not use a discount.
    r.MvaProsent = 25;
    r.Rabatt = 0;
  }
  // A cash sale needs no delivery method. Hiding the field also makes DeliveryMethodMissing pass,
  // since that test looks at visible fields only.
  if (r.BestillingType == BestillingCash) {
    FKLeveringsmetode->setVisible(false);
    LLeveringsmetode->setVisible(false);
  }
  ESum->SetEditable(false);
  // Members see price and VAT rate but cannot set them; for other logins both remain open.
  if (LoginProfile.MemberLogin) {
    EPris->SetEditable(false);
    EMVAProsent->SetEditable(false);
  }
  for (TMyEdit* e : {EAntall, EPris, EMVAProsent})
    connect(e, &QLineEdit::textEdited, this, [this] { Recalc(); });
  FinishLayout();
  // Comes after the rows are tagged and after the other SetEditable calls, so that none of them
  // opens a locked field again. The 0-day test first spares the server request, as in the member's
  // form.
  if (OldOrderLocked(r, 0)) ApplyOldOrderLock(MemberChangeDays());
}

// Leaves out any discount: 4 at 12.50 with 25 % VAT gives a sum of 50, VAT of 12.50 and a total of
// 62.50. Only the sum is saved with the order.
void TBestillingEditAnnen::Recalc() {
  const double base = EAntall->GetFloat() * EPris->GetFloat();
  const double vat = EMVAProsent->GetFloat() / 100 * base;
  ESum->SetFloat(Round2(base));
  EMVA->SetFloat(Round2(vat));
  ETot->SetFloat(Round2(base + vat));
}

void TBestillingEditAnnen::AfterRead(TBestillingRecord& r) {
  if (r.Header.RecNo == 0) r.BestillingsDato = NowDateTime();
  r.AnnenVare = 1;
  r.BestilltAv.set(CurrentUser.Name.get());
  // Direct and cash sales count as packed in full at once. Other types keep the packed quantity
  // they had.
  if (r.BestillingType == BestillingDirect || r.BestillingType == BestillingCash)
    r.AntallPakket = r.Antall;
}

void TBestillingEditAnnen::OKBtnClick(QObject* Sender) {
  if (!ReadOnly()) {
    // A quantity closed by the old-order lock is not tested, because the user could not correct it
    // and would be unable to save the fields that are still open.
    const bool quantityLocked = !EAntall->isEnabled() || EAntall->isReadOnly();
    if (!quantityLocked && static_cast<std::int32_t>(EAntall->GetFloat()) <= 0) {
      UiBridge().MessageDlg("Antall bestill er " + EAntall->GetStr(), TMsgDlgType::Warning, mbOK);
      EAntall->setFocus();
      return;
    }
    if (DeliveryMethodMissing()) return;
  }
  TSmallOrderEdit::OKBtnClick(Sender);
}

#include "moc_BestillingMedlemEdit.cpp"
