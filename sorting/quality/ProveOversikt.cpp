/*
 * Shows the quality tests of a period, either as a list or as statistics; statistics_, fixed at
 * construction, chooses the controls, the view type, the filter's form and the figures in the bar.
 * The filter is held in the lookups, the two dates, memberFp_ and gln_, and RefreshList reads them
 * all afresh, rebuilds the view and then works out the figures. The login sets the starting values
 * and decides what may be changed. A list opened for one delivery hands that delivery on to the
 * edit forms it opens.
 */
#include "sorting/quality/ProveOversikt.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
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
#include "sorting/MyProve.h"
#include "sorting/quality/ProveEdit.h"
#include "sorting/quality/ProveItemForms.h"
#include "records/sorting/ProveRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

// The day number of Day and Month in the current year. The year is taken from today's date written
// as text and split again; the d and m that come with it are not used. ProveYearDay(31, 12) is the
// last day of this year.
std::int32_t ProveYearDay(int Day, int Month) {
  int d = 0, m = 0, y = 0;
  SplitDateText(DateText(true, true, static_cast<double>(DayNumberToday())), d, m, y);
  return EncodeDayNumber(Day, Month, y);
}

}  // namespace

// The order matters: dates, lookups, member and packing house must be in place before
// InitOverview, which gets them as numbers and as the ListFilter text.
TProveOversikt::TProveOversikt(QWidget* Owner, TdbView* Table, bool Statistics,
                               std::int32_t FromDay, std::int32_t ToDay, std::int32_t DeliveryFp,
                               const std::string& MainGroup)
    : TdBForm(Owner, Table, TBareTag{}), statistics_(Statistics), deliveryFp_(DeliveryFp) {
  SetFormName(Statistics ? "ProveStatistikkOversikt" : "ProveOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1300);
  bar.Period(Date1, Date2);
  EMedlem = bar.MemberSearch("EMedlem", 150, [this] { SearchMember(); });
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2", 90);
  FKTestGruppe = bar.Code("FKTestGruppe", "PT", 90);
  BtnUpdate = bar.Refresh();
  LSnitt = bar.Figure("LSnitt", 140);
  LProsent = bar.Figure("LProsent", 120);
  LFeil = bar.Figure("LFeil", 140);
  // These controls exist on the list only, so the code below sets them up in its non-statistics
  // branch.
  if (!statistics_) {
    LPakkeri = bar.Caption("¦Pakkeri¦Packery¦Pakkeri¦¦", "LPakkeri");
    ComboPakkeri = bar.PackingHouses();
    BtnSetPakkeri = bar.Button("BtnSetPakkeri", "Set Pakkeri", "Set Packery", "Set Pakkeri");
    BtnProvetyper = bar.Button("BtnProvetyper", "Prøvetyper", "Test types", "Prøvetypar");
  }
  // The caller's "HideFilter" hides the bar (the overview as a picker).
  bar.HiddenWhenPicking();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  LSnitt->setVisible(!statistics_);
  LProsent->setVisible(statistics_);
  LFeil->setVisible(statistics_);

  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // Without days from the caller the list runs from 1 January to today, the statistics from 1
  // January to 31 December.
  Date1->SetDayNumber(FromDay > 0 ? FromDay : ProveYearDay(1, 1));
  Date2->SetDayNumber(ToDay > 0 ? ToDay : (statistics_ ? ProveYearDay(31, 12) : today));
  std::string main = TrimText(MainGroup);
  // The caller's main group goes first, then the member table's default; with neither the lookup
  // is set to an empty text.
  if (main.empty() && dBMedlem) main = dBMedlem->GetDefaultHovedGruppe();
  FKHovedGruppe->SetItem(main);
  // A login tied to a sales organisation gets it locked in the lookup, so each filter text carries
  // it.
  if (!TrimText(LoginProfile.SalesOrg).empty()) {
    FKSalgOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgOrg->setEnabled(false);
  }
  // The packing house combo is hidden for these logins, so their own number stays in the filter.
  if (LoginProfile.SubPacker) gln_ = LoginProfile.OwnGLN;

  // Logins other than staff and sub-packer logins see their own member's
  // tests only, and change none.
  const bool staff = LoginProfile.StaffLogin || (LoginProfile.SubPacker && !statistics_);
  // A sub-packer login counts as staff on the list but not in the statistics, unless it is a staff
  // login too.
  if (!staff) {
    // A login without a member gets -1, not 0: ListFilter leaves the member out at 0, which would
    // list the tests of all members. With -1 the list's filter begins with "M=-1".
    memberFp_ = LoginProfile.MemberFp > 0 ? LoginProfile.MemberFp : -1;
    EMedlem->SetStr(std::to_string(LoginProfile.MemberNo) + " " + LoginProfile.MemberName1 +
                    " " + LoginProfile.MemberName2);
    SetScreenCaption(
        (statistics_ ? std::string("¦Statistikk Prøver/Tester for ¦Tests/analysis statistics for ¦"
                                   "Statistikk Prøvar/Testar for ¦¦")
                     : std::string("¦Oversikt Prøver/Tester for ¦View tests/analysis for ¦"
                                   "Oversikt Prøvar/Testar for ¦¦")) +
        LoginProfile.MemberName1 + " " + LoginProfile.MemberName2);
    ReadOnlyView = true;
  } else {
    SetScreenCaption(statistics_ ? "¦Statistikk Prøver/Tester¦Tests/analysis statistics¦"
                                   "Statistikk Prøvar/Testar¦¦"
                                 : "¦Oversikt Prøver/Tester¦View tests/analysis¦"
                                   "Oversikt Prøvar/Testar¦¦");
  }
  if (statistics_) {
    ReadOnlyView = true;
    HideAddCopy = true;
    HideDelete = true;
  } else {
    // The packing houses: staff logins choose one while the sub-packer
    // switch is on (the names as the server lists them, the own company
    // first; a blank last entry for all).
    const bool staffOnly = LoginProfile.StaffLogin && !LoginProfile.SubPacker;
    const bool packingHouses = staffOnly && PakkeriMode();
    LPakkeri->setVisible(packingHouses);
    ComboPakkeri->setVisible(packingHouses);
    if (packingHouses) ComboPakkeri->Fill();
    // A negative level keeps a button disabled when the form is shown.
    BtnSetPakkeri->setVisible(packingHouses);
    BtnSetPakkeri->SetUserLevel(CurrentUser.Level >= 10 || ProfileHasAccess(4) ? 0 : -1);
    BtnProvetyper->setVisible(staffOnly);
    BtnProvetyper->SetUserLevel(ProfileHasAccess(22) && ProfileHasAccess(40) ? 0 : -1);
    connect(ComboPakkeri, &QComboBox::activated, this, [this] { ChoosePakkeri(); });
    connect(BtnSetPakkeri, &QPushButton::clicked, this, [this] { SetPakkeri(); });
    connect(BtnProvetyper, &QPushButton::clicked, this, [this] { OpenProvetyper(); });
  }
  HideText = true;
  HideDocuments = true;

  // The handlers are attached after the starting values are set, so setting those starts no
  // refresh.
  auto changed = [this](TFKLookup*) { RefreshList(); };
  FKSalgOrg->OnFKChanged = changed;
  FKUnderGruppe->OnFKChanged = changed;
  FKTestGruppe->OnFKChanged = changed;
  // In the statistics a new main group is picked up by the next refresh, for instance from
  // BtnUpdate, because ListFilter reads the lookup each time.
  if (!statistics_) FKHovedGruppe->OnFKChanged = changed;
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  View->OwnerSelChanged = [this](TView*) { UpdateAverage(); };

  const std::int16_t type = statistics_ ? ProveView::StatisticsType : ProveView::OverviewType;
  const std::int16_t variant = statistics_ ? ProveView::StatisticsVariant : 1;
  // The last day goes before the first. The third number is the member in the statistics and the
  // delivery on the list, where the member travels in the filter text instead. RefreshList passes
  // the same values to Create2, so change both together.
  InitOverview(type, variant, 1, Date2->GetDayNumber(), Date1->GetDayNumber(),
               statistics_ ? std::max(0, memberFp_) : deliveryFp_, ListFilter(), 0);
  building_ = false;
  // Needed although InitOverview has just been given the same filter: the sums in the bar are
  // worked out in RefreshList.
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

// The fields are told apart by position, so empty ones keep their bars. Member 12 with main group
// "EPLE" and nothing else chosen gives "M=12||EPLE|||0" on the list; the statistics get
// "||EPLE|||0", their member being passed as a number.
std::string TProveOversikt::ListFilter() const {
  const std::string tail = "|" + TrimText(FKSalgOrg->Text()) + "|" +
                           TrimText(FKHovedGruppe->Text()) + "|" +
                           TrimText(FKUnderGruppe->Text()) + "|" +
                           TrimText(FKTestGruppe->Text()) + "|" + std::to_string(gln_);
  if (statistics_) return tail;
  return (memberFp_ != 0 ? "M=" + std::to_string(memberFp_) : std::string()) + tail;
}

void TProveOversikt::ChooseMember(std::int32_t MemberFp, std::int32_t MemberNo,
                                  const std::string& Name) {
  // Other logins keep the member the constructor gave them.
  if (!LoginProfile.StaffLogin) return;
  // Zero or a negative number clears the member: the text is emptied and the list is no longer
  // limited to one member.
  memberFp_ = MemberFp > 0 ? MemberFp : 0;
  EMedlem->SetStr(memberFp_ > 0 ? std::to_string(MemberNo) + " " + Name : std::string());
  RefreshList();
}

void TProveOversikt::SearchMember() {
  if (!LoginProfile.StaffLogin) return;
  SearchMemberRecord(this, dBMedlem, memberFp_, [this](const TMedlemRecord* m) {
    // No record clears the member filter.
    if (!m) {
      ChooseMember(0, 0, "");
      return;
    }
    // The overview shows both names, the statistics the member's name.
    const std::string name =
        statistics_ ? MedlemName(*m)
                    : TrimText(TrimText(m->EtterNavn.get()) + " " + TrimText(m->ForNavn.get()));
    ChooseMember(m->Header.RecNo, m->MedlemsNr, name);
  });
}

void TProveOversikt::ChoosePakkeri() {
  if (!ComboPakkeri || ComboPakkeri->currentIndex() < 0) return;
  gln_ = ComboPakkeri->ChosenGln();
  RefreshList();
}

// Puts number and name together on each marked test, so the two stay a pair, and returns how many
// tests were changed. Lines that were skipped are reported to the user. Without a table nothing is
// done and 0 is returned.
int TProveOversikt::SetPakkeriOnSelected(std::int64_t Gln, const std::string& Name) {
  if (!Table()) return 0;
  const std::string name = Utf8Left(TrimText(Name), 30);
  const TMarkedChange done = ChangeMarked<TProveRecord>(*Table(), *View, [&](TProveRecord& r) {
    r.PakkeriGln = Gln;
    r.PakkeriNavn.set(name);
    return true;
  });
  TellSkippedLines(done);
  UpdateAverage();
  return done.Changed;
}

void TProveOversikt::SetPakkeri() {
  if (statistics_ || !Table() || !View->RequireSelection(Caption())) return;
  TVelgPakkeri dialog(this, "", false);
  // The dialog is a local variable and is read after it closes, so it must not delete itself on
  // closing.
  dialog.SetFreeOnClose(false);
  if (dialog.ShowModal() != mrOk) return;
  // Nothing chosen: the tests keep their packing house.
  if (dialog.GetGLN() == 0 && TrimText(dialog.GetPakkeriName()).empty()) return;
  SetPakkeriOnSelected(dialog.GetGLN(), dialog.GetPakkeriName());
}

void TProveOversikt::OpenProvetyper() {
  // The filter's test type and main group go along, so the categories open on the type being
  // looked at.
  OpenProveItemOversikt(this, FKTestGruppe->Text(), FKHovedGruppe->Text());
}

void TProveOversikt::RefreshList() {
  if (building_) return;
  if (statistics_)
    Create2(ProveView::StatisticsType, ProveView::StatisticsVariant, 1, Date2->GetDayNumber(),
            Date1->GetDayNumber(), std::max(0, memberFp_), ListFilter());
  else
    Create2(ProveView::OverviewType, 1, 1, Date2->GetDayNumber(), Date1->GetDayNumber(),
            deliveryFp_, ListFilter());
  ListChanged();
  if (statistics_) {
    double percent = 0, units = 0;
    // The sums are taken from the cells' texts, so they agree with the figures shown, roundings
    // included. A cell that can't be read as a number adds nothing: 12.5, a blank and 7.25 give
    // 19.75.
    for (std::int32_t line = 0; line < View->LineCount(); ++line) {
      double v = 0;
      if (ParseFloatText(TrimText(View->Cell(line, ProveView::StatisticsPercentColumn)), v))
        percent += v;
      if (ParseFloatText(TrimText(View->Cell(line, ProveView::StatisticsErrorUnitsColumn)), v))
        units += v;
    }
    LProsent->setText(QString::fromStdString(LanText("¦Prosent¦Percent¦Prosent¦¦") + " = " +
                                             FloatText(2, percent)));
    LFeil->setText(QString::fromStdString(LanText("¦Feilenheter¦Error units¦Feileiningar¦¦") +
                                          " = " + FloatText(2, units)));
  }
  // The rebuilt view may have another selection than the one the average was worked out from.
  UpdateAverage();
}

// The average error units of the selected lines, run again whenever the selection changes. It
// divides by the number selected, so a line without a figure counts as zero: 4, 5 and a blank give
// 9 / 3 = 3.0. Below two lines the text is cleared, which also keeps the divisor from being zero.
void TProveOversikt::UpdateAverage() {
  if (statistics_) return;
  const std::int32_t selected = View->SelectedCount();
  if (selected < 2) {
    LSnitt->clear();
    return;
  }
  double sum = 0;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    if (!View->IsSelected(line)) continue;
    double v = 0;
    if (ParseFloatText(TrimText(View->Cell(line, ProveView::OverviewErrorUnitsColumn)), v)) sum += v;
  }
  LSnitt->setText(QString::fromStdString(LanText("¦Snitt feil¦Average error¦¦") + " = " +
                                         FloatText(1, sum / selected)));
}

void TProveOversikt::EditFormCreated(TRecordEditForm* EditForm, void* Record) {
  // The base class goes first, so the read-only setting below is made after its own work on the
  // form.
  TdBForm::EditFormCreated(EditForm, Record);
  // A member's login only reads.
  if (!LoginProfile.StaffLogin && !LoginProfile.SubPacker)
    if (auto* e = dynamic_cast<TdBEdit*>(EditForm)) e->SetReadOnly(true);
  // A new test from the tests of one delivery takes that delivery.
  if (deliveryFp_ > 0)
    if (auto* e = dynamic_cast<TProveEdit*>(EditForm)) e->SetDeliveryOnShow(deliveryFp_);
}

// Gives the overview its ways in: the table's overview maker, which picks list or statistics by
// view type, and the named screens. Each ends in the same constructor, where days of 0 give the
// default period.
void RegisterQualityOverviewScreens() {
  TdBProve::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBProve* Table, std::int16_t ViewType, std::uint32_t,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        // The list's numbers are the last and the first day.
        return new TProveOversikt(WindowWidget(Owner), Table,
                                  ViewType == ProveView::StatisticsType, L2, L1, L3, Filter);
      });
  // Both names open the same list: P3 and P4 are the first and last day, P2 the delivery and Text
  // the main group.
  for (const char* name : {ProveOversiktScreen, "@ShowProveOversikt"})
    RegisterScreen(name, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
      TdbView* table = ScreenTable(a, dBProve, ProveOversiktScreen);
      if (!table) return nullptr;
      auto* form = new TProveOversikt(Owner, table, false, a.P3, a.P4, a.P2, a.Text);
      // Only the controls are hidden; their values still make up the filter.
      if (a.Has("HideFilter")) form->HideFilterControls();
      return form;
    });
  RegisterScreen(ProveStatistikkScreen, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBProve, ProveStatistikkScreen);
    if (!table) return nullptr;
    // Called with no delivery and an empty main group, so the constructor falls back on the
    // default group.
    return new TProveOversikt(Owner, table, true, a.P3, a.P4, 0, "");
  });
}

#include "moc_ProveOversikt.cpp"
