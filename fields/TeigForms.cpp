// The plot edit form and the plot overview.

#include "fields/TeigForms.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cstring>
#include <memory>

#include "fields/MyTeig.h"
#include "fields/MyVatning.h"
#include "fields/VatningForms.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

// Where the screens opened from the overview appear, right of and below it.
constexpr int kFieldsOffset = 100;
// Handed to the irrigation screen unchanged as Left and Top, while kFieldsOffset is added to this
// window's own position in ShowFields.
constexpr int kIrrigationLeft = 130;
constexpr int kIrrigationTop = 120;

// The member search's filter and view of the plot overview.
constexpr const char* kGrowerSearchFilter = "VP";

// A login with neither flag set also counts as outside. Where the list is locked to one grower,
// MemberFp must be above 0 as well; ChooseGrower does not ask for that, so an outside login
// without a member record gets no member search either.
bool OutsideLogin() { return LoginProfile.MemberLogin || !LoginProfile.StaffLogin; }

// A practice box: the texts of its list in the current language, from index
// 0 up to the first empty one.
QComboBox* PracticeBox(QWidget* Parent, const char* Name,
                       std::string (*Text)(std::uint16_t, std::int32_t)) {
  // The item index is the stored code, item 3 being code 3, so the texts must be added from 0
  // without a gap. An empty text in the middle of a list would hide the codes after it.
  auto* c = new QComboBox(Parent);
  c->setObjectName(Name);
  // The limit of 100 ends the loop even if the text function never gives an empty text.
  for (std::int32_t i = 0; i < 100; ++i) {
    const std::string t = Text(CurrentLan, i);
    if (t.empty()) break;
    c->addItem(QString::fromStdString(t));
  }
  c->setCurrentIndex(0);
  return c;
}

// Ties a box to one integer member of the record, in both directions: the first function fills the
// box, the second reads it back. The lambdas copy the box pointer, so the box must be made before
// this call.
template <class TRec>
void BindPractice(TRecordBuilder<TRec>& F, const std::string& Caption, QComboBox* Box,
                  std::int32_t TRec::*Field) {
  F.Row(Caption, Box);
  F.Bind(
      Box,
      [=](const TRec& r) {
        std::int32_t v = 0;
        // A byte copy reads the number without requiring the member to be aligned; the way back
        // does the same.
        std::memcpy(&v, &(r.*Field), sizeof v);
        // A code outside the list is shown as item 0. With five texts, 0 to 4 are kept, while 5
        // and -1 give 0. Reading the form back then writes 0 into the record in place of the old
        // code.
        Box->setCurrentIndex(v >= 0 && v < Box->count() ? v : 0);
      },
      [=](TRec& r) {
        // Qt gives index -1 for a box with no choice or no items, which is stored as 0.
        const std::int32_t v = std::max(0, Box->currentIndex());
        std::memcpy(&(r.*Field), &v, sizeof v);
        return true;
      });
}

// The trim takes off the blank that would be left after the number when the name is empty.
std::string GrowerText(std::int32_t MedlemsNr, const std::string& Name) {
  return TrimText(std::to_string(MedlemsNr) + " " + Name);
}

}  // namespace

// ---------------------------------------------------------------------------
// TTeigEdit

TTeigEdit::TTeigEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption)
    : TBuiltEdit<TTeigRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TeigEdit");
  using R = TTeigRecord;
  // Rows appear in the order of these calls, so moving a call moves its field on the screen.
  // NextColumn splits the two columns, and FinishLayout has to come after the last row.
  auto& f = Fields;
  ENavn = Named(f.Text("¦Navn¦Name¦Namn", &R::Navn, 40), "ENavn");
  // The colour marks the one field that CanSave insists on.
  ENavn->SetColor(RequiredFieldColor);
  MPlassering = MemoRow(f, "¦Plassering¦Position¦Plassering", &R::Plassering, "MPlassering",
                        {.Height = 50, .OneLine = false});
  MGrofter = MemoRow(f, "¦Grøfter¦Ditches¦Grøfter", &R::Grofter, "MGrofter", {.Height = 50});
  MAnmerk = MemoRow(f, "¦Anmerk¦Note¦Merknad", &R::Anmerk, "MAnmerk", {.Height = 50});
  ELastYear = Named(f.Int("¦Sist omarbeidt¦Last reworked¦Sist omarbeidd", &R::SistOmarbeidt, 6),
                    "ELastYear");
  f.NextColumn();
  CPruning = PracticeBox(Panel, "CPruning", PruningAdviceText);
  BindPractice(f, "¦Skjæring¦Pruning¦Skjæring", CPruning, &R::Skjaering);
  CSpraying = PracticeBox(Panel, "CSpraying", SprayingAdviceText);
  BindPractice(f, "¦Sprøyting¦Spraying¦Sprøyting", CSpraying, &R::Sproyting);
  CSprayEq = PracticeBox(Panel, "CSprayEq", SprayEquipmentText);
  BindPractice(f, "¦Sprøyteutstyr¦Spray equipment¦Sprøyteutstyr", CSprayEq, &R::Sproyteutstyr);
  CCoverType = PracticeBox(Panel, "CCoverType", CoverTypeText);
  BindPractice(f, "¦Dekkesystem¦Cover system¦Dekkesystem", CCoverType, &R::Dekkesystem);
  EArealBrutto = AmountRow(f, "¦Total areal¦Total area¦Total areal", &R::TotaltAreal, "EArealBrutto",
                           {.Decimals = 2, .AllDecimals = true});
  EArealNetto = AmountRow(f, "¦Netto areal¦Net area¦Netto areal", &R::NettoAreal, "EArealNetto",
                          {.Decimals = 2, .AllDecimals = true});
  EArealTraktor = AmountRow(f, "¦Traktor areal¦Tractor area¦Traktor areal", &R::TraktorAreal,
                            "EArealTraktor", {.Decimals = 2, .AllDecimals = true});
  ERadMeter = AmountRow(f, "¦Radmeter¦Row length¦Radmeter", &R::RadMeter, "ERadMeter",
                        {.Decimals = 1, .AllDecimals = true});
  EAnt = CountRow(f, "¦Ant planter¦No plants¦Tal planter", &R::AntallPlanter, "EAnt");
  EPakterNavn = Named(f.Text("¦Pakter teigen av¦Rented from¦Paktar teigen av", &R::PakterNavn, 30),
                      "EPakterNavn");
  EPakterGNr = CountRow(f, "¦Gard Nr¦Farm no¦Gard Nr", &R::PakterGardsNr, "EPakterGNr");
  EPakterBNr = CountRow(f, "¦Bruks Nr¦Sub no¦Bruks Nr", &R::PakterBruksNr, "EPakterBNr");
  EPakterTil = CountRow(f, "¦Avtale til¦Agreement to¦Avtale til", &R::PakterTil, "EPakterTil");
  EKommuneNr = CountRow(f, "KommuneNr", &R::KommuneNr, "EKommuneNr");
  // Net area, row metres and plants come from the plot's fields.
  EArealNetto->SetEditable(false);
  ERadMeter->SetEditable(false);
  EAnt->SetEditable(false);
  FinishLayout();
}

void TTeigEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

// Keeps the name as it was filled in, for the comparison in MarkChangedFields. Each fill renews
// it, so the comparison belongs to the record now on the screen.
void TTeigEdit::AfterFill(const TTeigRecord& Record) { loadedName_ = Record.Navn.get(); }

bool TTeigEdit::CanSave() {
  if (StrIsBlank(ENavn->GetStr())) {
    LanMessageDlg(this, LanText("¦Navn mangler¦Name missing¦Namn manglar¦¦"),
                          TMsgDlgType::Error, mbOK);
    // The focus goes to the empty field so that the user can type the name at once; the false
    // below holds the save back.
    ENavn->setFocus();
    return false;
  }
  return true;
}

// Flags the record when its name differs from the one AfterFill kept; changes in other fields set
// no flag here. The untyped buffer is handled through a typed copy, which is written back only
// when the flag was set.
void TTeigEdit::MarkChangedFields(void* Record) {
  TTeigRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (r.Navn.get() != loadedName_) {
    SetRecChangeFlags(TeigNameChangedFlag, r);
    std::memcpy(Record, &r, sizeof r);
  }
}

// ---------------------------------------------------------------------------
// TTeigProducerBox

TTeigProducerBox::TTeigProducerBox(QWidget* Owner, const std::string& Caption,
                                   const std::string& Start)
    : TMyLanForm2(Owner) {
  setObjectName("TeigProducerBox");
  SetCaption(Caption);
  BtnOK->setDefault(true);
  TFormBuilder rows(Panel1);
  EValue = NamedEdit(Panel1, "EValue", rows.CharWidth(24));
  LPrompt = Named(rows.Row("New ID", EValue), "LPrompt");
  // The box hands back plain text; ChangeProducerOnSelected turns it into a number after OK and
  // refuses what does not parse.
  EValue->SetStr(Start);
  FitToRows(300);
}

// ---------------------------------------------------------------------------
// TTeigOversikt

TTeigOversikt::TTeigOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TTeigOversikt(Owner, Args.Table, Args.ViewType > 0 ? Args.ViewType : TeigView::ListType,
                    Args.ViewNo > 0 ? Args.ViewNo : TeigView::ListNo, Args.P1 > 0 ? Args.P1 : 1,
                    Args.P2, Args.P3, Args.P4, Args.Text) {}

// The base class gets its grower filter before the body runs. For an outside login with a member
// record that is the login's own member, whatever P2 says: P2 57 with MemberFp 12 lists grower 12.
// The grower members start from P2, P3 and Text, and the body replaces them under the same
// condition, so that filter and shown name agree.
TTeigOversikt::TTeigOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                             std::int32_t P3, std::int32_t, const std::string& Text)
    : TdBForm(Owner, Table, ViewType, ViewNo, P1,
              OutsideLogin() && LoginProfile.MemberFp > 0 ? LoginProfile.MemberFp : P2, 0, 0, ""),
      medlemFp_(P2),
      medlemsNr_(P3),
      medlemNavn_(Text) {
  SetFormName("TeigOversikt");
  View->PrintLayouts = "FWE";
  TFilterRow bar(TopPanel, "FilterBar", 34, 700);
  bar.Label("Medlem", "Member", "Medlem");
  EMedlem = bar.MemberSearch("EMedlem", 220, [this] { ChooseGrower(); });
  bar.Finish();
  TopPanel->setFixedHeight(66);

  BtnShowFelt = AddMsgButton("Vis felt", "Show fields", TagShowFields, 90, 0);
  BtnMerge = AddMsgButton("Slå sammen", "Combine", TagMerge, 90, 3);
  BtnVanning = AddMsgButton("Vanning", "Irrigation", TagIrrigation, 90, 0);
  BtnByttProdusent =
      AddMsgButton("Bytt produsent", "Change producer", TagChangeProducer, 110, ChangeProducerLevel);
  // Each button pointer is tested before use, here and in SelectionChanged; new code that touches
  // a button should keep to that.
  if (BtnShowFelt) BtnShowFelt->setObjectName("BtnShowFelt");
  if (BtnMerge) {
    BtnMerge->setObjectName("BtnMerge");
    // Combining takes at least two plots, so the button waits for SelectionChanged to enable it.
    BtnMerge->setEnabled(false);
  }
  if (BtnVanning) {
    BtnVanning->setObjectName("BtnVanning");
    BtnVanning->SetHints("Merk en teig for å vise vanning, merk flere for å sette vanning",
                         "Mark one plot to show its irrigation, several to set irrigation",
                         "Merk ein teig for å vise vatning, merk fleire for å setje vatning");
  }
  if (BtnByttProdusent) {
    BtnByttProdusent->setObjectName("BtnByttProdusent");
    // The level must be higher than the limit; a user exactly at it does not see the button.
    BtnByttProdusent->setVisible(CurrentUser.Level > ChangeProducerShownAbove);
  }

  // Number and name come from the login here, so the member record need not be read.
  if (OutsideLogin() && LoginProfile.MemberFp > 0) {
    medlemFp_ = LoginProfile.MemberFp;
    medlemsNr_ = LoginProfile.MemberNo;
    medlemNavn_ = CurrentUser.Name.get();
    EMedlem->SetStr(GrowerText(medlemsNr_, medlemNavn_));
  } else if (medlemFp_ > 0) {
    // The caller's number and name are shown as given; only SetGrower looks the member up.
    EMedlem->SetStr(GrowerText(medlemsNr_, medlemNavn_));
    SetCaption(LanText("¦Teiger¦Areas¦Teigar¦¦ ") + medlemNavn_);
  }
  // Enlarges but never shrinks: a window of 800 by 300 becomes 800 by 420.
  resize(std::max(width(), 760), std::max(height(), 420));
  // Until this point RefreshList returns at once, so setting up the controls cannot ask for the
  // list again.
  building_ = false;
}

void TTeigOversikt::ChooseGrower() {
  if (OutsideLogin() || !dBMedlem) return;
  // The search works on a local copy. The grower changes only through SetGrower, so closing the
  // search with another result leaves list and caption as they were.
  std::int32_t fp = medlemFp_;
  const std::int32_t result =
      SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, kGrowerSearchFilter, fp);
  // mrOk takes the grower found, and result 8 goes back to all growers.
  if (result == mrOk)
    SetGrower(fp);
  else if (result == 8)
    SetGrower(0);
}

void TTeigOversikt::SetGrower(std::int32_t MedlemFp) {
  if (OutsideLogin() && LoginProfile.MemberFp > 0) return;  // a member keeps itself
  // Cleared before the lookup, so that a number of 0, a missing member table and a failed read all
  // end the same way, with the list for all growers.
  medlemFp_ = 0;
  medlemsNr_ = 0;
  medlemNavn_.clear();
  TMedlemRecord m{};
  if (MedlemFp > 0 && dBMedlem && dBMedlem->GetRecord(MedlemFp, &m)) {
    medlemFp_ = MedlemFp;
    medlemsNr_ = m.MedlemsNr;
    medlemNavn_ = MedlemName(m);
    EMedlem->SetStr(MedlemNrAndName(m));
    SetCaption(LanText("¦Teiger¦Areas¦Teigar¦¦ ") + medlemNavn_);
  } else {
    EMedlem->SetStr("");
    SetCaption(LanText("¦Teiger for alle medlememer¦Area for all members¦Teigar for alle medlemmer¦¦"));
  }
  // Comes last because RefreshList takes its filter from medlemFp_.
  RefreshList();
}

// Asks for the list again with the view type and number now in use, so a view the user has
// switched to is kept. Only a type of 0 or below, or a view number of 0, falls back to the
// standard list. The grower is the only filter passed on.
void TTeigOversikt::RefreshList() {
  if (building_) return;
  const TViewCtl& c = View->ViewCtl;
  Create2(c.ViewType > 0 ? c.ViewType : TeigView::ListType,
          static_cast<std::int16_t>(c.OversiktNr == 0 ? TeigView::ListNo : c.OversiktNr), 1,
          medlemFp_, 0, 0, "");
}

void TTeigOversikt::BeforeNewRecordForm(void* Record) {
  TdBForm::BeforeNewRecordForm(Record);
  // In a list for all growers there is no owner to suggest, and the record stays as the base class
  // left it.
  if (medlemFp_ <= 0) return;
  TTeigRecord r;
  std::memcpy(&r, Record, sizeof r);
  // The member number and the member's record number are set together, since a plot carries both
  // and they must point to the same grower.
  r.MedlemsNr = medlemsNr_;
  r.MedlemFp = medlemFp_;
  std::memcpy(Record, &r, sizeof r);
}

void TTeigOversikt::SelectionChanged() {
  TdBForm::SelectionChanged();
  // The same limit as in MergeSelected, which gives up below two lines.
  if (BtnMerge) BtnMerge->setEnabled(View->SelectedCount() > 1);
}

// The record numbers of the selected lines, in the order the view gives them. Lines without a
// number above 0 are left out, so the result can be shorter than SelectedCount and even empty.
std::vector<std::int32_t> TTeigOversikt::SelectedFps() const {
  std::vector<std::int32_t> fps;
  // NextSelectedFp moves both values on from call to call; -1 starts the walk before the first
  // line.
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) fps.push_back(fp);
  return fps;
}

// The tags given to AddMsgButton in the constructor come back here in Msg.Msg. A new button needs
// both its tag there and a case here.
void TTeigOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagShowFields:
      ShowFields();
      break;
    case TagMerge:
      MergeSelected();
      break;
    case TagChangeProducer:
      ChangeProducerOnSelected();
      break;
    case TagIrrigation:
      Irrigation();
      break;
    default:
      // Messages without a case of their own must reach the base class, or the buttons it handles
      // would stop working.
      TdBForm::FormMessage(Msg);
  }
}

// Opens the fields of the one selected plot in a plain TdBForm, filtered on the plot's record
// number with today's day number beside it. Gives null when there is not exactly one usable line
// or no "Felt" table.
QWidget* TTeigOversikt::ShowFields() {
  if (!View->RequireOneSelected(Caption())) return nullptr;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp) || fp <= 0) return nullptr;
  TdbView* fields = TableList.Find("Felt");
  if (!fields) return nullptr;
  auto* form = new TdBForm(this, fields, TeigView::FieldsOfPlotType, TeigView::FieldsOfPlotNo, 1,
                           fp, static_cast<std::int32_t>(DayNumberToday()), 0, "");
  // The form is deleted when it is closed, not first together with the overview, so the returned
  // pointer is good only while the window is open.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->AllowAdd = false;
  form->AllowCopy = false;
  form->HideAddCopy = true;
  form->move(x() + kFieldsOffset, y() + kFieldsOffset);
  form->show();
  return form;
}

// Combines the selected plots into the first one, which is kept. Returns the number of fields
// moved, or -1 when nothing was combined: fewer than two lines, different owners, a no to the
// question or a table of another class.
std::int32_t TTeigOversikt::MergeSelected() {
  const std::int32_t count = View->SelectedCount();
  if (count < 2) return -1;
  // The owner of every selected line (column 0), and the plots in order.
  std::vector<std::int32_t> owners, fps;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    std::int32_t owner = 0;
    // The owner is read from the text of the line, not from the record. A view whose column 0
    // holds something else would upset the comparison of owners.
    ParseIntText(TrimText(View->Lines().SubString(line, 0)), owner);
    owners.push_back(owner);
    fps.push_back(fp);
  }
  // Checked before the question, so the user is not asked to confirm a merge that cannot be done.
  if (!PlotOwnersAgree(owners)) {
    LanMessageDlg(this, LanText("¦Kan bare slå sammen teiger med samme eier¦Can only combine area "
                                  "with the same owner¦Kan berre slå saman teigar med same eigar¦¦"),
                          TMsgDlgType::Error, mbOK);
    return -1;
  }
  const std::string question = LanText("¦Slå sammen¦Combine¦Slå saman¦¦ ") +
                               std::to_string(count) + LanText(" ¦teiger¦areas¦teigar¦¦");
  if (LanMessageDlg(this, question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return -1;
  // Table() gives the general table type, and MergeInto belongs to the plot table alone.
  auto* table = dynamic_cast<TdBTeig*>(Table());
  if (!table) return -1;
  const TdBTeig::TMergeResult done = table->MergeInto(fps);
  // The merged plots leave the list.
  for (std::int32_t merged : done.Merged) {
    // Looked up afresh for each plot, because every deletion can shift the lines below it.
    std::int32_t at = -1;
    if (View->FindFp(merged, at)) View->DeleteLine(at);
  }
  // The kept plot saved again, so that its line shows the new figures.
  auto kept = std::make_unique<TTeigRecord>();
  // Stays empty when the kept plot cannot be read; the closing message then has no name at its
  // end.
  std::string keptName;
  if (table->ReadAndLock(fps.front(), kept.get())) {
    keptName = kept->Navn.get();
    std::string text;
    // SaveRecord also delivers the line text that goes into the list. Only a failed save needs the
    // explicit unlock below.
    if (table->SaveRecord(kept.get(), View->ViewCtl.OversiktNr, text, 3)) {
      std::int32_t at = -1;
      if (View->FindFp(fps.front(), at)) View->SetLineNoRefresh(at, text, fps.front());
    } else {
      table->UnlockRecord(kept.get());
    }
  }
  // One repaint covers the deleted lines and the line set without a refresh.
  View->update();
  LanMessageDlg(this, std::to_string(done.FieldsMoved) +
                            LanText(" ¦felt flyttet til¦fields moved to¦felt flytta til¦¦ ") +
                            keptName,
                        TMsgDlgType::Information, mbOK);
  return done.FieldsMoved;
}

// Moves the selected plots to another grower, chosen by member number. Returns the number of
// records changed, or -1 when it stops before changing any: no selection, a cancelled box, text
// that is not a number or an unknown member.
std::int32_t TTeigOversikt::ChangeProducerOnSelected() {
  if (!View->RequireSelection(Caption())) return -1;
  const std::string caption = LanText("¦Bytt produsent på¦Change producer on¦¦ ") +
                              std::to_string(View->SelectedCount()) +
                              LanText(" ¦Poster¦Records¦Postar¦¦");
  TTeigProducerBox box(this, caption, std::to_string(SystemId));
  if (box.ShowModal() != mrOk) return -1;
  std::int32_t number = 0;
  if (!ParseIntText(TrimText(box.EValue->GetStr()), number)) {
    LanMessageDlg(this, LanText("¦Ugyldig tall¦Not a valid number¦Ugyldig tal¦¦"),
                          TMsgDlgType::Error, mbOK);
    return -1;
  }
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem || !dBMedlem->GetMedlemByNr(number, false, m.get())) {
    LanMessageDlg(this, LanText("¦Finner ikke medlem¦Member not found¦Finn ikkje medlem¦¦"),
                          TMsgDlgType::Error, mbOK);
    return -1;
  }
  // Both values are taken from the record just read, not from the typed text, so number and record
  // number belong to the same member.
  const std::int32_t nr = m->MedlemsNr, fp = m->Header.RecNo;
  // ChangeMarked takes the selected records one by one through this function, and its result tells
  // changed lines from skipped ones.
  const TMarkedChange done = ChangeMarked<TTeigRecord>(*Table(), *View, [&](TTeigRecord& r) {
    TdBTeig::SetProducer(r, nr, fp);
    return true;
  });
  TellSkippedLines(done);
  return done.Changed;
}

// One selected plot opens its irrigation overview, several open a dialog that writes the same
// irrigation to them all. Only the first way returns a widget; the second returns null even after
// a successful write and leaves its result in lastIrrigation_.
QWidget* TTeigOversikt::Irrigation() {
  if (!View->RequireSelection(Caption())) return nullptr;
  const std::vector<std::int32_t> fps = SelectedFps();
  if (fps.empty()) return nullptr;
  if (fps.size() == 1) {
    TTeigRecord plot{};
    // The grower is read from the plot itself, because medlemFp_ is 0 when the overview lists all
    // growers.
    if (!Table()->GetRecord(fps.front(), &plot)) return nullptr;
    const auto today = static_cast<std::int32_t>(DayNumberToday());
    TScreenArgs a;
    a.Table = dBVatning;
    a.ViewType = VatningView::ListType;
    a.ViewNo = OutsideLogin() ? VatningView::MemberNo : VatningView::OfficeNo;
    a.P1 = 1;
    a.P2 = plot.MedlemFp;
    // The period runs from the day IrrigationFirstDay works out for today up to and including
    // today's number.
    a.P3 = IrrigationFirstDay(today);
    a.P4 = today;
    // The plot's record number goes after the bar: plot 57 gives "|57".
    a.Text = "|" + std::to_string(fps.front());
    a.Left = kIrrigationLeft;
    a.Top = kIrrigationTop;
    a.Options = {"GrowerReadOnly"};
    return OpenScreen("TVatningOversikt", this, a);
  }
  // Cleared before the dialog, so that after a cancel it does not still hold the result of an
  // earlier round.
  lastIrrigation_ = 0;
  if (!dBVatning) return nullptr;
  TVatningSetOnTeigar dialog(this);
  dialog.LInfo->setText(QString::fromStdString(LanText("¦Set vatning på¦Sett irrigationon¦¦ ") +
                                               std::to_string(fps.size()) +
                                               LanText(" ¦teiger¦areas¦teigar¦¦")));
  dialog.DDate->SetDayNumber(static_cast<std::int32_t>(DayNumberToday()));
  dialog.EmmVann->SetStr("0");
  dialog.ENote->SetStr("");
  if (dialog.ShowModal() != mrOk) return nullptr;
  std::int32_t mm = 0;
  ParseIntText(TrimText(dialog.EmmVann->GetStr()), mm);
  // All plots go in one call and share the same day, amount and note.
  lastIrrigation_ =
      dBVatning->WriteForPlots(fps, dialog.DDate->GetDayNumber(), mm, dialog.ENote->GetStr());
  LanMessageDlg(this, std::to_string(fps.size()) + LanText(" ¦er oppdatert¦is updated¦¦"),
                        TMsgDlgType::Information, mbOK);
  return nullptr;
}

// Registers makers that need nothing but an owner, so each dialog can be built by name with sample
// values and without a selection or a stored record.
void RegisterPlotFormsForLayout() {
  RegisterForm(
      "TTeigProducerBox",
      [](QWidget* Owner) -> QWidget* {
        return new TTeigProducerBox(Owner, "Bytt produsent på 3 Poster", "1");
      },
      "The new grower of selected plots");
  RegisterForm(
      "TVatningSetOnTeigar",
      [](QWidget* Owner) -> QWidget* { return new TVatningSetOnTeigar(Owner); },
      "Irrigation on several plots");
  RegisterForm(
      "TVatningEdit",
      [](QWidget* Owner) -> QWidget* {
        // Static because the form is given the record's address, which must stay valid after the
        // maker returns. The sample values are set again on every call.
        static TVatningRecord record{};
        record.Header.Flags = 1;
        record.MmVann = 12;
        record.TeigNavn.set("Solbakken");
        // An unbound table object gives the form its record size.
        static TdBVatning table;
        auto* form = new TVatningEdit(Owner, nullptr, &table, 0, &record, "Vatning");
        // The maker builds the form directly, so it also has to take this step that follows
        // construction.
        form->FormCreated();
        return form;
      },
      "One irrigation record");
}

#include "moc_TeigForms.cpp"
