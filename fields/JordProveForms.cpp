// The soil-sample screens: the sample edit form and the samples overview.

#include "fields/JordProveForms.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Both parts are needed, because MemberFp becomes the grower of the list, and a grower record
// number of 0 stands for all growers.
bool OwnMemberLogin() { return LoginProfile.MemberLogin && LoginProfile.MemberFp > 0; }

// A whole number as typed: an optional sign and digits, nothing else.
bool WholeNumber(const std::string& Text, std::int32_t& Value) {
  // Value is written only on success. " +12 " gives 12, while an empty text and a lone "-" both
  // fail because no digit follows position i.
  const std::string t = TrimText(Text);
  std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  // At most nine digits are let through, so the largest value is 999999999. That fits 32 bits, and
  // std::stoi below cannot throw for range.
  if (i >= t.size() || t.size() - i > 9) return false;
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  Value = std::stoi(t);
  return true;
}

// The trim matters when the name is empty: member 12 without a name gives "12" and not "12 ".
std::string NumberAndName(const TJordProveGrower& g) {
  return TrimText(std::to_string(g.MedlemsNr) + " " + g.Navn);
}

}  // namespace

// ---------------------------------------------------------------------------
// TJordProveEdit

TJordProveEdit::TJordProveEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record,
                               const std::string& Caption)
    : TBuiltEdit<TJordProveRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("JordProveEdit");
  using R = TJordProveRecord;
  auto& f = Fields;
  // The grower is a plain label and not bound to a record field, so AfterFill has to write its
  // text.
  LMedlem = Named(new TMyLabel(Panel), "LMedlem");
  LMedlem->setMinimumWidth(f.CharWidth(30));
  f.Row("¦Medlem¦Member¦Medlem¦¦", LMedlem);
  DDate = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::Dato, "DDate");
  ENr = CountRow(f, "¦Prøve Nr¦Sample no¦Prøve Nr¦¦", &R::ProveNr, "ENr");
  // The row is bound to two fields, the plot's name and its record number, so that both follow the
  // same choice. Which plots it offers is narrowed in AfterFill.
  DBLookup1 = RecordRow(f, "¦Teig¦Plot¦Teig¦¦", "Teig", &R::TeigNavn, &R::TeigFp, "DBLookup1", 30);
  EJordtype = Named(f.Text("¦Jordtype¦Soil type¦Jordtype¦¦", &R::Jordtype, 30), "EJordtype");
  EPosisjon = Named(f.Text("¦Posisjon¦Position¦Posisjon¦¦", &R::Posisjon, 30), "EPosisjon");
  MAnmerk = MemoRow(f, "¦Merknad¦Note¦Merknad¦¦", &R::Anmerk, "MAnmerk",
                    {.Width = 300, .Height = 48, .OneLine = true});
  // The analysis values share one decimal; only the weight, with its four decimals, differs.
  const TNumberLook one{.Decimals = 1};
  EVekt = AmountRow(f, "¦Vekt¦Weight¦Vekt¦¦", &R::Vekt, "EVekt", {.Decimals = 4});
  EMold = AmountRow(f, "¦Moldinnhold¦Humus content¦Moldinnhald¦¦", &R::Mold, "EMold", one);
  EPh = AmountRow(f, "¦Surhet (PH)¦Acidity (pH)¦Surleik (PH)¦¦", &R::Ph, "EPh", one);
  EPAl = AmountRow(f, "¦Fosfor (P-Al)¦Phosphorus (P-Al)¦Fosfor (P-Al)¦¦", &R::PAl, "EPAl", one);
  EKAl = AmountRow(f, "¦Kalium (K-Al)¦Potassium (K-Al)¦Kalium (K-Al)¦¦", &R::KAl, "EKAl", one);
  EMgAl = AmountRow(f, "¦Magnesium (Mg-Al)¦Magnesium (Mg-Al)¦Magnesium (Mg-Al)¦¦", &R::MgAl,
                    "EMgAl", one);
  ECaAl = AmountRow(f, "¦Kalsium (Ca-Al)¦Calcium (Ca-Al)¦Kalsium (Ca-Al)¦¦", &R::CaAl, "ECaAl",
                    one);
  EKHno3 = AmountRow(f, "¦Kalium (K-HNO3)¦Potassium (K-HNO3)¦Kalium (K-HNO3)¦¦", &R::KHno3,
                     "EKHno3", one);
  ENaAl = AmountRow(f, "¦Natrium (Na-Al)¦Sodium (Na-Al)¦Natrium (Na-Al)¦¦", &R::NaAl, "ENaAl",
                    one);
  // Comes after the last row, so a new row must be added above this call.
  FinishLayout();
}

void TJordProveEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TJordProveEdit::AfterFill(const TJordProveRecord& Record) {
  // A sample without a day gets today.
  if (Record.Dato <= 0) DDate->SetDayNumber(TodayDayNumber());
  LMedlem->setText(QString::fromStdString(
      TrimText(std::to_string(Record.MedlemsNr) + " " + Record.MedlemNavn.get())));
  // The plot chooser offers the plots of the sample's grower.
  DBLookup1->CL1 = Record.MedlemFp;
}

// ---------------------------------------------------------------------------
// TJordProveOversikt

namespace {

// Builds the grower from the screen's switches. A number that does not parse leaves its field at
// 0, and v can be reused because it is read only after a successful parse. Without a usable
// "MemberFp" the result later counts as all growers.
TJordProveGrower GrowerOfArgs(const TScreenArgs& a) {
  TJordProveGrower g;
  std::int32_t v = 0;
  if (ParseIntText(a.Value("MemberNo"), v)) g.MedlemsNr = v;
  if (ParseIntText(a.Value("MemberFp"), v)) g.MedlemFp = v;
  g.Navn = a.Value("MemberName");
  return g;
}

}  // namespace

// Only translates the arguments and hands over to the other constructor, so both ways in share the
// same set-up. View number 2 is the default, P1 becomes the record mask, and the grower's name
// travels in the Filter parameter.
TJordProveOversikt::TJordProveOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TJordProveOversikt(Owner, Args.Table,
                         Args.ViewType > 0 ? Args.ViewType : JordProveView::OverviewType,
                         Args.ViewNo > 0 ? Args.ViewNo : 2, Args.P1, GrowerOfArgs(Args).MedlemsNr,
                         GrowerOfArgs(Args).MedlemFp, 0, GrowerOfArgs(Args).Navn) {}

// The base gets the record number to list by: the login's own member when there is one, else N3
// with negative values raised to 0. Filter holds the grower's name here and is not a filter for
// the list, which is why the base is given an empty text instead.
TJordProveOversikt::TJordProveOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                       std::int16_t ViewNo, std::uint32_t N1, std::int32_t N2,
                                       std::int32_t N3, std::int32_t,
                                       const std::string& Filter)
    : TdBForm(Owner, Table, ViewType, ViewNo, N1,
              OwnMemberLogin() ? LoginProfile.MemberFp : std::max(0, N3), 0, 0, ""),
      viewNo_(ViewNo > 0 ? ViewNo : 2),
      recMask_(N1 > 0 ? N1 : 1) {
  SetFormName("JordProveOversikt");
  View->PrintLayouts = "WE";
  HideDocuments = true;
  TFilterRow bar(TopPanel, "FilterBar", 34, 600);
  BtnSelMedlem = bar.Button("BtnSelMedlem", "Velg produsent", "Select member", "Vel produsent");
  LProdusent = bar.Figure("LProdusent", 300);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  BtnByttProdusent = AddMsgButton("Bytt produsent", "Change producer", TagByttProdusent, 110, 8);
  if (BtnByttProdusent) {
    BtnByttProdusent->setObjectName("BtnByttProdusent");
    // The button is hidden for levels up to 9; a click on it arrives in FormMessage under
    // TagByttProdusent.
    BtnByttProdusent->setVisible(CurrentUser.Level > 9);
  }
  connect(BtnSelMedlem, &QPushButton::clicked, this, [this] { SelectGrower(); });

  TJordProveGrower g;
  // For a member's own login N2, N3 and Filter are ignored, so the arguments cannot select another
  // grower's samples.
  if (OwnMemberLogin()) {
    // The logged-in member, with its first name first.
    TMedlemRecord m{};
    g.MedlemFp = LoginProfile.MemberFp;
    // The number from the login stands if the member record cannot be read; the name is then left
    // empty.
    g.MedlemsNr = LoginProfile.MemberNo;
    if (dBMedlem && dBMedlem->GetRecord(LoginProfile.MemberFp, &m)) {
      g.MedlemsNr = m.MedlemsNr;
      g.Navn = TrimText(TrimText(m.ForNavn.get()) + " " + TrimText(m.EtterNavn.get()));
    }
    // The grower shown where the choice would be.
    BtnSelMedlem->hide();
  } else {
    g.MedlemsNr = N2;
    g.MedlemFp = std::max(0, N3);
    g.Navn = Filter;
  }
  resize(std::max(width(), 820), std::max(height(), 420));
  // While building_ is true RefreshList returns at once. It must be cleared before SetGrower, or
  // the caption would be set but the list not read for this grower.
  building_ = false;
  SetGrower(g);
  if (OwnMemberLogin()) LProdusent->setText(QString::fromStdString(NumberAndName(grower_)));
  AnchorAtCurrentSize(this);
}

void TJordProveOversikt::FormShow() {
  // The base runs first, so the two buttons end up disabled whatever it does with them.
  TdBForm::FormShow();
  // A member's login looks at its samples; it adds none here.
  if (OwnMemberLogin()) {
    TBtnAdd->setEnabled(false);
    TBtnCopyRec->setEnabled(false);
  }
}

void TJordProveOversikt::SetGrower(const TJordProveGrower& Grower) {
  grower_ = Grower;
  // The record number decides. A grower with a member number or name but no record number is reset
  // completely, so that no half-filled grower reaches the grid's values for new samples.
  if (grower_.MedlemFp <= 0) grower_ = TJordProveGrower{};
  if (grower_.MedlemFp > 0) {
    const std::string name = grower_.Navn;
    SetLanCaptions("Jordprøver for " + name, "Soil samples for " + name,
                   "Jordprøvar for " + name);
  } else {
    SetLanCaptions("Jordprøver for alle medlemmer", "Soil samples for all members",
                   "Jordprøvar for alle medlemmer");
  }
  // The grid is given the grower before the list is read again, so new samples and the lines shown
  // belong to the same one.
  SetGridGrower(View, grower_);
  RefreshList();
}

void TJordProveOversikt::SelectGrower() {
  if (OwnMemberLogin() || !dBMedlem) return;
  // fp goes in as the present grower and comes back as the one chosen in the search.
  std::int32_t fp = grower_.MedlemFp;
  const std::int32_t result =
      SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "P", fp);
  // Cancel keeps the present grower. Any other result that does not lead to a readable member
  // falls through with an empty g, which shows the samples of all growers.
  if (result == mrCancel) return;
  TJordProveGrower g;
  TMedlemRecord m{};
  if (result == mrOk && fp > 0 && dBMedlem->GetRecord(fp, &m)) {
    g.MedlemsNr = m.MedlemsNr;
    g.MedlemFp = fp;
    g.Navn = TrimText(TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get()));
    LProdusent->setText(QString::fromStdString(MedlemNrAndName(m)));
  } else {
    LProdusent->setText(QString());
  }
  TBtnAdd->setEnabled(true);
  SetGrower(g);
}

void TJordProveOversikt::RefreshList() {
  if (building_) return;
  // The view the grid stands in now wins over the one the form was opened with, so a refresh does
  // not throw the user back to the first view.
  const std::int32_t viewNo = View->ViewCtl.OversiktNr > 0 ? View->ViewCtl.OversiktNr : viewNo_;
  // The grower's record number limits the list; 0 lists all growers. The mask is kept from the
  // constructor, where 0 was raised to 1.
  Create2(JordProveView::OverviewType, static_cast<std::int16_t>(viewNo), recMask_,
          grower_.MedlemFp, 0, 0, "");
  ListChanged();
}

void TJordProveOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagByttProdusent) ChangeProducer();
}

std::int32_t TJordProveOversikt::ChangeProducer() {
  if (!dBMedlem) return 0;
  // NextSelectedFp carries its position in line, so -1 starts before the first row. MoveSelectedTo
  // has to start its own walk in the same way.
  std::int32_t selected = 0, line = -1, fp = 0;
  // Only rows with a record number are counted, the same rows that MoveSelectedTo will try, so the
  // number in the question matches what can be moved at most.
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) ++selected;
  if (selected == 0) return 0;
  const std::string caption = LanText("¦Bytt produsent på¦Change producer on¦¦ ") +
                              std::to_string(selected) +
                              LanText(" ¦Poster¦Records¦Postar¦¦");
  std::string text = std::to_string(SystemId);
  if (!AskShortStr(this, "New ID", caption, text)) return 0;
  std::int32_t number = 0;
  // Checked before the member is looked up, so that "12a" is reported as no number and not looked
  // up as 12.
  if (!WholeNumber(text, number)) {
    UiBridge().MessageDlg("'" + text + "' " + LanText("¦er ikke et gyldig heltall¦is not a valid integer value¦er ikkje eit gyldig heiltal¦¦"),
                          TMsgDlgType::Error, mbOK);
    return 0;
  }
  TMedlemRecord m{};
  if (!dBMedlem->GetMedlemByNr(number, false, &m) || m.Header.RecNo <= 0) {
    UiBridge().MessageDlg(LanText("¦Finner ikke medlem nr¦No member with number¦Finn ikkje medlem nr¦¦ ") +
                              std::to_string(number),
                          TMsgDlgType::Warning, mbOK);
    return 0;
  }
  // May be lower than the count in the question, since samples that cannot be locked or saved are
  // left as they were.
  return MoveSelectedTo(m);
}

std::int32_t TJordProveOversikt::MoveSelectedTo(const TMedlemRecord& Member) {
  TdbView* table = Table();
  if (!table || Member.Header.RecNo <= 0) return 0;
  std::int32_t moved = 0, line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    TJordProveRecord s{};
    // The test on fp comes first, so no read or lock is attempted for a row without a record.
    if (fp <= 0 || !table->ReadAndCheckLock(fp, &s)) continue;
    // Number and record number must change together: the edit form shows the number, while the
    // list selects by the record number.
    s.MedlemsNr = Member.MedlemsNr;
    s.MedlemFp = Member.Header.RecNo;
    std::string text;
    // The line text that comes back is not used, because the whole list is read again below. A
    // failed save gives the lock back here, so the sample is not left locked.
    if (table->SaveRecord(&s, View->ViewCtl.OversiktNr, text, 3))
      ++moved;
    else
      table->UnlockRecord(&s);
  }
  // The lines again: a sample moved away leaves a grower's list.
  RefreshList();
  return moved;
}
