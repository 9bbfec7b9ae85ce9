// The spraying journal of one grower, and the treatments of one field.

#include "fields/spray/SproytOversikt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <algorithm>

#include "fields/MyFelt.h"
#include "records/fields/FeltRecord.h"
#include "fields/spray/SproytViewsCommon.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

// Builds two list screens over the treatment table: the treatments of one grower in a year, and
// those of one field in a year. In both, a changed filter leads to RefreshList, which requests the
// view with the current choices, sorts the lines and calls ListChanged. The building_ flag keeps
// RefreshList idle until the constructor has filled the boxes and is about to call InitOverview.
// The grower screen also keeps the grower's number, name and sprayer outputs, which SetGrower
// loads and Defaults hands out.
constexpr int kSproytNewTag = 2201;
constexpr int kSproytRecalcTag = 2202;
constexpr const char* kSproytDateTitle = "¦Dato¦Date¦¦";

// Sorts the lines ascending by the column titled "Dato"/"Date" (the grid
// reports a missing one).
void SproytSortByDate(TView* View) {
  // No columns: no list came back (the failure was reported with it).
  if (View->ColumnCount() == 0) return;
  std::int32_t col = -1;
  // The second lookup runs only when the first finds nothing. If both fail, the lines stay in the
  // order they came in.
  if (!View->FindColumn(kSproytDateTitle, col, 2, false) &&
      !View->FindColumn(kSproytDateTitle, col, 0, true))
    return;
  View->SortByColumn(col, true);
}

}  // namespace

// No separator stands between the parts: index 2 with main group " Eple " gives "2Eple". A combo
// box without a selection reports -1, which is sent as 0. Trimming comes before the cut to 30, so
// outer blanks do not use up the length.
std::string SproytOversiktFilter(int GroupIndex, const std::string& MainGroup) {
  return std::to_string(std::max(0, GroupIndex)) + Utf8Left(TrimText(MainGroup), 30);
}

// ---------------------------------------------------------------------------
// TSproytOversikt

TSproytOversikt::TSproytOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TSproytOversikt(Owner, Args.Table, Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P2) {
  // Runs after the delegated constructor, so the caller's caption replaces the grower title set
  // there. A later SetGrower puts its own title in place again.
  if (!Args.Caption.empty()) SetScreenCaption(Args.Caption);
}

// The order matters: boxes first, then the grower, then the box contents, then the signal
// handlers, and the first list last. While building_ is true, SetGrower only stores its values and
// neither shows the grower nor requests a list.
TSproytOversikt::TSproytOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                                 std::int32_t MedlemFp)
    : TdBForm(Owner, Table, TBareTag{}), viewNo_(ViewNo > 0 ? ViewNo : 1) {
  SetFormName("SproytOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  EMedlem = SproytBarMemberBox(bar);
  FKFruktGruppe = SproytBarLookup(bar, "FKFruktGruppe", "F1",
                                  "Hovedgruppe", "Main group", "Hovudgruppe");
  CYear = SproytBarCombo(bar, "CYear", "År", "Year", "År");
  CTreatment = SproytBarCombo(bar, "CTreatment", "Behandling", "Treatment", "Behandling");
  // The units of the amounts, on a line of their own.
  bar.NextLine();
  LSprayNote = bar.Label("Sprøytemiddel og ugrasmiddel i ml eller gram", "Spraying ingrediences in ml or grams",
                         "Sprøytemiddel og ugrasmiddel i ml eller gram", "LSprayNote");
  LFertNote = bar.Label("Gjødsel i kg", "Fertilizer in kg", "Gjødsel i kg", "LFertNote");
  bar.Finish();
  TopPanel->setFixedHeight(94);

  BtnNew = AddMsgButton("Ny sprøyting", "New spraying", kSproytNewTag, 100, 0);
  if (BtnNew) BtnNew->setObjectName("BtnNew");
  BtnRecalc = AddMsgButton("Recalc", "Recalc", kSproytRecalcTag, 80, 0);
  if (BtnRecalc) {
    BtnRecalc->setObjectName("BtnRecalc");
    BtnRecalc->setVisible(TdBSproyt::ExtendedJournal());
  }

  // 1: the grower.
  if (LoginProfile.MemberLogin) {
    // The logged-in member: number and name from the login, the sprayer
    // from his record.
    const TSproytGrower g = SproytLoginGrower();
    // Called for the sprayer outputs; the login's own number and name are written over the result
    // below. They therefore hold even when the member record cannot be read.
    SetGrower(g.MedlemFp);
    medlemFp_ = g.MedlemFp;
    medlemsNr_ = g.MedlemsNr;
    navn_ = g.Navn;
  } else {
    // A negative number counts as no grower. A positive one is kept even if SetGrower cannot read
    // the record, so the list is still requested for it.
    medlemFp_ = std::max(MedlemFp, 0);
    if (medlemFp_ > 0) SetGrower(medlemFp_);
  }
  FillYearCombo(2006, 0, CYear, 0, false);
  SproytFillGroupCombo(CTreatment);
  // Called by hand because the year box is not connected yet; without it the main group lookup
  // would have no date limits until the user changed the year.
  YearChanged();

  connect(CYear, &QComboBox::currentIndexChanged, this, [this](int) {
    YearChanged();
    RefreshList();
  });
  connect(CTreatment, &QComboBox::currentIndexChanged, this, [this](int) { RefreshList(); });
  FKFruktGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  EMedlem->installEventFilter(new TSproytPressFilter(EMedlem, [this] { EMedlemClick(); }));

  building_ = false;
  // The arguments match those of RequestView in RefreshList. Change the two together, or the first
  // list and the later ones will differ.
  InitOverview(1002, viewNo_, 1, medlemFp_, SproytFirstDay(Year()), SproytLastDay(Year()),
               FilterText(), 0);
  // Keeps the right to add as it stands after InitOverview. UpdateAddButton overwrites AllowAdd
  // itself, so the original answer has to be stored separately.
  addRight_ = AllowAdd;
  AllowCopy = AllowCopy && !ReadOnlyView;
  ShowGrower();
  AnchorAtCurrentSize(this);
}

// The function-local static makes one slot for all the forms. It is created on the first call, so
// a step can be set before any overview exists.
THookSlot<bool(QWidget*)>& TSproytOversikt::RecalcStep() {
  static THookSlot<bool(QWidget*)> slot("TSproytOversikt::RecalcStep");
  return slot;
}

int TSproytOversikt::Year() const { return SproytComboYear(CYear); }

std::string TSproytOversikt::FilterText() const {
  return SproytOversiktFilter(CTreatment->currentIndex(), FKFruktGruppe->Text());
}

TSproytOversiktDefaults TSproytOversikt::Defaults() const {
  TSproytOversiktDefaults d;
  d.MedlemsNr = medlemsNr_;
  d.MedlemFp = medlemFp_;
  d.Navn = navn_;
  d.Ytelse0 = ytelse_[0];
  d.Ytelse1 = ytelse_[1];
  d.Ytelse2 = ytelse_[2];
  return d;
}

// The date limits are set before the old items are dropped. The chosen main group is read before
// ClearItems and put back afterwards, so a change of year does not lose the filter text.
void TSproytOversikt::YearChanged() {
  // The main groups offered are those of the chosen year.
  const int year = Year();
  FKFruktGruppe->L2 = SproytFirstDay(year);
  FKFruktGruppe->L3 = SproytLastDay(year);
  const std::string kept = FKFruktGruppe->Text();
  FKFruktGruppe->ClearItems();
  if (!kept.empty()) FKFruktGruppe->SetItem(kept);
}

// The arguments are ignored: the list is always requested from the form's own grower and filter
// boxes.
void TSproytOversikt::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                              std::int32_t, std::int32_t, const std::string&) {
  RefreshList();
}

void TSproytOversikt::RefreshList() {
  if (building_ || !Table()) return;
  // Read once, so that both ends of the period belong to the same year.
  const int year = Year();
  Table()->RequestView(1002, viewNo_, 1, medlemFp_, SproytFirstDay(year), SproytLastDay(year),
                       FilterText(), *View);
  SproytSortByDate(View);
  ListChanged();
}

void TSproytOversikt::ShowGrower() {
  // Either number is enough to count as known. With neither, the box is emptied and the caption
  // stays as it was.
  const bool known = medlemFp_ > 0 || medlemsNr_ > 0;
  EMedlem->SetStr(known ? TSproytGrower{medlemsNr_, medlemFp_, navn_}.Text() : std::string());
  if (known) {
    const std::string title =
        "Sprøyting/Gjødsling for " + std::to_string(medlemsNr_) + " " + navn_;
    SetLanCaptions(title, title, title);
  }
}

void TSproytOversikt::UpdateAddButton() {
  // Worked out from the stored right and not from the current AllowAdd, so a false result is not
  // permanent: with the right present, member number 0 gives false, and choosing a grower with
  // number 1204 gives true again.
  AllowAdd = addRight_ && !ReadOnlyView && medlemsNr_ > 0;
  TBtnAdd->setEnabled(AllowAdd);
  if (BtnNew) BtnNew->setEnabled(AllowAdd);
}

// The record is read into locals first, so a failed read returns before any field of the form has
// changed.
bool TSproytOversikt::SetGrower(std::int32_t Fp) {
  TSproytGrower g;
  TMedlemRecord m{};
  if (!SproytReadGrower(Fp, g, &m)) return false;
  medlemFp_ = g.MedlemFp;
  medlemsNr_ = g.MedlemsNr;
  navn_ = g.Navn;
  // The grower's own sprayer (the first); outputs he has not given keep
  // the defaults.
  std::int32_t tank = 0, pressure = 0;
  double out[3] = {0, 0, 0};
  if (dBMedlem && dBMedlem->GetSprayerData(Fp, 1, tank, pressure, out[0], out[1], out[2])) {
    const double defaults[3] = {DefaultYtelse0, DefaultYtelse1, DefaultYtelse2};
    // Each output is judged separately: a sprayer with 28, 0 and 21 gives 28, 25 and 21, the 25
    // being the default of the middle one.
    for (int i = 0; i < 3; ++i) ytelse_[i] = out[i] > 0 ? out[i] : defaults[i];
  }
  if (!building_) {
    ShowGrower();
    RefreshList();
  }
  return true;
}

void TSproytOversikt::EMedlemClick() {
  if (LoginProfile.MemberLogin || !dBMedlem) return;
  // Goes in as the current grower and comes back as the chosen one. Only mrOk with a positive
  // number changes the grower.
  std::int32_t recNo = medlemFp_;
  const std::int32_t result = SproytSearchGrower(this, recNo);
  if (result == mrOk && recNo > 0) SetGrower(recNo);
  UpdateAddButton();
}

int TSproytOversikt::Recalc() {
  if (!TdBSproyt::ExtendedJournal() || !Table()) return 0;
  if (!CheckWired(RecalcStep().IsSet(), "the fertiliser recalculation of the extended treatment form"))
    return 0;
  int done = 0;
  std::int32_t line = -1, fp = 0;
  // The walk starts from line -1, and line carries the position from one call to the next.
  // Selected lines without a positive record number are skipped.
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    TRecordEditForm* form = Table()->OpenEditFormByFp(this, fp, 0, 0, "");
    // The guarded pointer turns null if the step deletes the form, which makes the test after the
    // step valid. A form still visible is left open, and a hidden one is deleted later from the
    // event loop.
    QPointer<QWidget> widget = dynamic_cast<QWidget*>(form);
    if (!widget) continue;
    if (RecalcStep()(widget)) ++done;
    // A form the step left behind unseen goes with its treatment done.
    if (widget && !widget->isVisible()) widget->deleteLater();
  }
  return done;
}

void TSproytOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kSproytNewTag) {
    // AllowAdd is tested here too, so the message adds nothing when adding is off, whatever state
    // the button is in.
    if (AllowAdd) DoAdd();
  } else if (Msg.Msg == kSproytRecalcTag) {
    Recalc();
  } else {
    TdBForm::FormMessage(Msg);
  }
}

void TSproytOversikt::FormShow() {
  TdBForm::FormShow();
  // Asked again at each showing, since the constructor's answer may be out of date by then.
  if (BtnRecalc) BtnRecalc->setVisible(TdBSproyt::ExtendedJournal());
  if (BtnNew) BtnNew->setEnabled(AllowAdd);
}

// Starts at the grid itself and climbs the parent widgets, returning the nearest overview. A null
// view, or one that is not a widget, gives null.
TSproytOversikt* SproytOversiktOfView(TLinkView* View) {
  auto* grid = dynamic_cast<QWidget*>(View);
  for (QWidget* w = grid; w; w = w->parentWidget())
    if (auto* o = dynamic_cast<TSproytOversikt*>(w)) return o;
  return nullptr;
}

// ---------------------------------------------------------------------------
// TSproytOversiktForFelt

TSproytOversiktForFelt::TSproytOversiktForFelt(QWidget* Owner, const TScreenArgs& Args)
    : TSproytOversiktForFelt(Owner, Args.Table, Args.P4, Args.P2) {
  if (!Args.Caption.empty()) SetScreenCaption(Args.Caption);
}

TSproytOversiktForFelt::TSproytOversiktForFelt(QWidget* Owner, TdbView* Table, std::int32_t Year,
                                               std::int32_t FeltFp)
    : TdBForm(Owner, Table, TBareTag{}),
      year_(Year > 0 ? Year : SproytCurrentYear()),
      feltFp_(FeltFp) {
  SetFormName("SproytOversiktForFelt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 600);
  CYear = SproytBarCombo(bar, "CYear", "År", "Year", "År");
  CTreatment = SproytBarCombo(bar, "CTreatment", "Behandling", "Treatment", "Behandling");
  bar.Finish();
  TopPanel->setFixedHeight(64);

  CYear->addItem(QString::number(year_));
  CYear->setCurrentIndex(0);
  // The year is fixed for the life of this form; the box has one item and only displays it.
  CYear->setEnabled(false);
  SproytFillGroupCombo(CTreatment, 4);
  connect(CTreatment, &QComboBox::currentIndexChanged, this, [this](int) { RefreshList(); });

  building_ = false;
  InitOverview(1003, 1, 1, feltFp_, SproytFirstDay(year_), SproytLastDay(year_), "0", 0);
  // Set after InitOverview, so that adding and copying are off here whatever it left in the flags.
  AllowAdd = AllowCopy = false;
  HideAddCopy = true;
  const std::string year = std::to_string(year_);
  // The general title is set first and remains when the field record cannot be read. Otherwise it
  // is replaced by one with the year, the TeigNavn and both groups, such as "Spraying 2024 for
  // Nordjordet - Eple, Aroma".
  SetLanCaptions("Oversikt Sprøytinger for felt", "Spray journal for field",
                 "Oversikt Sprøytingar for felt");
  TFeltRecord f{};
  if (feltFp_ > 0 && dBFelt && dBFelt->GetRecord(feltFp_, &f)) {
    const std::string text = TrimText(f.TeigNavn.get()) + " - " + TrimText(f.Hovedgruppe.get()) +
                             ", " + TrimText(f.Undergruppe.get());
    SetLanCaptions("Sprøytinger " + year + " for " + text, "Spraying " + year + " for " + text,
                   "Sprøytingar " + year + " for " + text);
  }
  AnchorAtCurrentSize(this);
}

void TSproytOversiktForFelt::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                     std::int32_t, std::int32_t, const std::string&) {
  RefreshList();
}

// Here the filter is the treatment index alone, without a main group. Sorting uses the third
// column, hence the test for more than two columns.
void TSproytOversiktForFelt::RefreshList() {
  if (building_ || !Table()) return;
  Table()->RequestView(1003, 1, 1, feltFp_, SproytFirstDay(year_), SproytLastDay(year_),
                       std::to_string(std::max(0, CTreatment->currentIndex())), *View);
  if (View->ColumnCount() > 2) View->SortByColumn(2, true);
  ListChanged();
}

#include "moc_SproytOversikt.cpp"
