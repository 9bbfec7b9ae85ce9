// The payment edit form.

#include "settlement/payment/PaymentEdit.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "archive/MyDoc.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "records/members/MedlemRecord.h"
#include "settlement/MyPayment.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

// The position in the table is the stored payment kind, so entries must not be reordered. A kind
// outside 0 to 6 gives an empty text, which TPaymentHead uses as the end mark when it fills the
// combo.
std::string PaymentRecordKindText(std::int32_t Kind) {
  static const char* const texts[] = {
      "¦Velg¦Select¦Vel¦¦",         "¦Avrekning¦Payment¦Avrekning¦¦",
      "¦AKonto¦Account payment¦AKonto¦¦", "¦Åpningsstatus¦Openings status¦Opningsstatus¦¦",
      "¦Forskudd¦Advance¦Forskot¦¦",  "¦Gjeld¦Dept¦Gjeld¦¦",
      "¦Manuell¦Manual¦Manuell¦¦"};
  if (Kind < 0 || Kind >= static_cast<std::int32_t>(std::size(texts))) return {};
  return texts[Kind];
}

// Decides which amount groups ShowForType opens for a kind. A settlement opens its own amounts and
// shows the account code groups, an opening status or manual payment opens all three amount
// groups, and a kind not listed keeps the defaults of the struct.
TPaymentKindEditing PaymentKindEditing(std::int32_t Kind) {
  TPaymentKindEditing e;
  switch (Kind) {
    case PaymentKind::Settlement:
      e.Settlement = true;
      e.AccountGroups = true;
      break;
    case PaymentKind::AKonto: e.AdvancePaid = true; break;
    case PaymentKind::OpeningStatus:
    case PaymentKind::Manual: e.AdvancePaid = e.Settlement = e.Debt = true; break;
    // Known is false here, which makes ShowForType leave the editable state of the three amount
    // groups as it was.
    case PaymentKind::Advance: e.Known = false; break;
    case PaymentKind::Debt: e.Debt = true; break;
    default: break;
  }
  return e;
}

// Trekk and its VAT are subtracted, the other delivery parts are added. With 1000 home packed, 500
// sorted, 225 VAT, 100 + 25 trekk, 40 + 10 tillegg and 20 + 5 Ifco, the delivery sum is 1675;
// after 300 advance used and 75 debt used, 1300 is paid out. Nothing is rounded or held at zero,
// so the paid sum goes negative when the used amounts exceed the delivery sum.
TPaymentSums PaymentSettlementSums(double Heimepakka, double Sortert, double MvaLevering,
                                   double Trekk, double MvaTrekk, double Tillegg,
                                   double MvaTillegg, double Ifco, double MvaIfco,
                                   double AkontoBrukt, double GjeldBrukt) {
  TPaymentSums s;
  s.SumLevering = Heimepakka + Sortert + MvaLevering - (Trekk + MvaTrekk) + (Tillegg + MvaTillegg) +
                  (Ifco + MvaIfco);
  s.SumUtbetalt = s.SumLevering - AkontoBrukt - GjeldBrukt;
  return s;
}

// Returns the first rule broken, as a message and the object name of the field to focus; an empty
// message means the payment may be saved. Settlement, AKonto and advance need a main group,
// opening status and debt must not have one, and the remaining kinds are not tested. A group of
// blanks only counts as missing.
TPaymentSaveCheck CheckPaymentForSave(std::int32_t Kind, const std::string& HovedGruppe,
                                      double AKontoUtBetalt) {
  const bool group = !TrimText(HovedGruppe).empty();
  if ((Kind == PaymentKind::Settlement || Kind == PaymentKind::AKonto ||
       Kind == PaymentKind::Advance) &&
      !group)
    return {"¦Hovedgruppe mangler¦Main group missing¦¦", "FKHovedGruppe"};
  if (Kind == PaymentKind::OpeningStatus) {
    if (group)
      return {"¦Hovedgruppe skal ikke brukes på gjeld/åpningssttus¦Main group not to be used in "
              "debth¦¦",
              "FKHovedGruppe"};
    // The limit of 0.1 lets a tiny remainder through: 0.05 is accepted, 500 is refused.
    if (AKontoUtBetalt > 0.1)
      return {"¦Akonto må legges på en egen post med hovedgruppe¦Advance payment must be added in "
              "a separate advance payment with main group¦¦",
              "EAKontoUtBetalt"};
  }
  if (Kind == PaymentKind::Debt && group)
    return {"¦Hovedgruppe skal ikke brukes på gjeld¦Main group not to be used in debth¦¦",
            "FKHovedGruppe"};
  return {};
}

namespace {

TMyEdit* PayEditReadOnly(QWidget* Parent, const char* Name, int Width) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetEditable(false);
  e->setFixedWidth(Width);
  return e;
}

// Joins the cells of a grid line with a carriage return between them and none at the end. An empty
// cell keeps its place, so "a", "", "c" becomes a, two returns, c, and the later cells stay under
// their own columns.
std::string PayEditLineText(const std::vector<std::string>& Cells) {
  std::string out;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) out += '\r';
    out += Cells[i];
  }
  return out;
}

// Text that cannot be read as a number counts as 0, so the sums can follow the typing while a
// number is half written.
double PayEditValue(TMyEdit* E) {
  double v = 0;
  return ParseFloatText(E->GetStr(), v) ? v : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

namespace {

const TNumberLook kPayMoney{.Decimals = 2, .AllDecimals = true};

}  // namespace

TPaymentHead::TPaymentHead(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Tab, "¦Betaling¦Payment¦Betaling¦¦") {
  Group("¦Betaling¦Payment¦Betaling¦¦");
  // The name has no binding to the record; TakeMember and AfterFill write it, and AfterRead
  // carries the producer itself back.
  ENavn = PayEditReadOnly(F.Target(), "ENavn", F.CharWidth(30));
  BtnFindMedlem = NamedButton(F.Target(), "BtnFindMedlem", "Finn", "Find", "Finn");
  AddRow("¦Produsent¦Producer¦Produsent¦¦", {ENavn, BtnFindMedlem});
  DDate = Date("¦Dato¦Date¦Dato¦¦", &R::Dato, "DDate");
  CType = Add("¦Type¦Kind¦Type¦¦", Named(new QComboBox(F.Target()), "CType"));
  // Items are added from kind 0 upwards without gaps, so the combo index equals the stored
  // PaymentType. The loop depends on PaymentRecordKindText returning an empty text past its last
  // kind; a blank translation would also end it.
  for (std::int32_t k = 0;; ++k) {
    const std::string text = PaymentRecordKindText(k);
    if (text.empty() || TrimText(LanText(text)).empty()) break;
    CType->addItem(QString::fromStdString(LanText(text)));
  }
  F.Bind(
      CType,
      [this](const R& r) {
        // A stored kind outside the list shows as no selection instead of as a wrong one.
        CType->setCurrentIndex(r.PaymentType >= 0 && r.PaymentType < CType->count()
                                   ? r.PaymentType
                                   : -1);
      },
      [this](R& r) {
        // With nothing selected the stored kind is left alone, so opening and saving a payment of
        // an unlisted kind does not alter it.
        if (CType->currentIndex() >= 0) r.PaymentType = CType->currentIndex();
        return true;
      });
  EAvrekNr = Own(Named(F.Int("¦Avregningsnr¦Payment no¦Avrekningsnr¦¦", &R::AvrekNr), "EAvrekNr"));
  FKHovedGruppe = Code("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::HovedGruppe, "F1", "FKHovedGruppe", 16);
  MAnmerk = Memo("¦Merknad¦Note¦Merknad¦¦", &R::Anmerk, "MAnmerk", {.Width = 260, .Height = 50});
  CCancelled = Check("¦Kansellert¦Cancelled¦Kansellert¦¦", &R::Kansellert, "CCancelled");
  BtnCancelPayment = NamedButton(F.Target(), "BtnCancelPayment", "Nullstill avregning", "Reset payment",
                                 "Nullstill avrekning");
  BtnCancelPayment->setToolTip(QString::fromStdString(
      "Sett dato for avregnet på leveringer og sorteringer til 0 slik at en kan avregne på nytt"));
  Add("", BtnCancelPayment);
  CBankListPrinted = Check("¦Skrevet på bankliste¦On a printed bank list¦Skrive på bankliste¦¦",
                           &R::BankListPrinted, "CBankListPrinted");
  DExport = Date("¦Eksportert¦Exported¦Eksportert¦¦", &R::EksportDato, "DExport");
}

// Builds the amount fields and sorts each into the group that decides when it can be edited. The
// groups belong to the edit form, which uses them after the panels are built to set tags, connect
// typing and open or lock fields.
TPaymentAmounts::TPaymentAmounts(TRecordBuilder<R>& F, TPaymentAmountGroups& Groups)
    : TRecordPanel(F, TPanelBox::Column) {
  Group("¦Avregning¦Settlement¦Avrekning¦¦");
  // Creates a field bound to the record and registers it in its group in one step. A new amount in
  // the Settlement group triggers RecalcSums when typed in, but enters the sums only if it is also
  // added to the call there and to PaymentSettlementSums.
  auto amount = [&](const char* Caption, double R::*Field, const char* Name,
                    std::vector<TMyEdit*>& Group) {
    TMyEdit* e = Amount(Caption, Field, Name, kPayMoney);
    Group.push_back(e);
    return e;
  };
  EHeimepakka = amount("¦Heimepakka¦Home packed¦Heimepakka¦¦", &R::Heimepakka, "EHeimepakka", Groups.Settlement);
  ESortert = amount("¦Sortert¦Sorted¦Sortert¦¦", &R::Sortert, "ESortert", Groups.Settlement);
  EMvaLevering =
      amount("¦Mva levering¦VAT delivery¦Mva levering¦¦", &R::MvaLevering, "EMvaLevering", Groups.Settlement);
  ETrekk = amount("¦Trekk¦Cost¦Trekk¦¦", &R::Trekk, "ETrekk", Groups.Settlement);
  EMvaTrekk = amount("¦Mva trekk¦VAT cost¦Mva trekk¦¦", &R::MvaTrekk, "EMvaTrekk", Groups.Settlement);
  ETillegg = amount("¦Tillegg¦Additions¦Tillegg¦¦", &R::Tillegg, "ETillegg", Groups.Settlement);
  EMvaTillegg =
      amount("¦Mva tillegg¦VAT additions¦Mva tillegg¦¦", &R::MvaTillegg, "EMvaTillegg", Groups.Settlement);
  EIfco = amount("Ifco", &R::Ifco, "EIfco", Groups.Settlement);
  EMvaIfco = amount("¦Mva Ifco¦VAT Ifco¦Mva Ifco¦¦", &R::MvaIfco, "EMvaIfco", Groups.Settlement);
  // The delivery sum is worked out, never stored.
  ESumLevering = Add("¦Sum levering¦Sum delivery¦Sum levering¦¦",
                     NamedEdit(F.Target(), "ESumLevering", F.CharWidth(12), eReal));
  Groups.Computed.push_back(ESumLevering);
  EAkontoBrukt =
      amount("¦Akonto brukt¦Advance used¦Akonto brukt¦¦", &R::AkontoBrukt, "EAkontoBrukt", Groups.Settlement);
  EGjeldBrukt = amount("¦Gjeld brukt¦Debt used¦Gjeld brukt¦¦", &R::GjeldBrukt, "EGjeldBrukt", Groups.Settlement);
  // Unlike the delivery sum, this computed amount is bound to a field of the record. It is in the
  // Computed group because the user must not type it, though RecalcSums overwrites it for a
  // settlement.
  ESumUtbetalt = amount("¦Utbetalt¦Paid out¦Utbetalt¦¦", &R::SumUtbetalt, "ESumUtbetalt", Groups.Computed);
  Group("¦Forskudd og gjeld¦Advance and debt¦Forskot og gjeld¦¦");
  EAKontoUtBetalt = amount("¦Akonto utbetalt¦Advance paid¦Akonto utbetalt¦¦", &R::AKontoUtBetalt,
                           "EAKontoUtBetalt", Groups.AdvancePaid);
  EGjeld = amount("¦Gjeld¦Debt¦Gjeld¦¦", &R::Gjeld, "EGjeld", Groups.Debt);
}

TPaymentCodes::TPaymentCodes(TRecordBuilder<R>& F, TPaymentAmountGroups& Groups)
    : TRecordPanel(F, TPanelBox::Column) {
  Group("¦Frukt¦Fruit¦Frukt¦¦");
  // The fruit's VAT percent as the settlement stored it (shown only).
  EFruktMvaProsent =
      Add("¦Mva %¦VAT %¦Mva %¦¦", NamedEdit(F.Target(), "EFruktMvaProsent", F.CharWidth(8), eReal));
  F.Bind(
      EFruktMvaProsent,
      [this](const R& r) {
        double v = 0;
        // The percent is copied out as bytes at its offset, which works whatever the alignment of
        // the field in the record.
        std::memcpy(&v, reinterpret_cast<const char*>(&r) + offsetof(R, FruktMvaProsent), sizeof v);
        EFruktMvaProsent->SetFloat(v);
      },
      [](R&) { return true; });
  Groups.Computed.push_back(EFruktMvaProsent);
  EFruktMvaKode = Own(Named(F.Text("¦Mva kode¦VAT code¦Mva kode¦¦", &R::FruktMvaKode), "EFruktMvaKode"));
  EFruktMvaKonto = Own(Named(F.Text("¦Konto¦Account¦Konto¦¦", &R::FruktMvaKonto), "EFruktMvaKonto"));
  // This group and the debt group below are kept as members because ShowForType hides and shows
  // them as a whole.
  GroupAkontoKoder = Named(Group("¦Akonto¦Advance¦Akonto¦¦"), "GroupAkontoKoder");
  EMVAKodeForskudd =
      Own(Named(F.Text("¦Mva kode¦VAT code¦Mva kode¦¦", &R::MVAKodeForskudd), "EMVAKodeForskudd"));
  ERekKontoForskudd = Own(Named(F.Int("¦Konto¦Account¦Konto¦¦", &R::RekKontoForskudd), "ERekKontoForskudd"));
  GroupGjeldKoder = Named(Group("¦Gjeld¦Debt¦Gjeld¦¦"), "GroupGjeldKoder");
  ERekMvaKodeGjeld =
      Own(Named(F.Text("¦Mva kode¦VAT code¦Mva kode¦¦", &R::RekMvaKodeGjeld), "ERekMvaKodeGjeld"));
  ERekKontoGjeld = Own(Named(F.Int("¦Konto¦Account¦Konto¦¦", &R::RekKontoGjeld), "ERekKontoGjeld"));
}

// ---------------------------------------------------------------------------
// TPaymentEdit

TPaymentEdit::TPaymentEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TPaymentRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Head(Fields),
      Amounts(Fields, groups_),
      Codes(Fields, groups_) {
  setObjectName("PaymentEdit");
  using R = TPaymentRecord;
  // member_ holds the producer apart from the edit record, since no input field carries him. The
  // copy takes sizeof member_ bytes, so Record must point to a whole payment record.
  if (Record) std::memcpy(static_cast<void*>(&member_), Record, sizeof member_);
  auto& f = Fields;

  f.Tab("¦Trekk¦Costs¦Trekk¦¦");
  ViewTrekk = new TView(f.Target());
  ViewTrekk->setObjectName("ViewTrekk");
  ViewTrekk->setMinimumSize(560, 160);
  // Both grids only display lines stored in the record; FillLineViews fills them and nothing reads
  // them back.
  ViewTrekk->EditLocked = true;
  f.WideRow(ViewTrekk);
  ViewIfco = new TView(f.Target());
  ViewIfco->setObjectName("ViewIfco");
  ViewIfco->setMinimumSize(560, 110);
  ViewIfco->EditLocked = true;
  f.WideRow(ViewIfco);
  f.Tab("¦Undergrupper¦Sub groups¦Undergrupper¦¦");
  MemoUndergrupper = MemoRow(f, "", &R::Undergrupper, "MemoUndergrupper",
                             {.Width = 520, .Height = 200, .Wide = true});

  // The groups were filled while the panels were constructed, so they are complete here. The tags
  // let SetGroupEditable and GroupEditable name a group.
  for (TMyEdit* e : groups_.AdvancePaid) e->SetTag(PaymentEditTag::AdvancePaid);
  for (TMyEdit* e : groups_.Settlement) e->SetTag(PaymentEditTag::Settlement);
  for (TMyEdit* e : groups_.Computed) e->SetTag(PaymentEditTag::Computed);
  for (TMyEdit* e : groups_.Debt) e->SetTag(PaymentEditTag::Debt);
  for (TMyEdit* e : groups_.Computed) e->SetEditable(false);

  FinishLayout();
  AddPrevNextButtons();
  AddPrintButton();

  // activated and clicked are emitted for the user's actions, not for setCurrentIndex or
  // setChecked. Filling the form therefore does not run these handlers, and AfterFill calls the
  // same methods itself.
  connect(CType, qOverload<int>(&QComboBox::activated), this, [this] { ShowForType(); });
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { BtnFindMedlemClick(); });
  connect(CCancelled, &QCheckBox::clicked, this, [this] { CCancelledClick(); });
  connect(BtnCancelPayment, &QPushButton::clicked, this, [this] { BtnCancelPaymentClick(); });
  // Typing changes the sums at once (textEdited comes from the user only).
  for (TMyEdit* e : groups_.Settlement)
    connect(e, &QLineEdit::textEdited, this, [this] { RecalcSums(); });
  for (TMyEdit* e : groups_.AdvancePaid)
    connect(e, &QLineEdit::textEdited, this, [this] { RecalcSums(); });
  // Stays off until a record is shown or the user ticks the cancelled box.
  BtnCancelPayment->setEnabled(false);
}

// Opens or locks one group. The form being read-only always wins over Editable, and the Computed
// tag matches no group here, so this method cannot open the worked-out sums.
void TPaymentEdit::SetGroupEditable(int Tag, bool Editable) {
  const std::vector<TMyEdit*>* group = Tag == PaymentEditTag::AdvancePaid ? &groups_.AdvancePaid
                                       : Tag == PaymentEditTag::Settlement ? &groups_.Settlement
                                       : Tag == PaymentEditTag::Debt       ? &groups_.Debt
                                                                           : nullptr;
  if (!group) return;
  for (TMyEdit* e : *group) e->SetEditable(Editable && !ReadOnly());
}

// True only if the group has fields and none of them is read-only. A tag that is not one of the
// three named ones is answered for the Computed group.
bool TPaymentEdit::GroupEditable(int Tag) const {
  const std::vector<TMyEdit*>& group = Tag == PaymentEditTag::AdvancePaid ? groups_.AdvancePaid
                                       : Tag == PaymentEditTag::Settlement ? groups_.Settlement
                                       : Tag == PaymentEditTag::Debt       ? groups_.Debt
                                                                           : groups_.Computed;
  for (TMyEdit* e : group)
    if (e->isReadOnly()) return false;
  return !group.empty();
}

// Fits the form to the kind chosen in the combo, not the one in the record, so it can follow a new
// choice before anything is saved. The code groups are hidden first and shown again only for kinds
// that use them.
void TPaymentEdit::ShowForType() {
  GroupAkontoKoder->hide();
  GroupGjeldKoder->hide();
  const TPaymentKindEditing e = PaymentKindEditing(CType->currentIndex());
  if (e.Known) {
    SetGroupEditable(PaymentEditTag::AdvancePaid, e.AdvancePaid);
    SetGroupEditable(PaymentEditTag::Settlement, e.Settlement);
    SetGroupEditable(PaymentEditTag::Debt, e.Debt);
  }
  if (e.AccountGroups) {
    GroupAkontoKoder->show();
    GroupGjeldKoder->show();
  }
  // Locked again last, so the worked-out sums stay closed whatever the kind opened.
  for (TMyEdit* c : groups_.Computed) c->SetEditable(false);
}

// Works out both sums from the text in the fields, so unsaved typing counts. The kind is taken
// from the edit record, and for anything but a settlement the method leaves both sums as they are.
// Setting the texts does not come back here, because SetStr is no typing by the user.
void TPaymentEdit::RecalcSums() {
  TPaymentRecord stored;
  std::memcpy(static_cast<void*>(&stored), EditRecord(), sizeof stored);
  if (stored.PaymentType != PaymentKind::Settlement) return;
  const TPaymentSums s = PaymentSettlementSums(
      PayEditValue(EHeimepakka), PayEditValue(ESortert), PayEditValue(EMvaLevering),
      PayEditValue(ETrekk), PayEditValue(EMvaTrekk), PayEditValue(ETillegg),
      PayEditValue(EMvaTillegg), PayEditValue(EIfco), PayEditValue(EMvaIfco),
      PayEditValue(EAkontoBrukt), PayEditValue(EGjeldBrukt));
  ESumLevering->SetStr(FloatText(2, s.SumLevering));
  ESumUtbetalt->SetStr(FloatText(2, s.SumUtbetalt));
}

// The search starts at the present producer, and recNo is used as the answer only after mrOk. When
// the search is closed, the member cannot be read or the form is read-only, the producer stays
// unchanged and the result is false.
bool TPaymentEdit::BtnFindMedlemClick() {
  if (ReadOnly()) return false;
  TdbView* members = TableList.Find("Medlem");
  std::int32_t recNo = member_.MedlemFp;
  if (!members ||
      SearchMedlem(this, members, MedlemView::SearchDialog, "", recNo) != mrOk || recNo <= 0)
    return false;
  TMedlemRecord m;
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  if (!members->GetRecord(recNo, &m)) return false;
  TakeMember(m);
  return true;
}

// Puts the new producer in member_ and in the shown name; the record gets him later, through
// AfterRead.
void TPaymentEdit::TakeMember(const TMedlemRecord& Member) {
  member_.MedlemFp = Member.Header.RecNo;
  member_.MedlemNr = Member.MedlemsNr;
  member_.Navn.set(Utf8Left(MedlemName(Member), 60));
  ENavn->SetStr(TrimText(IntText(member_.MedlemNr) + " " + member_.Navn.get()));
  // No bound field has changed, so the form has to be told that there is something to save.
  SetForcedChanged(true);
}

// Resetting is offered only while the box is ticked and the chosen kind is a settlement.
void TPaymentEdit::CCancelledClick() {
  BtnCancelPayment->setEnabled(CCancelled->isChecked() &&
                               CType->currentIndex() == PaymentKind::Settlement);
}

void TPaymentEdit::FormShow() {
  TBuiltEdit<TPaymentRecord>::FormShow();
  TPaymentRecord r;
  std::memcpy(static_cast<void*>(&r), EditRecord(), sizeof r);
  BtnCancelPayment->setEnabled(r.Kansellert != 0);
}

// Releases the deliveries, sortings and pallet items of a settlement and marks the payment
// cancelled. ResetSettlementMarks is called twice: with true to get the number for the question,
// and with false to do the work once the user has agreed. The release comes before the mark, so a
// failed release leaves the payment uncancelled. Returns the number released, or 0 when nothing
// was done.
std::int32_t TPaymentEdit::BtnCancelPaymentClick() {
  auto* payments = dynamic_cast<TdBPayment*>(Table());
  TPaymentRecord r;
  std::memcpy(static_cast<void*>(&r), EditRecord(), sizeof r);
  const std::int32_t fp = r.Header.RecNo;
  // A payment this form cannot write (locked elsewhere, no right) is not
  // reset: its marks would be released without the cancellation.
  if (ReadOnly()) return 0;
  // A table of another type or a payment without a record number gives 0, which ends in the same
  // message as finding nothing to release.
  const std::int32_t n = payments && fp > 0 ? payments->ResetSettlementMarks(fp, true) : 0;
  if (n <= 0) {
    LanMessageDlg(this,
                  LanText("¦Ingen leveringer, sorteringer eller palledeler funnet¦No deliveries, "
                          "sorting or palletitems found¦Ingen leveringar, sorteringar eller "
                          "palledeler funnet"),
                  TMsgDlgType::Information, mbOK);
    return 0;
  }
  const std::string question = LanText("¦Nullstille¦Zero¦Nullstilla¦¦") + " " + IntText(n) + " " +
                               LanText("¦leveringer/sorteringer¦deliveries/sorting¦leveringar/sorteringar");
  if (LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return 0;
  const std::int32_t m = payments->ResetSettlementMarks(fp, false);
  if (m <= 0) {
    // The server released nothing: the payment is not marked cancelled.
    LanMessageDlg(this, LanText("¦Feil¦Failed¦Feil¦¦"), TMsgDlgType::Error, mbOK);
    return 0;
  }
  CCancelled->setChecked(true);
  r.Kansellert = 1;
  // The mark must be in the edit record before WriteRecord, which stores that buffer and not the
  // local copy r.
  std::memcpy(EditRecord(), &r, sizeof r);
  if (!payments->WriteRecord(EditRecord())) {
    // Released but not marked: say so, the user saves the form again.
    LanMessageDlg(this,
                  LanText("¦Betalingen ble ikke lagret som kansellert¦The payment was not saved "
                          "as cancelled¦Betalinga vart ikkje lagra som kansellert¦¦"),
                  TMsgDlgType::Error, mbOK);
  } else if (payments->ReadAndLock(fp, EditRecord())) {
    // The record just read back replaces the contents of the form, including the line grids, so
    // further editing starts from what is stored.
    RecordLoaded(EditRecord());
    RecordToForm(EditRecord());
  }
  LanMessageDlg(this,
                IntText(m) + " " +
                    LanText("¦leveringer/sorteringer/palledeler klar for avregning¦deliveries/"
                            "sorting/palletitems ready for payment¦leveringar/sorteringar/"
                            "palledeler klar for avrekning¦¦"),
                TMsgDlgType::Information, mbOK);
  CancelDocument();
  return m;
}

// Marks the archived document of this payment as cancelled. It is found by the payment's record
// number together with the table's DocKey; without the archive tables, a saved payment or a
// document, nothing happens.
void TPaymentEdit::CancelDocument() {
  TPaymentRecord r;
  std::memcpy(static_cast<void*>(&r), EditRecord(), sizeof r);
  if (!dbDocIdx || !dbDoc || !Table() || r.Header.RecNo <= 0) return;
  std::int32_t docFp = 0;
  if (!dbDocIdx->FindFirstDoc(r.Header.RecNo, Table()->DocKey, docFp) || docFp <= 0) return;
  TDocRecord doc;
  std::memset(static_cast<void*>(&doc), 0, sizeof doc);
  if (dbDoc->GetRecord(docFp, &doc))
    dbDoc->SetTitle(docFp, Utf8Left(" ANNULERT " + doc.Tittel.get(), 60));
  // skip
  dbDoc->DocStateQuery(docFp);
  r.Reserved158 = 0;
  std::memcpy(EditRecord(), &r, sizeof r);
}

// Checks the payment before the base class saves it. A null Sender is treated like the OK button;
// any other sender goes straight to the base class without these checks.
void TPaymentEdit::OKBtnClick(QObject* Sender) {
  if (Sender != nullptr && Sender != OKBtn) {
    TBuiltEdit<TPaymentRecord>::OKBtnClick(Sender);
    return;
  }
  double advance = 0;
  // An advance that is no number is checked as 0, so this test does not refuse it.
  if (!ParseFloatText(EAKontoUtBetalt->GetStr(), advance)) advance = 0;
  const TPaymentSaveCheck check =
      CheckPaymentForSave(CType->currentIndex(), FKHovedGruppe->Text(), advance);
  if (!check.Message.empty()) {
    LanMessageDlg(this, LanText(check.Message), TMsgDlgType::Warning, mbOK);
    // The check returns an object name, so the names given to the fields in the panels must match
    // those in CheckPaymentForSave, or the focus does not move.
    if (QWidget* w = findChild<QWidget*>(QString::fromStdString(check.Focus))) w->setFocus();
    return;
  }
  if (IsChanged(EditRecord())) {
    auto* bytes = static_cast<std::uint8_t*>(EditRecord());
    // Set before the base class handles the click, so it is part of the record being saved. The OR
    // keeps the other bits of the byte.
    bytes[1] |= 1;  // the control byte: the payment's fields changed
  }
  TBuiltEdit<TPaymentRecord>::OKBtnClick(Sender);
}

// Refills the line grids for each record loaded, including the one read back after a cancellation.
// The record is copied first, so the typed structure is used without casting the raw pointer.
void TPaymentEdit::RecordLoaded(void* Record) {
  TPaymentRecord r;
  std::memcpy(static_cast<void*>(&r), Record, sizeof r);
  FillLineViews(r);
}

// Shows the trekk and Ifco lines of the record. The grids are cleared first, otherwise a second
// load would add its lines to the old ones. The cells of each line must stand in the order of the
// columns in the header text.
void TPaymentEdit::FillLineViews(const TPaymentRecord& Record) {
  ViewTrekk->ClearAll();
  ViewTrekk->SetHeader(
      "AS1015Trekk\r\nAS0406Type\r\nJS0406Sats\r\nIS0812TrekkAv\r\nIS0812Grunnlag\r\nIS0408MVA%\r\n"
      "IS0812Sum\r\nAS0410Konto\r\nAS0410Kode");
  for (const TPaymentTrekkLine& t : Record.TrekkLinjer) {
    // A line without a positive id is an unused place in the fixed set of lines and is not shown.
    if (t.TrekkId <= 0) continue;
    // Type 1 is a rate per kilo and shows the kilos as its basis; other types show a percent sign
    // and the amount in kroner.
    const bool perKg = t.TrekkType == 1;
    // The sum column adds VAT to the stored amount: 200 with 25 percent gives 200 + 50 = 250.
    ViewTrekk->AddLine(
        PayEditLineText({t.Tittel.get(), perKg ? "prKg" : "%", FloatText(3, t.Sats),
                         FloatText(0, perKg ? t.GrunnlagKg : t.GrunnlagKr), FloatText(2, t.Beloep),
                         StripDecimalZeros(FloatText(1, t.MvaProsent)),
                         FloatText(2, t.Beloep + t.Beloep * t.MvaProsent / 100.0), t.Konto.get(),
                         t.MvaKode.get()}),
        0);
  }
  ViewIfco->ClearAll();
  ViewIfco->SetHeader(
      "AS1015IFCO\r\nIS0406Antall\r\nJS0410Pris\r\nIS0812Grunnlag\r\nIS0408MVA%\r\nIS0812Sum\r\n"
      "AS0410Konto\r\nAS0410Kode");
  for (const TPaymentIfcoLine& i : Record.IfcoLinjer) {
    if (i.IfcoId <= 0) continue;
    // The value is worked out here from number and price, in double precision: 40 at 6.50 gives
    // 260, and with 25 percent VAT the sum column shows 325.
    const double value = static_cast<double>(i.Antall) * static_cast<double>(i.Pris);
    ViewIfco->AddLine(
        PayEditLineText({i.Tittel.get(), StripDecimalZeros(FloatText(1, i.Antall)),
                         FloatText(2, i.Pris), FloatText(2, value),
                         StripDecimalZeros(FloatText(1, i.MvaProsent)),
                         FloatText(2, value + value * i.MvaProsent / 100.0), i.Konto.get(),
                         i.MvaKode.get()}),
        0);
  }
}

// Runs when the fields have been filled from a record and sets what the bindings do not cover. The
// stored paid sum is written first, so RecalcSums replaces it for a settlement while other kinds
// keep the stored value. ShowForType and CCancelledClick need the combo and the box to be filled
// already.
void TPaymentEdit::AfterFill(const TPaymentRecord& Record) {
  member_.MedlemFp = Record.MedlemFp;
  member_.MedlemNr = Record.MedlemNr;
  member_.Navn = Record.Navn;
  ENavn->SetStr(TrimText(IntText(Record.MedlemNr) + " " + Record.Navn.get()));
  ESumUtbetalt->SetStr(FloatText(2, Record.SumUtbetalt));
  ShowForType();
  RecalcSums();
  CCancelledClick();
}

// Puts the producer kept in member_ into the record read from the form; without this a producer
// chosen with the find button would not be saved.
void TPaymentEdit::AfterRead(TPaymentRecord& Record) {
  Record.MedlemFp = member_.MedlemFp;
  Record.MedlemNr = member_.MedlemNr;
  Record.Navn = member_.Navn;
}

// The base class sets the general editable state first; the rules of the payment kind are then
// laid on top, so the name and the worked-out sums end up locked.
void TPaymentEdit::UpdateEditState() {
  TBuiltEdit<TPaymentRecord>::UpdateEditState();
  ENavn->SetEditable(false);
  ShowForType();
}

// Hands the form out as its base type, so the caller needs no knowledge of TPaymentEdit.
TRecordEditForm* NewPaymentEditForm(QWidget* Owner, TLinkView* View, TdbView* Table,
                                    std::int16_t TableNo, void* Record,
                                    const std::string& Caption) {
  return new TPaymentEdit(Owner, View, Table, TableNo, Record, Caption);
}

#include "moc_PaymentEdit.cpp"
