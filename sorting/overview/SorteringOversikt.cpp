/*
 * Shows sortings in a filtered list, with sums above it and buttons that approve, correct, combine
 * or summarise the selected lines. ListFilter turns the filter controls into one text, which
 * RefreshList hands to the list, and UpdateSums adds up the columns of the rows shown. Button
 * presses arrive as tags in FormMessage. Simple edits share ChangeSelected, which locks, checks,
 * saves and redraws one sorting at a time, while combining has its own path because it saves one
 * sorting and deletes others. The flag building_ holds back reloads while the constructor fills
 * the controls, and memberFp_ carries a delivery instead of a grower when byDelivery_ is set.
 */
#include "sorting/overview/SorteringOversikt.h"

#include <QComboBox>
#include <QEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "sorting/correct/SorteringKorreksjonOpen.h"
#include "records/sorting/SorteringCalc.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"

namespace {

// The values run on from 2201 in the order written. BuildControls gives each button its tag and
// FormMessage switches on the same names, so a new button needs an entry here, a button there and
// a case in the switch.
enum : int {
  TagSovGodkjenn = 2201,
  TagSovSms,
  TagSovKorriger,
  TagSovSlaSammen,
  TagSovVisLevering,
  TagSovVerktoy,
  TagSovSammendrag,
  TagSovOppdater,
};

// Compared with CurrentUser.Level each time the tools menu opens. The button level below is
// instead handed to NamedMsgButton when the buttons are made.
constexpr int kSovToolLevel = 9;
constexpr int kSovButtonLevel = 8;

// Such texts hold the language versions between ¦ marks, and LanText turns them into the one to
// show.
constexpr const char* kSovAll = "¦Alle¦All¦Alle¦¦";
constexpr const char* kSovNoMainGroup =
    "¦Hovedgruppe er ikke valgt¦Main group not selected¦Hovedgruppe er ikkje valgt¦¦";
constexpr const char* kSovSettledSkipped =
    "¦sorteringer er avregnet og ble ikke endret¦sortings are settled and were not changed"
    "¦sorteringar er avrekna og vart ikkje endra¦¦";

// The outer trim removes the joining space when either name is blank, so a grower with one name
// gets no stray blank.
std::string SovMemberName(const TMedlemRecord& M) {
  return TrimText(TrimText(M.EtterNavn.get()) + " " + TrimText(M.ForNavn.get()));
}

}  // namespace

// Gives the whole calendar year that Today lies in: any day of 2024 gives 1 January 2024 to 31
// December 2024. Both results are always written.
void SortingDefaultPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  FromDay = static_cast<std::int32_t>(EncodeDateValue(y, 1, 1));
  ToDay = static_cast<std::int32_t>(EncodeDateValue(y, 12, 31));
}

// Unpacks the general screen arguments: P2 is the grower or the delivery, P3 and P4 are the first
// and last day. Param has no counterpart there and is passed as 0.
TSorteringOversikt::TSorteringOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TSorteringOversikt(Owner, Args.Table, Args.ViewType, Args.ViewNo, Args.Text, Args.P2, Args.P3,
                         Args.P4, 0, Args.Caption) {}

// The order of the steps matters: controls are built, filled from the filter text, narrowed by the
// login, given default group and period, and then the list is opened. Setting controls on the way
// may trigger RefreshList, which returns at once as long as building_ is set. A view type or view
// number of 0 means the ordinary list and view 1.
TSorteringOversikt::TSorteringOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                       std::int16_t OversiktNr, const std::string& Filter,
                                       std::int32_t MemberFp, std::int32_t FromDay,
                                       std::int32_t ToDay, std::int32_t Param,
                                       const std::string& Caption)
    : TdBForm(Owner, Table, TBareTag{}),
      viewType_(ViewType == 0 ? SorteringView::ListType : ViewType),
      viewNo_(OversiktNr == 0 ? 1 : OversiktNr),
      param_(Param),
      caption_(Caption) {
  SetFormName("SorteringOversikt");
  // Must be known before the grower is handled below, since it decides whether MemberFp is read as
  // a delivery or a grower.
  byDelivery_ = viewType_ == SorteringView::OfDeliveryType;
  BuildControls();

  // The filter text the form was made with.
  const TSortOverviewFilter f = ParseSortOverviewFilter(Filter);
  COkologisk->setChecked(f.Organic);
  CLevSalgsOrg->setChecked(f.DeliverySalesOrg);
  FKSalgsOrg->SetItem(f.SalesOrg);
  FKHovedGruppe->SetItem(f.MainGroup);
  FKUnderGruppe->SetItem(f.SubGroup);
  FKMaskin->SetItem(f.Machine);
  // Kept in a field and not in a control, because the packing-house combo is still empty at this
  // point. ApplyLogin may replace it.
  gln_ = f.Gln;

  // The grower (for the list of one delivery: the delivery).
  if (byDelivery_) {
    memberFp_ = MemberFp;
    EMedlem->hide();
  } else if (MemberFp >= 2) {
    // Numbers below 2 do not count as a grower; SetMember uses the same limit.
    memberFp_ = MemberFp;
  }
  // Comes after the filter text has been applied, so that the login's own grower, sales
  // organization and GLN win over what the text asked for.
  ApplyLogin();
  // Skipped for a delivery, whose number would otherwise be looked up as a grower, and for a
  // grower login, where ApplyLogin has already filled in the number and the name.
  if (!byDelivery_ && !LoginProfile.MemberLogin) SetMember(memberFp_ >= 2 ? memberFp_ : 0);

  // The stored default fills in only when neither the filter text nor anything before has set a
  // main group. For a delivery no default is used, as it would hide sortings of other groups.
  if (TrimText(FKHovedGruppe->Text()).empty() && dBMedlem && !byDelivery_)
    FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());

  // The period.
  std::int32_t from = 0, to = 0;
  SortingDefaultPeriod(TodayDayNumber(), from, to);
  // Days of 0 or less count as not given and fall back to the current year.
  Date1->SetDayNumber(FromDay > 0 ? FromDay : from);
  // With a start but no end, the later of the start and 31 December of this year is used. A start
  // on 10 January next year therefore gives a period of that single day, not one that ends before
  // it begins.
  Date2->SetDayNumber(ToDay > 0 ? ToDay : (FromDay > 0 ? std::max(FromDay, to) : to));
  // The group lookups carry the period in L1 and L2. RefreshList copies it again, since the dates
  // can have been changed by then.
  for (TFKLookup* l : {FKHovedGruppe, FKUnderGruppe}) {
    l->L1 = Date1->GetDayNumber();
    l->L2 = Date2->GetDayNumber();
  }
  View->PrintLayouts = "FWE";
  // Changes that the grid reports by itself also reach the sums this way, without a reload.
  View->OwnerListChanged = [this](TView*) { UpdateSums(); };
  SetCaptions();
  // From here on a change in a control reloads the list. The first list is opened by InitOverview
  // just below, with the same filter values that RefreshList later gives to Create2.
  building_ = false;
  InitOverview(viewType_, viewNo_, 1, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
               ListFilter(), 0);
  SetCaptions();
  // Adding and deleting as the login allows (InitOverview set the rights).
  if (LoginProfile.MemberLogin) {
    AllowAdd = AllowCopy = AllowDelete = false;
    HideAddCopy = HideDelete = true;
  }
  // Applies to staff too, and comes after InitOverview for the same reason as the block above. The
  // button is set afterwards from the final value of AllowDelete.
  if (CurrentUser.Level < 9) AllowDelete = false;
  TBtnDelete->setEnabled(AllowDelete);
  // Enlarges a small window to at least 1000 by 480 but leaves a larger one alone.
  // AnchorAtCurrentSize works from the size reached here, so it stays last.
  resize(std::max(width(), 1000), std::max(height(), 480));
  UpdateSums();
  AnchorAtCurrentSize(this);
}

// Creates the controls, the buttons and the tools menu, and connects them. ApplyLogin and the
// filter code use these pointers, so this must run before both.
void TSorteringOversikt::BuildControls() {
  TFilterRow row1(TopPanel, "FilterRow1", 34, 1000);
  EMedlem = row1.ReadOnlyEdit("EMedlem", 180);
  row1.Period(Date1, Date2);
  row1.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = row1.Code("FKHovedGruppe", "F1", 100);
  row1.Label("Undergruppe", "Sub group", "Undergruppe");
  FKUnderGruppe = row1.Code("FKUnderGruppe", "F2|F1", 100);
  // Ties the sub group lookup to the main group lookup, whose code F1 is also part of the sub
  // group's own code.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  row1.Label("Salgs.Org", "Sales org.", "Salgs.Org");
  FKSalgsOrg = row1.Code("FKSalgsOrg", "SS", 100);
  row1.Stretch();

  TFilterRow row2(TopPanel, "FilterRow2", 64, 1000);
  LMaskin = row2.Label("Sorteringsmaskin", "Grading machine", "Sorteringsmaskin", "LMaskin");
  FKMaskin = row2.Code("FKMaskin", "SM", 100);
  COkologisk = row2.Check("COkologisk", "Bare økologisk", "Organic only", "Berre økologisk");
  CLevSalgsOrg = row2.Check("CLevSalgsOrg", "Salgsorg for levering", "Sales org. of delivery",
                            "Salsorg for levering");
  CLevSalgsOrg->setToolTip(QString::fromStdString(
      LanText("¦Normalt brukes produsentens SalgsOrg¦Normally the grower's sales org. is used"
              "¦Normalt vert produsenten sin SalgsOrg brukt¦¦")));
  LPakkeri = row2.Label("Pakkeri", "Packery", "Pakkeri", "LPakkeri");
  ComboPakkeri = row2.Combo("ComboPakkeri", 140);
  row2.Stretch();

  TFilterRow row3(TopPanel, "SumRow", 94, 1000);
  // The figure titles are the same in the three languages, so one text is passed three times.
  auto sum = [&row3](const char* Name, const char* Title) {
    row3.Label(Title, Title, Title);
    return row3.Figure(Name, 130);
  };
  LStd1 = sum("LStd1", "Std1");
  LStd2 = sum("LStd2", "Std2");
  LUtkast = sum("LUtkast", "Utkast");
  LSortert = sum("LSortert", "Sortert");
  LSortert->setMinimumWidth(260);
  row3.Stretch();
  // The rows start at 34, 64 and 94. The fixed height has to grow with them if another row is
  // added.
  TopPanel->setFixedHeight(126);

  auto button = [this](const char* Name, const char* Nb, const char* En, int Tag, int Width,
                       int Level, const char* Hint) {
    // The result is tested before use, and the code that later shows, hides or positions these
    // buttons tests the pointers in the same way. Keep those tests when adding a button.
    TMyBitBtn* b = NamedMsgButton(this, Name, Nb, En, Tag, Width, Level);
    if (b && Hint) b->setToolTip(QString::fromStdString(LanText(Hint)));
    return b;
  };
  BtnGodkjenn = button("BtnGodkjenn", "Godkjenn", "Approve", TagSovGodkjenn, 80, kSovButtonLevel,
                       "¦Godkjenn sortering¦Approve sorting¦Godkjenn sortering¦¦");
  BtnSMS = button("BtnSMS", "SMS", "SMS", TagSovSms, 60, kSovButtonLevel, "¦Send SMS¦Send SMS¦¦");
  BtnKorriger = button("BtnKorriger", "Korriger", "Correct", TagSovKorriger, 75, kSovButtonLevel,
                       "¦Mange verktøy for å korreigere sorteringsresultat¦Tools to correct the "
                       "sorting result¦¦");
  BtnSlaSammen = button("BtnSlaSammen", "Slå sammen", "Combine", TagSovSlaSammen, 85,
                        kSovButtonLevel,
                        "¦Slå sammen like linjer som er samme sortering - snitt pr time blir "
                        "oppdatert¦Combine lines of the same sorting - average per hour is "
                        "updated¦¦");
  BtnVisLevering = button("BtnVisLevering", "Vis Levering", "Show delivery", TagSovVisLevering, 90,
                          0, nullptr);
  BtnVerktoy = button("BtnVerktoy", "Verktøy", "Tools", TagSovVerktoy, 75, 6, nullptr);
  BtnSammendrag = button("BtnSammendrag", "Sammendrag", "Summary", TagSovSammendrag, 90,
                         kSovButtonLevel,
                         "¦Viser summer for alle prisgrupper¦Shows the sums of all price groups¦¦");
  BtnOppdater = button("BtnOppdater", "Oppdater", "Refresh", TagSovOppdater, 75, 0, nullptr);

  ToolsMenu = new QMenu(this);
  ToolsMenu->setObjectName("ToolsMenu");
  // Takes slots that return nothing. The menu owns the action, and the stored pointer is kept so
  // that the rights can be set later.
  auto action = [this](const char* Name, const char* Text, void (TSorteringOversikt::*Slot)()) {
    QAction* a = ToolsMenu->addAction(QString::fromStdString(LanText(Text)));
    a->setObjectName(Name);
    connect(a, &QAction::triggered, this, [this, Slot] { (this->*Slot)(); });
    return a;
  };
  ActBytPrisgruppe = action("ActBytPrisgruppe", "¦Bytt prisgruppe¦Replace price groups",
                            &TSorteringOversikt::ReplacePriceGroup);
  ActBytSalgsOrg = action("ActBytSalgsOrg", "¦Bytt salgsorganisasjon¦Replace sales organization",
                          &TSorteringOversikt::ReplaceSalesOrg);
  // Made by hand because CombineSelected returns a bool and so does not fit the slot type that the
  // helper above takes. The result is dropped here.
  ActSlaSammen = ToolsMenu->addAction(QString::fromStdString(
      LanText("¦Slå sammen sorteringer¦Combine sortings¦Slå saman sorteringar")));
  ActSlaSammen->setObjectName("ActSlaSammen");
  connect(ActSlaSammen, &QAction::triggered, this, [this] { CombineSelected(); });
  ActOvervekt = action("ActOvervekt", "¦Sett overvekt%¦Set overweight%¦Sett overvekt%",
                       &TSorteringOversikt::SetOverweight);
  ActGrupper = action("ActGrupper", "¦Bytt hovedgruppe/undergruppe¦Replace main-sub group¦¦",
                      &TSorteringOversikt::ReplaceGroups);
  ActPakkeri = action("ActPakkeri", "¦Sett pakkeri¦Set packery¦¦", &TSorteringOversikt::SetPakkeri);

  // Captured by copy in each handler. It does nothing during construction, when setting a lookup
  // could otherwise start a reload with half the filter in place.
  auto reload = [this] {
    if (!building_) RefreshList();
  };
  for (TFKLookup* l : {FKHovedGruppe, FKUnderGruppe, FKSalgsOrg, FKMaskin})
    l->OnFKChanged = [reload](TFKLookup*) { reload(); };
  // clicked is sent for the user's clicks and not for setChecked, so the settings made in the
  // constructor and in ApplyLogin do not come through here.
  connect(COkologisk, &QCheckBox::clicked, this, reload);
  connect(CLevSalgsOrg, &QCheckBox::clicked, this, reload);
  // activated is sent when the user picks an entry, not when code sets the index, so filling the
  // combo in ComboPakkeriDropDown starts no reload.
  connect(ComboPakkeri, &QComboBox::activated, this, [this](int i) { ComboPakkeriChange(i); });
  // The field is read-only and works as a button: eventFilter turns a mouse press on it into the
  // grower search.
  EMedlem->installEventFilter(this);
  EMedlem->setCursor(Qt::PointingHandCursor);
  // The packing houses are fetched on the first drop-down.
  ComboPakkeri->installEventFilter(this);
}

// Fits the controls to one of the login kinds: grower, staff or sub-packer. A staff login with the
// sub-packer mark counts as sub-packer, not as staff. It overwrites filter values already set, so
// it must run after the filter text is applied and before the list is opened.
void TSorteringOversikt::ApplyLogin() {
  const bool member = LoginProfile.MemberLogin;
  const bool staff = LoginProfile.StaffLogin && !LoginProfile.SubPacker;
  const bool sub = LoginProfile.SubPacker;
  if (member) {
    // A grower sees its own sortings only and changes nothing.
    memberFp_ = LoginProfile.MemberFp;
    memberText_ = TrimText(LoginProfile.MemberName1 + " " + LoginProfile.MemberName2);
    EMedlem->SetStr(memberText_);
    EMedlem->setEnabled(false);
    for (TMyBitBtn* b : {BtnGodkjenn, BtnSMS, BtnKorriger, BtnSlaSammen, BtnVisLevering, BtnVerktoy,
                         BtnSammendrag})
      if (b) b->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{LMaskin, FKMaskin, LPakkeri, ComboPakkeri,
                                                      COkologisk})
      w->hide();
    // ListFilter still reads hidden controls. Without clearing them, a value from the filter text
    // would narrow the grower's list with nothing on screen to show it.
    COkologisk->setChecked(false);
    FKMaskin->SetItem("");
  }
  // A login bound to a sales organization has it filled in and locked. Growers are left out, as
  // their list is already limited by memberFp_.
  if (!StrIsBlank(LoginProfile.SalesOrg) && !member) {
    FKSalgsOrg->SetItem(TrimText(LoginProfile.SalesOrg));
    FKSalgsOrg->setEnabled(false);
  }
  if (BtnSMS) {
    BtnSMS->setVisible(staff || sub);
    // Visibility follows the kind of login, while the right to send follows the user: without the
    // right the button is shown but greyed.
    BtnSMS->setEnabled(CurrentUser.MaySendSms);
  }
  CLevSalgsOrg->setVisible(staff);
  // Cleared as well as hidden, since the box would otherwise still count in the filter.
  if (!staff) CLevSalgsOrg->setChecked(false);
  // The packing-house filter: staff logins while the sub-packer switch is on.
  const bool chooser = staff && PakkeriMode();
  LPakkeri->setVisible(chooser);
  ComboPakkeri->setVisible(chooser);
  // Replaces any GLN from the filter text, so a sub-packer's list is filtered on its own packing
  // house.
  if (sub) gln_ = LoginProfile.OwnGLN;
  // Requires level 10 or more, one above the other tools. ShowToolsMenu tests the same level again
  // when it enables the action.
  ActPakkeri->setVisible(PakkeriMode() && CurrentUser.Level > 9);
}

// A caption given by the caller wins. Otherwise the grower's name is added, except for a delivery.
// SetMember calls this again because the name changes with the grower.
void TSorteringOversikt::SetCaptions() {
  if (!caption_.empty()) {
    SetScreenCaption(caption_);
    return;
  }
  if (!memberText_.empty() && !byDelivery_)
    SetLanCaptions("Sorteringer for " + memberText_, "Sorting for " + memberText_,
                   "Sorteringar for " + memberText_);
  else
    SetLanCaptions("Sorteringer", "Sorting", "Sorteringar");
}

// Trimmed and cut to 30, so a lookup holding just blanks counts as no main group. The tools that
// need a main group test this for empty.
std::string TSorteringOversikt::MainGroup() const { return Utf8Left(TrimText(FKHovedGruppe->Text()), 30); }

// The counterpart of the parsing in the constructor: the same fields are written back to text. A
// new filter control has to be added in both places, or it is lost when the list reloads.
std::string TSorteringOversikt::ListFilter() const {
  TSortOverviewFilter f;
  f.Organic = COkologisk->isChecked();
  f.DeliverySalesOrg = CLevSalgsOrg->isChecked();
  f.SalesOrg = FKSalgsOrg->Text();
  f.MainGroup = FKHovedGruppe->Text();
  f.SubGroup = FKUnderGruppe->Text();
  f.Machine = FKMaskin->Text();
  f.Gln = gln_;
  return SortOverviewFilterText(f);
}

// Reloads the list from the current controls, then sets the column hints and the sums. Filter
// changes, a new grower and the refresh button all end here.
void TSorteringOversikt::RefreshList() {
  if (building_) return;
  // The main group chosen last is the next overview's default.
  if (dBMedlem && !MainGroup().empty()) dBMedlem->SetDefaultHovedGruppe(MainGroup());
  for (TFKLookup* l : {FKHovedGruppe, FKUnderGruppe}) {
    l->L1 = Date1->GetDayNumber();
    l->L2 = Date2->GetDayNumber();
  }
  // memberFp_ is passed as it stands: 0 for all growers, otherwise a grower, or the delivery when
  // the view type is the one for a delivery.
  Create2(viewType_, viewNo_, 1, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          ListFilter());
  // The day columns of view 3 explain themselves; in the others both
  // columns offer the search.
  for (std::int32_t c : {7, 9}) {
    TViewColumn* col = View->Column(c);
    if (!col) continue;
    const char* hint =
        viewNo_ == SorteringView::DaysView
            ? (c == 7 ? "¦Antall dager sortert etter innmelding¦No. of days sorted after delivery is "
                        "made¦Antal dagar sortert etter innmelding¦¦"
                      : "¦Antall dager sortert etter mottat på lager¦No. of days sorted after "
                        "delivery is received¦Antal dagar sortert etter motteken på lager¦¦")
            : "¦Klikk med høyre mustast for søk i kolonnen¦Click with the right mouse button to "
              "search the column¦Klikk med høgre mustast for søk i kolonna";
    col->setToolTip(QString::fromStdString(LanText(hint)));
  }
  UpdateSums();
}

// The base class goes first, so the sums are taken from the list as it is after the change.
void TSorteringOversikt::ListChanged() {
  TdBForm::ListChanged();
  UpdateSums();
}

// Sums what the grid shows, not the records in the table, and covers all its lines whether
// selected or not. Columns are found by title, so a title changed in the view must be changed here
// too.
void TSorteringOversikt::UpdateSums() {
  TSortOverviewSums s;
  struct TCol {
    const char* Title;
    double* Sum;
  };
  const TCol cols[] = {{"¦Tot¦Tot¦¦", &s.Tot},
                       {"¦Sortert¦Sorted¦¦", &s.Sortert},
                       {"¦Kl1¦Cl1¦¦", &s.Kl1},
                       {"¦Kl2¦Cl2¦¦", &s.Kl2},
                       {"¦Utkast¦Disposed¦¦", &s.Utkast}};
  for (const TCol& c : cols) {
    std::int32_t col = -1;
    // A view that lacks the column adds nothing to that sum; the others are still worked out.
    if (!View->FindColumn(c.Title, col, 1, false)) continue;
    // Lines without a record number are left out. Rows of 100 and 250 kg and a line with number 0
    // showing 350 give 350, not 700.
    for (std::int32_t i = 0; i < View->LineCount(); ++i)
      if (View->LineFp(i) > 0) *c.Sum += View->CellFloat(i, col);
  }
  const TSortOverviewSumTexts t = SortOverviewSumTexts(s);
  LStd1->setText(QString::fromStdString(t.Std1));
  LStd2->setText(QString::fromStdString(t.Std2));
  LUtkast->setText(QString::fromStdString(t.Utkast));
  // This text holds language versions and goes through LanText, unlike the three figures above.
  LSortert->setText(QString::fromStdString(LanText(t.Sortert)));
}

// ---------------------------------------------------------------------------
// The grower and the packing house

void TSorteringOversikt::SetMember(std::int32_t MemberFp) {
  // Fixes the grower the list is limited to; anything below 2 becomes 0, which means all growers.
  // The text is cleared first so that the previous grower's name cannot remain.
  memberFp_ = MemberFp >= 2 ? MemberFp : 0;
  memberText_.clear();
  if (memberFp_ > 0 && dBMedlem) {
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem->GetRecord(memberFp_, m.get()))
      memberText_ = std::to_string(m->MedlemsNr) + " " + SovMemberName(*m);
  }
  EMedlem->SetStr(memberFp_ > 0 ? memberText_ : LanText(kSovAll));
  SetCaptions();
  // Has no effect when called from the constructor, where building_ is still set.
  RefreshList();
}

// Lets the user pick another grower. Grower logins and delivery lists are turned away, because
// there memberFp_ must not change.
void TSorteringOversikt::EMedlemClick() {
  if (LoginProfile.MemberLogin || byDelivery_ || !dBMedlem) return;
  std::int32_t recNo = memberFp_;
  const std::int32_t result = SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "VA", recNo);
  // The search answers 8 for all growers and mrOk for a chosen one. Other answers, such as cancel,
  // leave the list as it was.
  if (result == 8)
    SetMember(0);
  else if (result == mrOk && recNo > 0)
    SetMember(recNo);
}

// Runs on the mouse press, before the combo opens, so the names are there when the list drops
// down. The flag makes later presses return at once and keep the user's choice.
void TSorteringOversikt::ComboPakkeriDropDown() {
  if (pakkeriFilled_) return;
  pakkeriFilled_ = true;
  ComboPakkeri->clear();
  // The server lists the own company first.
  for (const TPakkeri& p : PakkeriList()) ComboPakkeri->addItem(QString::fromStdString(p.Name));
  // The blank entry at the end means no packing-house filter. It is made current so that no house
  // appears chosen before the user picks one.
  ComboPakkeri->addItem(QString());
  ComboPakkeri->setCurrentIndex(ComboPakkeri->count() - 1);
}

// Turns the entry into a GLN for the filter. With houses A and B, index 0 gives the own company's
// GLN, index 1 looks up B by name, and the blank index 2 gives 0. The own company is recognised by
// position, so the order of filling matters.
void TSorteringOversikt::ComboPakkeriChange(int Index) {
  const std::string name = TrimText(ComboPakkeri->itemText(Index).toStdString());
  if (Index == 0)
    gln_ = OwnPakkeri().Gln;
  else if (name.empty())
    gln_ = 0;
  else
    gln_ = ::PakkeriGln(name);
  RefreshList();
}

// ---------------------------------------------------------------------------
// Buttons

int TSorteringOversikt::ChangeSelected(const std::function<bool(TSorteringRecord&)>& Change) {
  // Runs Change on each selected sorting and returns the number saved. A sorting is read and
  // locked, checked, changed, saved and redrawn before the next one is taken, so one that fails
  // does not stop the others. The paths that give up after locking call UnlockRecord; a new exit
  // from the loop must do the same, or the sorting stays locked for others.
  auto* table = dynamic_cast<TdBSortering*>(Table());
  if (!table) return 0;
  int saved = 0, locked = 0, settled = 0, failed = 0;
  auto rec = std::make_unique<TSorteringRecord>();
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    // No lock was obtained here, so there is nothing to release.
    if (!table->ReadAndCheckLock(fp, rec.get())) {
      ++locked;
      continue;
    }
    // Tested on the record just read under the lock, not on what the grid shows, which may be
    // older.
    if (!SorteringMayChange(*rec, CurrentUser.Level)) {
      table->UnlockRecord(rec.get());
      ++settled;
      continue;
    }
    // A Change that returns false leaves the sorting unsaved, and it is not counted or reported.
    if (!Change(*rec)) {
      table->UnlockRecord(rec.get());
      continue;
    }
    std::string text;
    // The save fills text with the line for the view's current layout, and SetLine puts it in the
    // grid without a reload.
    if (!table->SaveRecord(rec.get(), View->ViewCtl.OversiktNr, text, 3)) {
      table->UnlockRecord(rec.get());
      ++failed;
      continue;
    }
    View->SetLine(line, text, fp);
    ++saved;
  }
  UpdateSums();
  // Builds one message with a line per reason: two settled and one locked sorting give two lines.
  // Nothing is shown when there was nothing to report.
  std::string told;
  if (settled > 0) told = std::to_string(settled) + " " + LanText(kSovSettledSkipped);
  if (locked > 0) {
    if (!told.empty()) told += "\r\n";
    told += std::to_string(locked) + " " +
            LanText("¦poster var låst og ble ikke endret¦records were locked and not changed"
                    "¦postar var låste og vart ikkje endra¦¦");
  }
  if (failed > 0) {
    if (!told.empty()) told += "\r\n";
    told += std::to_string(failed) + " " +
            LanText("¦poster kunne ikke lagres¦records could not be saved¦postar kunne ikkje lagrast¦¦");
  }
  if (!told.empty()) UiBridge().MessageDlg(LanText(told), TMsgDlgType::Warning, mbOK);
  return saved;
}

// Marks the selected sortings as approved after one question that shows their number. It has its
// own loop because ChangeSelected would skip settled sortings.
void TSorteringOversikt::BtnGodkjennClick() {
  if (!View->RequireSelection(Caption())) return;
  if (UiBridge().MessageDlg(LanText("Godkjenn " + std::to_string(View->SelectedCount())),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // Approving is no change of the result: the settled lock does not stop it.
  auto* table = dynamic_cast<TdBSortering*>(Table());
  if (!table) return;
  auto rec = std::make_unique<TSorteringRecord>();
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    // The number is tested first, so lines without a record never reach the lock. Sortings that
    // cannot be locked are passed over.
    if (fp <= 0 || !table->ReadAndCheckLock(fp, rec.get())) continue;
    rec->Godkjent = 1;
    std::string text;
    if (table->SaveRecord(rec.get(), View->ViewCtl.OversiktNr, text, 3))
      View->SetLine(line, text, fp);
    else
      table->UnlockRecord(rec.get());
  }
  UpdateSums();
}

// Collects one recipient per grower from the selected sortings, opens the message window and logs
// what was sent.
void TSorteringOversikt::BtnSMSClick() {
  if (!View->RequireSelection(Caption())) return;
  if (!dBMedlem || !Table()) return;
  TTlfNrList recipients;
  auto rec = std::make_unique<TSorteringRecord>();
  auto m = std::make_unique<TMedlemRecord>();
  std::vector<std::int32_t> members;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0 || !Table()->GetRecord(fp, rec.get()) || rec->MedlemFp <= 0) continue;
    // One message per grower, however many of its sortings are selected.
    if (std::find(members.begin(), members.end(), rec->MedlemFp) != members.end()) continue;
    // Noted before the grower is read, so a grower whose record cannot be read is not tried again
    // for its next sorting.
    members.push_back(rec->MedlemFp);
    if (!dBMedlem->GetRecord(rec->MedlemFp, m.get())) continue;
    // The line stored is the grower's first selected one; its later sortings are skipped above.
    recipients.AddNumbers(m->Mobil.get(), line, SovMemberName(*m));
  }
  // Reached with zero when no selected grower gave a usable number. The message window is then not
  // opened.
  if (recipients.Count() == 0) {
    UiBridge().MessageDlg(LanText("¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  TEditSMS sms(this, View, recipients, "", "");
  sms.setObjectName("SorteringSms");
  sms.ShowModal();
  auto* log = dynamic_cast<TdBMelding*>(TableList.Find("Melding"));
  // Logged only after a real sending, and only if the message table was found; the cast gives null
  // otherwise.
  if (sms.WasSent() && log)
    log->LogMessage(recipients.NumbersText(), sms.GetMessageText(), CurrentUser.Name.get(),
                    recipients.Count(), sms.SmsCount(), sms.GetResultText());
}

// The main group is required before the selection is looked at, and the focus is moved to the
// lookup so the user can fill it in at once.
void TSorteringOversikt::BtnKorrigerClick() {
  if (MainGroup().empty()) {
    UiBridge().MessageDlg(LanText(kSovNoMainGroup), TMsgDlgType::Error, mbOK);
    FKHovedGruppe->setFocus();
    return;
  }
  if (!View->RequireSelection(Caption())) return;
  OpenSorteringKorreksjon(this, View);
}

// Opens the deliveries behind exactly one selected sorting, each in its own window.
void TSorteringOversikt::BtnVisLeveringClick() {
  if (!View->RequireOneSelected(Caption()) || !Table()) return;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp)) return;
  auto rec = std::make_unique<TSorteringRecord>();
  TdbView* deliveries = TableList.Find("Levering");
  if (!deliveries || !Table()->GetRecord(fp, rec.get())) return;
  // The delivery slots may have gaps, and empty ones are skipped. The offset follows the slot, so
  // slots 0 and 2 open at 0 and 200, and the windows do not cover each other fully.
  for (int i = 0; i < SorteringLevRader; ++i) {
    const std::int32_t lev = rec->Levering[i].LeveringFp;
    if (lev <= 0) continue;
    if (TRecordEditForm* f =
            deliveries->OpenEditFormByFp(this, lev, y() + 100 * i, x() + 100 * i, ""))
      if (auto* w = dynamic_cast<QWidget*>(f)) w->show();
  }
}

void TSorteringOversikt::BtnSammendragClick() {
  if (View->SelectedCount() < 2) {
    UiBridge().MessageDlg(LanText("¦Merk minst 2 linjer¦Select minimum 2 lines¦¦"), TMsgDlgType::Information,
                  mbOK);
    return;
  }
  std::string fps;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    if (!fps.empty()) fps += ",";
    fps += std::to_string(fp);
  }
  TScreenArgs a;
  a.Table = Table();
  a.ViewType = SorteringView::SummaryType;
  a.ViewNo = SorteringView::Summary;
  a.P1 = 1;
  a.Text = fps;
  a.Caption = "¦Sammendrag¦Summary¦Samandrag¦¦";
  a.Left = 120;
  a.Top = 130;
  // The plain table overview of the summary list.
  auto* form = new TdBForm(this, Table(), a.ViewType, a.ViewNo, 1, 0, 0, 0, a.Text);
  form->setObjectName("SorteringSammendrag");
  form->setWindowFlag(Qt::Window);
  form->SetScreenCaption(a.Caption);
  form->move(x() + a.Left, y() + a.Top);
  form->show();
}

// The rights are worked out at each opening, from the user's level at that moment. Actions below
// the level stay visible but disabled.
void TSorteringOversikt::ShowToolsMenu() {
  const bool level = CurrentUser.Level >= kSovToolLevel;
  for (QAction* a : {ActBytPrisgruppe, ActBytSalgsOrg, ActSlaSammen, ActOvervekt, ActGrupper})
    a->setEnabled(level);
  ActPakkeri->setEnabled(CurrentUser.Level > 9);
  // popup returns at once; the chosen action runs later from the signal connected in
  // BuildControls.
  if (BtnVerktoy) ToolsMenu->popup(BtnVerktoy->mapToGlobal(QPoint(0, BtnVerktoy->height())));
}

// ---- the tools --------------------------------------------------------------------

namespace {

// The old and the new price group of the main group, chosen in two lookups.
class TSovPriceGroupDialog : public QDialog {
 public:
  // Both lookups list the price groups of the given main group, so the two choices come from the
  // same group. The main group is part of the filter string: Eple gives SA|Eple.
  TSovPriceGroupDialog(QWidget* Owner, const std::string& MainGroup) : QDialog(Owner) {
    setObjectName("SorteringBytPrisgruppe");
    setWindowTitle(QString::fromStdString(LanText("¦Bytt prisgruppe¦Replace price groups")));
    auto* grid = new QGridLayout(this);
    auto lookup = [&](const char* Name) {
      auto* l = new TDBLookup(this);
      l->setObjectName(Name);
      l->setMinimumWidth(200);
      l->CViewType = PrisGruppeView::ListType;
      l->COversiktNr = 2;
      l->CStr = "SA|" + MainGroup;
      if (dBPrisGruppe) l->SetTableNo(dBPrisGruppe->TableNo);
      return l;
    };
    Old = lookup("LookupOld");
    New = lookup("LookupNew");
    grid->addWidget(new TMyLabel("Gammel prisgruppe", "Old price group", "Gammal prisgruppe", this), 0, 0);
    grid->addWidget(Old, 0, 1);
    grid->addWidget(new TMyLabel("Ny prisgruppe", "New price group", "Ny prisgruppe", this), 1, 0);
    grid->addWidget(New, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    grid->addWidget(buttons, 2, 0, 1, 2);
    // The window closes with OK only when both lookups hold a record, so the caller can use both
    // numbers after Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
      if (Old->SelectedFp() <= 0 || New->SelectedFp() <= 0) {
        UiBridge().MessageDlg(LanText("¦Mangler prisgruppe¦Price group missing¦¦"), TMsgDlgType::Error, mbOK);
        return;
      }
      accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  // Owned by the dialog as child widgets. The caller reads them after exec, while the dialog
  // object is still alive.
  TDBLookup* Old;
  TDBLookup* New;
};

// One code of a code table.
class TSovCodeDialog : public QDialog {
 public:
  // Category picks the code table for the lookup, while the label is fixed to the sales
  // organization.
  TSovCodeDialog(QWidget* Owner, const char* Category) : QDialog(Owner) {
    setObjectName("SorteringVelgKode");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new TMyLabel("SalgsOrg", "Sales Org", "SalgsOrg", this), 0, 0);
    Code = new TFKLookup(this);
    Code->setObjectName("FKKode");
    Code->SetFKCode(Category);
    Code->setMinimumWidth(160);
    grid->addWidget(Code, 0, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    grid->addWidget(buttons, 1, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  TFKLookup* Code;
};

}  // namespace

// Replaces one price group with another in the exits of the selected sortings. The main group is
// needed first because it limits what the dialog offers.
void TSorteringOversikt::ReplacePriceGroup() {
  if (MainGroup().empty()) {
    UiBridge().MessageDlg(LanText("¦Velg hovedgruppe¦Select main group"), TMsgDlgType::Error, mbOK);
    return;
  }
  if (!View->RequireSelection(Caption()) || !dBPrisGruppe) return;
  TSovPriceGroupDialog dialog(this, MainGroup());
  if (dialog.exec() != QDialog::Accepted) return;
  // Both records are read before any sorting is touched; if either is missing, nothing is changed.
  auto oldGroup = std::make_unique<TPrisGruppeRecord>();
  auto newGroup = std::make_unique<TPrisGruppeRecord>();
  if (!dBPrisGruppe->GetRecord(dialog.Old->SelectedFp(), oldGroup.get()) ||
      !dBPrisGruppe->GetRecord(dialog.New->SelectedFp(), newGroup.get()))
    return;
  const std::int32_t oldFp = oldGroup->Header.RecNo, newFp = newGroup->Header.RecNo;
  int exits = 0;
  ChangeSelected([&](TSorteringRecord& s) {
    // Counts the replaced exits in this sorting. Exits with other price groups keep their values.
    int here = 0;
    for (TSorteringUtgang& u : s.Utgang) {
      if (u.PrisGruppe != oldFp) continue;
      // Number, name and class are stored together in the exit, so the three are replaced as one.
      // Changing just the number would leave the old name and class beside it.
      u.PrisGruppe = newFp;
      u.PrisGruppeNavn.set(Utf8Left(newGroup->Navn.get(), 15));
      // The exit keeps the class in one byte. Clamping turns 300 into 255 and -1 into 0, where a
      // plain cast would wrap 300 to 44.
      u.Klasse = static_cast<std::uint8_t>(std::clamp(newGroup->Klasse, 0, 255));
      ++here;
    }
    // The sums depend on the exits, so they are worked out again before ChangeSelected saves the
    // sorting.
    CalcSorteringSums(s);
    exits += here;
    return true;
  });
  // The number counts exits, not sortings: two sortings with three and one matching exits give 4.
  UiBridge().MessageDlg(LanText(std::to_string(exits) + " " + TrimText(oldGroup->Navn.get()) + " " +
                    LanText("¦funnet¦found")),
                TMsgDlgType::Information, mbOK);
}

// Writes one chosen sales organization to the selected sortings. The code is read from the dialog
// once, so the sortings all get the same text.
void TSorteringOversikt::ReplaceSalesOrg() {
  if (!View->RequireSelection(Caption())) return;
  TSovCodeDialog dialog(this, "SS");
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string code = Utf8Left(TrimText(dialog.Code->Text()), 30);
  ChangeSelected([&](TSorteringRecord& s) {
    s.SalgsOrg.set(code);
    return true;
  });
}

void TSorteringOversikt::SetOverweight() {
  auto* table = dynamic_cast<TdBSortering*>(Table());
  if (!table || !View->RequireSelection(Caption())) return;
  // The table does the asking and the changing itself and gets the grid to find the lines. The
  // sums are taken again afterwards, since the kilos shown may have changed.
  table->SetOvervektProsent(this, MainGroup(), View, 0);
  UpdateSums();
}

// Like the overweight tool, it leaves the work to the table and then renews the sums.
void TSorteringOversikt::ReplaceGroups() {
  auto* table = dynamic_cast<TdBSortering*>(Table());
  if (!table || !View->RequireSelection(Caption())) return;
  table->SetGroups(this, View);
  UpdateSums();
}

void TSorteringOversikt::SetPakkeri() {
  if (!View->RequireSelection(Caption())) return;
  TVelgPakkeri chooser(this, "", false);
  if (chooser.exec() != QDialog::Accepted) return;
  const std::int64_t gln = chooser.GetGLN();
  const std::string name = Utf8Left(chooser.GetPakkeriName(), 30);
  // GLN and name are set in the same change so that they keep naming the same packing house; the
  // list filter works on the GLN.
  ChangeSelected([&](TSorteringRecord& s) {
    s.PakkeriGln = gln;
    s.PakkeriNavn.set(name);
    return true;
  });
}

// Merges the selected sortings of one grower into one and returns true when the merged sorting was
// saved. All checks and the question to the user come before the first write. The kept sorting is
// then saved, and only after that are the others deleted, so a failure on the way does not lose
// results.
bool TSorteringOversikt::CombineSelected() {
  auto* table = dynamic_cast<TdBSortering*>(Table());
  if (!table) return false;
  if (MainGroup().empty()) {
    UiBridge().MessageDlg(LanText(kSovNoMainGroup), TMsgDlgType::Error, mbOK);
    return false;
  }
  const std::int32_t selected = View->SelectedCount();
  if (selected < 2) {
    UiBridge().MessageDlg(LanText("¦Merk minst to linjer fra samme produsent¦Select minimum two lines from the same producer"),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // Gathers the content in memory as the sortings are added. Nothing reaches the table until
  // ApplyTo and SaveRecord further down.
  TSortingCombiner combiner;
  auto rec = std::make_unique<TSorteringRecord>();
  std::vector<std::int32_t> fps;
  int settled = 0;
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    // Read without a lock at this stage. One unreadable sorting ends the whole attempt, as a merge
    // without it would be incomplete.
    if (!table->GetRecord(fp, rec.get())) return false;
    fps.push_back(fp);
    // Counted instead of stopping at once, so the message below can give the total number.
    if (!SorteringMayChange(*rec, CurrentUser.Level)) ++settled;
    // The combiner turns away a sorting of another grower and one that brings too many deliveries
    // or price groups. Returning here leaves the table untouched.
    switch (combiner.Add(*rec)) {
      case TSortingCombiner::TAdd::Ok: break;
      case TSortingCombiner::TAdd::OtherMember:
        UiBridge().MessageDlg(LanText("¦Du kan bare slå sammen sorteringer til samme produsent¦Results from more "
                      "than one producer is selected¦Du kan berre slå saman sorteringer til samme "
                      "produsent¦¦"),
                      TMsgDlgType::Error, mbOK);
        return false;
      case TSortingCombiner::TAdd::TooManyDeliveries:
        UiBridge().MessageDlg(LanText(LanText("¦Maks¦Max¦Maks¦¦ ") + std::to_string(TSortingCombiner::MaxDeliveries) +
                          " " +
                          LanText("¦leveringer i de valgte sorteringene kan slås sammen¦deliveries "
                                  "in the sortings can be combined¦leveringar i dei valgte "
                                  "sorteringane kan slåst saman")),
                      TMsgDlgType::Error, mbOK);
        return false;
      case TSortingCombiner::TAdd::TooManyPriceGroups:
        UiBridge().MessageDlg(LanText("¦Maks 26 prisgrupper i de valgte sorteringene kan slås sammen¦Max 26 prisce "
                      "groups in the sortings can be combined¦Maks 26 prisgrupper i dei valgte "
                      "sorteringane kan slåst saman"),
                      TMsgDlgType::Error, mbOK);
        return false;
    }
  }
  // A settled sorting is neither changed nor deleted: nothing is combined.
  if (settled > 0) {
    UiBridge().MessageDlg(std::to_string(settled) + " " + LanText(kSovSettledSkipped),
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  // The sorting at lastFp is kept and takes the merged result; firstFp supplies the start time.
  std::int32_t firstFp = combiner.FirstFp(), lastFp = combiner.LastFp();
  // When the combiner names the same sorting for both, the first two selected are used instead.
  // With sortings 40 and 57 and the combiner giving 40 twice, 57 is kept and 40 supplies the start
  // time.
  if (firstFp == lastFp && fps.size() >= 2) {
    firstFp = fps[0];
    lastFp = fps[1];
  }
  // Can still be equal when fewer than two selected lines had a record number, because the count
  // above includes lines that the loop skipped.
  if (firstFp == lastFp) {
    UiBridge().MessageDlg(LanText("Error finding FirstRec and LastRec"), TMsgDlgType::Error, mbOK);
    return false;
  }
  if (UiBridge().MessageDlg(LanText(LanText("¦Slå sammen¦Combine¦Slå saman¦¦ ") + std::to_string(selected) + " " +
                        LanText("¦linjer¦lines¦linjer¦¦")),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  // A sorting someone else has open stops the whole combination.
  for (std::int32_t f : fps) {
    // A look at the locks without taking them, and done for the whole set before anything is
    // written. Without dBLink the look is skipped, but the kept sorting is still locked below.
    if (dBLink && dBLink->IsRecordLocked(table->TableNo, f)) {
      // Read again because rec holds the last sorting added, and the message should describe the
      // one that is locked.
      table->GetRecord(f, rec.get());
      UiBridge().MessageDlg(LanText(LanText("¦Sortering allerede låst¦Sorting already locked¦Sortering allerede "
                            "låst¦¦ ") +
                        TrimText(rec->Undergruppe.get()) + " " + FloatText(0, rec->KgSortert)),
                    TMsgDlgType::Error, mbOK);
      return false;
    }
  }
  // The kept sorting is saved first; none is deleted unless it was.
  if (!table->ReadAndCheckLock(lastFp, rec.get())) {
    UiBridge().MessageDlg(LanText(LanText("¦Sortering allerede låst¦Sorting already locked¦Sortering allerede låst¦¦")),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // Tested a second time for the same reason: the sorting may have been settled since the first
  // pass.
  if (!SorteringMayChange(*rec, CurrentUser.Level)) {
    table->UnlockRecord(rec.get());
    UiBridge().MessageDlg(LanText("1 " + LanText(kSovSettledSkipped)), TMsgDlgType::Error, mbOK);
    return false;
  }
  // The first one's start time (the combiner's is the earliest).
  if (firstFp != combiner.FirstFp()) {
    auto first = std::make_unique<TSorteringRecord>();
    if (table->GetRecord(firstFp, first.get())) {
      const double start = first->StartTid;
      combiner.ApplyTo(*rec);
      // Set after ApplyTo, so that this start time is the one that remains.
      rec->StartTid = start;
    } else {
      combiner.ApplyTo(*rec);
    }
  } else {
    combiner.ApplyTo(*rec);
  }
  std::string text;
  if (!table->SaveRecord(rec.get(), View->ViewCtl.OversiktNr, text, 3)) {
    table->UnlockRecord(rec.get());
    UiBridge().MessageDlg(LanText("¦Kunne ikke lagre sorteringen, ingen ble slettet¦Could not save the sorting, "
                  "none was deleted¦Kunne ikkje lagre sorteringa, ingen vart sletta¦¦"),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // The line is looked up by record number, since the selection loop did not keep the line
  // numbers.
  std::int32_t keptLine = -1;
  if (View->FindFp(lastFp, keptLine)) View->SetLine(keptLine, text, lastFp);
  for (std::int32_t f : fps) {
    if (f == lastFp) continue;
    // The row is removed only when the record was deleted, so the grid keeps showing what is still
    // in the table. It is searched for each time because removing a row moves the ones below it.
    if (table->DeleteRecord(f, 0, 0, 0, "")) {
      std::int32_t l = -1;
      if (View->FindFp(f, l)) View->DeleteLine(l);
    }
  }
  UpdateSums();
  return true;
}

// A press on the grower field is used up by the search. A press on the combo is passed on after
// filling it, so that it still opens. A disabled grower field, as for a grower login, starts no
// search.
bool TSorteringOversikt::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress) {
    if (Watched == EMedlem && EMedlem->isEnabled()) {
      EMedlemClick();
      return true;
    }
    if (Watched == ComboPakkeri) ComboPakkeriDropDown();
  }
  return TdBForm::eventFilter(Watched, Event);
}

// Msg.Msg carries the tag given to the button in BuildControls. Unknown tags are ignored and not
// handed to the base class.
void TSorteringOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagSovGodkjenn: BtnGodkjennClick(); break;
    case TagSovSms: BtnSMSClick(); break;
    case TagSovKorriger: BtnKorrigerClick(); break;
    case TagSovSlaSammen: CombineSelected(); break;
    case TagSovVisLevering: BtnVisLeveringClick(); break;
    case TagSovVerktoy: ShowToolsMenu(); break;
    case TagSovSammendrag: BtnSammendragClick(); break;
    case TagSovOppdater: RefreshList(); break;
    default: break;
  }
}

#include "moc_SorteringOversikt.cpp"
