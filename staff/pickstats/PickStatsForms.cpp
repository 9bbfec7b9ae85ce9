// The picker and field statistics and the list of suspect pickings.

#include "staff/pickstats/PickStatsForms.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/PickingStatsViews.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/picking/PayCommon.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

using namespace picking_pay;

namespace {

// The surcharge a new pickers' report starts with: holiday pay and
// employer's tax.
constexpr double kStartSurcharge = 20.8;
// The first year of the field statistics' year list.
constexpr int kFirstYear = 2010;

// The 1st of the current month.
std::int32_t MonthFirstDay() {
  // The day number is turned into date text, split into day, month and year, and encoded again
  // with day 1 in place of the real day. The 17th of March so gives the 1st of March of the same
  // year.
  int d = 0, m = 0, y = 0;
  SplitDateText(DateText(true, true, static_cast<double>(DayNumberToday())), d, m, y);
  return EncodeDayNumber(1, m, y);
}

// The grower as the reports show it at first: its number and name.
std::string GrowerShown(std::int32_t MedlemFp) { return GrowerText(MedlemFp); }

// The common look of the pickers' report and the field statistics: nothing
// to add, copy, delete, no texts or documents, and no record opened from a
// line.
void MakeReadOnlyReport(TdBForm& Form) {
  // Called by the pickers' report and the field statistics before their first RefreshList. The
  // error list leaves these flags alone, since its lines are meant to be opened.
  Form.HideAddCopy = true;
  Form.HideDelete = true;
  Form.HideText = true;
  Form.HideDocuments = true;
  Form.ReadOnlyView = true;
  Form.NoListOpen = true;
}

}  // namespace

std::string PickersReportFilter(const std::string& MainGroup, const std::string& SubGroup,
                                double Surcharge) {
  // Each part keeps its place even when it is empty, because the bars are written regardless: main
  // group "A", no sub group and 20.8 give "|A||20.80" with a point as separator. Blanks around the
  // group codes are cut first.
  return "|" + TrimText(MainGroup) + "|" + TrimText(SubGroup) + "|" + FloatText(2, Surcharge);
}

// ---------------------------------------------------------------------------
// THentingPickersView

THentingPickersView::THentingPickersView(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  // The controls must exist before anything below sets values, and building_ stays true until the
  // end, so a change handler that fires on the way asks for nothing.
  SetFormName("HentingPickersView");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1150);
  EMedlem = bar.MemberSearch("EMedlem", 170, [this] { ChooseGrower(); });
  bar.Period(Date1, Date2);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  bar.Label("Tilleggskostnad", "Additional cost", "Tilleggskostnad");
  ETillegg = bar.Edit("ETillegg", 60);
  bar.Caption("%");
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  ETillegg->SetDataType(eReal);
  ETillegg->SetAllowNegative(false);
  ETillegg->SetHints("Feriepenger + arbeidsgiveravgift", "Holliday money and tax of employment",
                     "Feriepengar + arbeidsgjevaravgift");
  // Shown with one decimal in the field. FilterText reads the field back and sends two decimals,
  // so 20.8 goes out as 20.80.
  ETillegg->SetStr(FloatShortText(1, kStartSurcharge));

  medlemFp_ = GrowerFor(Args.P2);
  EMedlem->SetStr(GrowerShown(medlemFp_));
  // A login that may not choose sees its grower but cannot change it. ChooseGrower tests the same
  // right again before it searches.
  EMedlem->setEnabled(MayChooseGrower());
  Date1->SetDayNumber(MonthFirstDay());
  Date2->SetDayNumber(Today());
  const std::string main = dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string();
  FKHovedGruppe->SetItem(main);
  // The sub group codes hang under a main group ("F2|F1"), so the master is given first and the
  // sub group's own start value after it.
  FKUnderGruppe->SetMasterNameCode(main);
  FKUnderGruppe->SetItem("");

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // The sub group gets its new master before the list is asked, since FilterText reads both
    // fields.
    FKUnderGruppe->ChangeMaster(TrimText(FKHovedGruppe->Text()));
    RefreshList();
  };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // Runs with building_ still true: a request that comes back through Create2 from here is
  // dropped, and the first real one is the RefreshList below.
  InitOverview(PickingStatsView::Pickers, PickingStatsView::PickersNo, 1, medlemFp_,
               Date1->GetDayNumber(), Date2->GetDayNumber(), FilterText(), 0);
  MakeReadOnlyReport(*this);
  SetScreenCaption("¦Statistikk Hentere¦Field Pickers¦Statistikk Hentarar¦¦");
  View->PrintTitle = LanText("¦Statistikk Hentere¦Field Pickers¦Statistikk Hentarar¦¦");
  View->PrintLayouts = "WE";
  // Cleared only when grower, period, groups and surcharge all hold their start values, so the
  // first request carries a complete filter.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

std::string THentingPickersView::FilterText() const {
  double surcharge = 0;
  // Text that does not parse counts as 0, whatever the parser left in the variable. RefreshList
  // has already stopped on a field that holds no number, so this matters only for callers without
  // that check.
  if (!ParseFloatText(TrimText(ETillegg->GetStr()), surcharge)) surcharge = 0;
  return PickersReportFilter(FKHovedGruppe->Text(), FKUnderGruppe->Text(), surcharge);
}

void THentingPickersView::Create2(std::int16_t ViewType, std::int16_t OversiktNr,
                                  std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                  std::int32_t L3, const std::string& AStr) {
  // The lines come from the picking table; their record numbers are the
  // pickers'.
  if (building_) return;
  // The form itself is opened on the employee table, but the request goes to the picking table,
  // with this form's View to receive the lines. Without a picking table nothing is asked.
  if (dBHenting) dBHenting->RequestView(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, *View);
}

bool THentingPickersView::RefreshList() {
  if (building_) return false;
  // Tested before the list is cleared, so a mistyped surcharge leaves the lines already shown in
  // place.
  if (!ETillegg->HoldsNumber()) {
    ETillegg->ReportNotNumber();
    return false;
  }
  View->ClearAll();
  Create2(PickingStatsView::Pickers, PickingStatsView::PickersNo, 1, medlemFp_,
          Date1->GetDayNumber(), Date2->GetDayNumber(), FilterText());
  // The count is read straight after the request, so the lines must be in View when Create2
  // returns. A single line gets no sum, which would only repeat it.
  if (View->LineCount() > 1) View->AddSumLines();
  ListChanged();
  return true;
}

// Changes only what is shown. The caller sets medlemFp_ and asks for the list again.
void THentingPickersView::ShowGrower(const std::string& Text) {
  const std::string text = TrimText(Text);
  EMedlem->SetStr(text);
  SetScreenCaption("Levering for " + text);
}

void THentingPickersView::ChooseGrower() {
  if (!MayChooseGrower() || !dBMedlem) return;
  // No access check here: the server leaves out what the user may not see.
  SearchMemberRecord(
      this, dBMedlem, medlemFp_,
      [this](const TMedlemRecord* m) {
        // A null record is a choice too, not a failure: it sets the grower to 0, which then goes
        // to the server as the first number of the request.
        if (m) {
          medlemFp_ = m->Header.RecNo;
          ShowGrower(MedlemNrAndName(*m));
        } else {
          medlemFp_ = 0;  // "Alle": every grower
          ShowGrower("0");
        }
      },
      "VP");
  // Stands after the search and not inside the callback, so it relies on the callback having run
  // by the time SearchMemberRecord returns. The list is asked again however the search ended.
  RefreshList();
}

// ---------------------------------------------------------------------------
// THentingFeltStatistikk

namespace {

// The outer trim takes away the blank after the caption text when the grower's name is empty.
std::string FieldCaptionFor(const std::string& Grower) {
  return TrimText(LanText("¦Feltstatistikk for¦Field statistics for¦¦") + " " + Grower);
}

}  // namespace

THentingFeltStatistikk::THentingFeltStatistikk(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("HentingFeltStatistikk");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  EMedlem = bar.MemberSearch("EMedlem", 170, [this] { ChooseGrower(); });
  bar.Label("År", "Year", "År");
  ComboYear = bar.Combo("ComboYear", 70);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  LArea = bar.Label("Område", "Area", "Område");
  FKArea = bar.Code("FKArea", "MG", 90);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // The area only for a staff login.
  LArea->setVisible(LoginProfile.StaffLogin);
  // Hiding the field does not take it out of the request: the filter text still has the area's
  // place after the second bar.
  FKArea->setVisible(LoginProfile.StaffLogin);
  // Filled before the change signal is connected and before Year() is first read, so filling it
  // starts no refresh and the request below has a year to send.
  FillYearCombo(kFirstYear, 0, ComboYear, 0, true);

  medlemFp_ = GrowerFor(Args.P2);
  EMedlem->SetStr(GrowerShown(medlemFp_));
  EMedlem->setEnabled(MayChooseGrower());
  const std::string main = dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string();
  FKHovedGruppe->SetItem(main);
  FKArea->SetItem("");

  // Main group and area do not depend on each other here, so neither handler has a master to pass
  // on, as the pickers' report must for its sub group.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKArea->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  // qOverload<int> picks the signal that carries the index; some Qt versions also have one with
  // the text, and the plain name would then be ambiguous.
  connect(ComboYear, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int) { RefreshList(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // The year takes the place where the other reports send the first day, and the last day is 0.
  // Main group "A" and area "B" make the filter "|A|B", with no surcharge part.
  InitOverview(PickingStatsView::Fields, PickingStatsView::FieldsNo, 1, medlemFp_, Year(), 0,
               "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKArea->Text()), 0);
  MakeReadOnlyReport(*this);
  SetScreenCaption("¦Statistikk Felt¦Field Statistics¦Statistikk Felt¦¦");
  View->PrintTitle = LanText("¦Statistikk Felt¦Field Statistics¦Statistikk Felt¦¦");
  View->PrintLayouts = "WE";
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 450));
}

std::int32_t THentingFeltStatistikk::Year() const { return ComboInt(ComboYear); }

void THentingFeltStatistikk::Create2(std::int16_t ViewType, std::int16_t OversiktNr,
                                     std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                     std::int32_t L3, const std::string& AStr) {
  if (building_) return;
  if (dBHenting) dBHenting->RequestView(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, *View);
}

// Has no input to refuse, unlike the pickers' report, so it returns nothing. The order matters:
// clear, ask, add sums to the lines received, then report the change.
void THentingFeltStatistikk::RefreshList() {
  if (building_) return;
  View->ClearAll();
  Create2(PickingStatsView::Fields, PickingStatsView::FieldsNo, 1, medlemFp_, Year(), 0,
          "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKArea->Text()));
  if (View->LineCount() > 1) View->AddSumLines();
  ListChanged();
}

void THentingFeltStatistikk::SetGrower(const TMedlemRecord& Member) {
  medlemFp_ = Member.Header.RecNo;
  // The outer trim removes the blank that is left over when one of the two names is empty.
  const std::string text =
      TrimText(TrimText(Member.EtterNavn.get()) + " " + TrimText(Member.ForNavn.get()));
  EMedlem->SetStr(text);
  SetScreenCaption(FieldCaptionFor(text));
  RefreshList();
}

void THentingFeltStatistikk::ChooseGrower() {
  TMedlemRecord m{};
  // The namespace must be written out: inside the class the bare name would find this method
  // itself. When it returns false, grower, caption and list stay as they were.
  if (!picking_pay::ChooseGrower(this, medlemFp_, m)) return;
  SetGrower(m);
}

// ---------------------------------------------------------------------------
// THentingErrorOversikt

THookSlot<void(std::int32_t&, std::int32_t&)>& PickingErrorsDefaultPeriod() {
  // A local static is built on the first call, so other code can reach the slot during start-up
  // without depending on the order in which files are initialised. Every caller gets the same
  // slot.
  static THookSlot<void(std::int32_t&, std::int32_t&)> slot(
      "PickingErrorsDefaultPeriod", [](std::int32_t& First, std::int32_t& Last) {
        First = MonthFirstDay();
        Last = Today();
      });
  return slot;
}

THentingErrorOversikt::THentingErrorOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("HentingErrorOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 800);
  bar.Period(Date1, Date2);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  HideDocuments = false;
  AllowDocuments = false;

  std::int32_t first = 0, last = 0;
  // The first pair of parentheses fetches the slot, the second runs the function in it, which
  // fills both days by reference.
  PickingErrorsDefaultPeriod()(first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);
  const std::string main = dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string();
  FKHovedGruppe->SetItem(main);
  FKUnderGruppe->SetMasterNameCode(main);
  FKUnderGruppe->SetItem("");

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    FKUnderGruppe->ChangeMaster(TrimText(FKHovedGruppe->Text()));
    RefreshList();
  };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // The grower is sent as 0, as this form has no grower field. The class has no Create2 of its
  // own, so building_ holds back only RefreshList here, not a request made by InitOverview.
  InitOverview(PickingStatsView::Suspect, PickingStatsView::SuspectNo, 1, 0,
               Date1->GetDayNumber(), Date2->GetDayNumber(), FilterText(), 0);
  SetScreenCaption("¦Oversikt mulige feil¦Errors¦Oversikt moglege feil¦¦");
  View->PrintTitle = LanText("¦Oversikt mulige feil¦Errors¦Oversikt moglege feil¦¦");
  View->PrintLayouts = "FWEL";
  building_ = false;
  resize(std::max(width(), 1000), std::max(height(), 450));
}

std::string THentingErrorOversikt::FilterText() const {
  // No bar in front, unlike the other two reports: main group "A" and sub group "B" give "A|B".
  // The forms are not interchangeable.
  return TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text());
}

void THentingErrorOversikt::RefreshList() {
  if (building_) return;
  // Goes to the inherited Create2, because this form is opened on the picking table itself and
  // needs no detour to another one.
  Create2(PickingStatsView::Suspect, PickingStatsView::SuspectNo, 1, 0, Date1->GetDayNumber(),
          Date2->GetDayNumber(), FilterText());
  ListChanged();
}

void THentingErrorOversikt::FormShow() {
  TdBForm::FormShow();
  // Comes after the inherited FormShow, so that this setting has the last word on the button.
  TBtnDoc->setEnabled(false);
}

// ---------------------------------------------------------------------------

namespace {

// A worker's login gets none of the reports: it is told so.
bool RefusedToWorker(QWidget* Owner) {
  // True means refused, and the user has then already seen the message. Other logins pass without
  // one.
  if (!LoginProfile.WorkerLogin) return false;
  LanMessageDlg(Owner,
                LanText("¦Ikke adgang for plukkere¦No access for pickers¦Ikkje adgang for hentarar¦¦"),
                TMsgDlgType::Information, mbOK);
  return true;
}

}  // namespace

void RegisterPickerStats() {
  RegisterScreen("THentingPickersView", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // Tested each time the screen is opened, not at registration, so it follows the login of that
    // moment. The null return means no form is built.
    if (RefusedToWorker(Owner)) return nullptr;
    return NewOverview<THentingPickersView>(Owner, a, dBAnsatt, "THentingPickersView");
  });
  RegisterScreen("THentingFeltStatistikk", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (RefusedToWorker(Owner)) return nullptr;
    return NewOverview<THentingFeltStatistikk>(Owner, a, dBAnsatt, "THentingFeltStatistikk");
  });
  RegisterScreen("THentingErrorOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (RefusedToWorker(Owner)) return nullptr;
    // The picking table here, where the two above take the employee table: a line's record number
    // is then a picking's, which is what opening a line needs.
    return NewOverview<THentingErrorOversikt>(Owner, a, dBHenting, "THentingErrorOversikt");
  });
}

#include "moc_PickStatsForms.cpp"
