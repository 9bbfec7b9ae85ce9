// The crop-note screens: the note edit form and the notes overview.

#include "fields/NotatForms.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QGridLayout>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>

#include "fields/MyNotat.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// The limit is written out in all three languages, so a change of NotatTextMax must be made here
// as well.
const char* const NotatTextCutMessage =
    "¦Teksten er lengre enn 1023 tegn. Bare de første 1023 tegnene blir lagret."
    "¦The text is longer than 1023 characters. Only the first 1023 characters are saved."
    "¦Teksten er lengre enn 1023 teikn. Berre dei første 1023 teikna blir lagra.¦¦";

namespace {

const char* const kTeigTable = "Teig";

// 0 stands for a table that is not in the list.
std::int32_t TableNoOf(const char* Name) {
  TdbView* t = TableList.Find(Name);
  return t ? t->TableNo : 0;
}

// The Index-th (from 0) "|"-separated part of a filter text.
std::string FilterPart(std::string Filter, int Index) {
  // TakeField removes each part from the front, which is why Filter is passed by value. The text
  // starts with "|", so part 0 is empty: in "|Eple|Aroma|0", part 1 is "Eple" and part 2 is
  // "Aroma".
  std::string part;
  for (int i = 0; i <= Index; ++i) part = TakeField(Filter, U'|');
  return part;
}

// Both conditions are needed: without a member record number there is no grower to hold the login
// to.
bool MemberOwnLogin() { return LoginProfile.MemberLogin && LoginProfile.MemberFp > 0; }

}  // namespace

// ---------------------------------------------------------------------------
// TNotatEdit

TNotatEdit::TNotatEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                       std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TNotatRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("NotatEdit");
  using R = TNotatRecord;
  auto& f = Fields;
  DDate = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::Dato, "DDate");
  ETittel = Named(f.Text("¦Tittel¦Title¦Tittel¦¦", &R::Tittel, 40), "ETittel");
  DBLookupTeig = RecordRow(f, "¦Teig¦Plot¦Teig¦¦", kTeigTable, &R::TeigNavn, &R::TeigFp,
                           "DBLookupTeig", 30);
  FKHovedGruppe = CodeRow(f, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::Hovedgruppe, "F1",
                          "FKHovedGruppe", 20);
  FKUnderGruppe = CodeRow(f, "¦Undergruppe¦Sub group¦Undergruppe¦¦", &R::Undergruppe, "F2|F1",
                          "FKUnderGruppe", 20);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  Memo1 = MemoRow(f, "Info", &R::Tekst, "Memo1", {.Width = 420, .Height = 200, .Grows = true});
  FinishLayout();
}

void TNotatEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TNotatEdit::AfterFill(const TNotatRecord& Record) {
  // The plot chooser offers the plots of the note's grower.
  DBLookupTeig->CL1 = Record.MedlemFp;
}

void TNotatEdit::AfterRead(TNotatRecord& Record) {
  bool cut = false;
  // The text is cut by the same rule CanSave uses for its warning, so the flag is not needed here.
  SetZText(Record.Tekst, NotatStoredText(Memo1->toPlainText().toStdString(), cut));
  // A day number below 0 is stored as 0.
  Record.Dato = std::max(0, DDate->GetDayNumber());
}

// Only tells the user that the end of the text will be lost; the answer is true either way, so a
// long note does not block saving.
bool TNotatEdit::CanSave() {
  bool cut = false;
  NotatStoredText(Memo1->toPlainText().toStdString(), cut);
  if (cut) UiBridge().MessageDlg(LanText(NotatTextCutMessage), TMsgDlgType::Information, mbOK);
  return true;
}

// ---------------------------------------------------------------------------
// TNotatOversikt

TNotatOversikt::TNotatOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TNotatOversikt(Owner, Args.Table, Args.ViewType > 0 ? Args.ViewType : NotatView::OverviewType,
                     Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1, Args.P2, Args.P3, Args.P4,
                     Args.Text) {}

// The base class is built before any control exists, so it gets its grower and filter straight
// from the arguments. A member's own login replaces N2 with its own record number. Only the main
// group and variety are taken from Filter, and the plot is set to none: "|Eple|Aroma|37" becomes
// "|Eple|Aroma|0".
TNotatOversikt::TNotatOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                               std::int16_t ViewNo, std::uint32_t N1, std::int32_t N2,
                               std::int32_t N3, std::int32_t N4, const std::string& Filter)
    : TdBForm(Owner, Table, ViewType, ViewNo, N1, MemberOwnLogin() ? LoginProfile.MemberFp : N2,
              N3, N4, "|" + FilterPart(Filter, 1) + "|" + FilterPart(Filter, 2) + "|0"),
      viewNo_(ViewNo > 0 ? ViewNo : 1),
      recMask_(N1 > 0 ? N1 : 1) {
  SetFormName("NotatOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Caption("¦Medlem¦Member¦Medlem¦¦");
  // A member's own login keeps its grower: the field is disabled below.
  EMedlem = bar.MemberSearch("EMedlem", 220, [this] { ChooseGrower(); });
  EMedlem->setFixedWidth(220);
  bar.Caption("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 110);
  bar.Caption("¦Undergruppe¦Sub group¦Undergruppe¦¦");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 110);
  for (TFKLookup* code : {FKHovedGruppe, FKUnderGruppe}) code->setFixedWidth(110);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  bar.NextLine();
  bar.Caption("¦Teig¦Plot¦Teig¦¦");
  DBLookupTeig = bar.Record("DBLookupTeig", 220);
  DBLookupTeig->setFixedWidth(220);
  bar.Period(Date1, Date2);
  for (TMyDate* d : {Date1, Date2}) d->setFixedWidth(110);
  BtnUpdate = bar.Button("BtnUpdate", "Oppdater", "Update", "Oppdater");
  bar.Finish();
  TopPanel->setFixedHeight(96);

  // 1-2: main group and variety from the filter, the default main group
  // for a blank one; the period from N3 and N4.
  std::string main = Utf8Left(TrimText(FilterPart(Filter, 1)), 30);
  const std::string variety = Utf8Left(TrimText(FilterPart(Filter, 2)), 30);
  if (main.empty() && dBMedlem) main = dBMedlem->GetDefaultHovedGruppe();
  FKHovedGruppe->SetItem(main);
  // The variety codes depend on the main group ("F2|F1"), so the main group is passed on before
  // the variety is set.
  FKUnderGruppe->SetMasterNameCode(main);
  FKUnderGruppe->SetItem(variety);
  Date1->SetDayNumber(N3);
  Date2->SetDayNumber(N4);
  if (Table) View->PrintTitle = LanText(Table->Caption2);
  View->PrintLayouts = "FWE";
  HideDocuments = false;
  AllowDocuments = true;

  // 3: a member's login keeps its own grower; staff choose no plot here.
  if (MemberOwnLogin()) {
    EMedlem->setEnabled(false);
  }
  if (LoginProfile.StaffLogin) DBLookupTeig->setEnabled(false);
  DBLookupTeig->SetTableNo(TableNoOf(kTeigTable));
  DBLookupTeig->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    SetPlot(Fp, Text);
  };

  // 6: variety and "Oppdater" ask again; a new main group also becomes the
  // default one.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // Tested before the default is stored, so that a change made while the form is being built
    // does not replace the default main group.
    if (building_) return;
    if (dBMedlem) dBMedlem->SetDefaultHovedGruppe(TrimText(FKHovedGruppe->Text()));
    RefreshList();
  };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  resize(std::max(width(), 1000), std::max(height(), 460));
  // RefreshList does nothing while building_ is set. It is cleared only now that the filters and
  // dates are filled in, and before SetGrower, whose RefreshList would otherwise be skipped.
  building_ = false;
  SetGrower(N2);
  AnchorAtCurrentSize(this);
}

// Has the same layout as the filter given to the base class, now with the chosen plot last:
// "|Eple|Aroma|37", or 0 there when no plot is chosen.
std::string TNotatOversikt::ListFilter() const {
  return "|" + Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKUnderGruppe->Text()), 30) + "|" + std::to_string(plotFp_);
}

void TNotatOversikt::RefreshList() {
  if (building_) return;
  // The view number the grid has now goes first, so a refresh keeps it; the number from the
  // constructor is used only when the grid has none.
  const std::int32_t viewNo = View->ViewCtl.OversiktNr > 0 ? View->ViewCtl.OversiktNr : viewNo_;
  Create2(NotatView::OverviewType, static_cast<std::int16_t>(viewNo), recMask_, GrowerFp(),
          Date1->GetDayNumber() > 0 ? Date1->GetDayNumber() : 0,
          Date2->GetDayNumber() > 0 ? Date2->GetDayNumber() : 0, ListFilter());
  // The newest first, whatever order the lines came in.
  View->SortByColumn(0, false);
  ListChanged();
}

bool TNotatOversikt::SetGrower(std::int32_t MedlemFp) {
  // Applies whatever the caller asks for, so a member's own login cannot be moved to another
  // grower or to all notes.
  if (MemberOwnLogin()) MedlemFp = LoginProfile.MemberFp;
  // The old grower is cleared before the new one is read, and growerFp_ is set only after a
  // successful read, so the two agree. A grower that cannot be read counts as none: the list is
  // asked for without a grower and the result is false. Passing 0 is a valid choice of no grower
  // and gives true.
  std::memset(&grower_, 0, sizeof grower_);
  growerFp_ = 0;
  bool ok = true;
  if (MedlemFp > 0) {
    ok = dBMedlem && dBMedlem->GetRecord(MedlemFp, &grower_) && grower_.Header.RecNo > 0;
    if (ok)
      growerFp_ = MedlemFp;
    else
      std::memset(&grower_, 0, sizeof grower_);
  }
  // The plot chooser and the captions follow the new grower before the list is asked for.
  DBLookupTeig->CL1 = GrowerFp();
  ShowGrower();
  RefreshList();
  return ok;
}

void TNotatOversikt::ShowGrower() {
  // Without a grower the field holds a prompt in brackets instead of a number and name.
  if (GrowerFp() <= 0) {
    SetLanCaptions("Alle notater", "All notes", "Alle notater");
    EMedlem->SetStr("(" + LanText("¦Klikk for å velge¦Click to select¦¦") + ")");
    return;
  }
  const std::string name =
      TrimText(grower_.EtterNavn.get()) + " " + TrimText(grower_.ForNavn.get());
  SetLanCaptions("Notater for " + name, "Notes for " + name, "Notater for " + name);
  EMedlem->SetStr(MedlemNrAndName(grower_));
}

void TNotatOversikt::ChooseGrower() {
  // Only a staff login may choose; a login tied to its own member is turned away even if it is
  // also marked as staff.
  if (!LoginProfile.StaffLogin || MemberOwnLogin() || !dBMedlem) return;
  std::int32_t fp = GrowerFp();
  const std::int32_t result =
      SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "VP", fp);
  // fp goes in as the present grower and comes back as the chosen one. Result 8 drops the grower
  // and lists all notes; any other result leaves the list as it is.
  if (result == mrOk)
    SetGrower(fp);
  else if (result == 8)
    SetGrower(0);
}

// A negative number counts as no plot. The name is not kept, because InitNewRecordForm reads it
// from the chooser when a note is made.
void TNotatOversikt::SetPlot(std::int32_t PlotFp, const std::string&) {
  plotFp_ = std::max(0, PlotFp);
  RefreshList();
}

void TNotatOversikt::InitNewRecordForm(void* Record) {
  // The base class fills the record first; the values below then replace its own. A new note thus
  // takes over the grower, groups and plot chosen in the overview, dated today.
  TdBForm::InitNewRecordForm(Record);
  TNotatRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Dato = TodayDayNumber();
  r.MedlemFp = GrowerFp();
  r.Hovedgruppe.set(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
  r.Undergruppe.set(Utf8Left(TrimText(FKUnderGruppe->Text()), 30));
  r.TeigFp = plotFp_;
  // The name is stored only along with a plot number, so text in the chooser without a chosen plot
  // does not reach the note.
  r.TeigNavn.set(plotFp_ > 0 ? Utf8Left(TrimText(DBLookupTeig->CurrentText()), 40) : std::string());
  std::memcpy(Record, &r, sizeof r);
}

void TNotatOversikt::EditFormCreated(TRecordEditForm* EditForm, void* Record) {
  TdBForm::EditFormCreated(EditForm, Record);
  // An edit form of another class gets no save handler, and the list is then not refreshed from
  // here.
  auto* edit = dynamic_cast<TdBEdit*>(EditForm);
  if (!edit) return;
  // The edit form may still be open after the overview is closed. The QPointer turns null when the
  // overview is destroyed, and it is tested just before use.
  QPointer<TNotatOversikt> self(this);
  edit->OnEditSaved = [self](QObject*, TdBEdit*) {
    // The zero timer puts the refresh off until control is back in the event loop, so the list is
    // not rebuilt in the middle of the edit form's save.
    QTimer::singleShot(0, [self] {
      if (self) self->RefreshList();
    });
  };
}
