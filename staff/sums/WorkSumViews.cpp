/*
 * Shows three sums of work hours: per activity and employee, per week, and for long shifts. Each
 * window fills its filter row, makes its first request through InitOverview and later asks again
 * in RefreshList with whatever the controls then hold. building_ keeps RefreshList from running
 * while code, not the user, sets the controls. From the week sums a line leads on to the work
 * overview for the same employee and period. The long-shift window turns its lines into a salary
 * file, using the texts and rates of WorkSumCalc.
 */
#include "staff/sums/WorkSumViews.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/SalarySetup.h"
#include "staff/sums/WorkSumCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

std::int32_t Today() { return static_cast<std::int32_t>(DayNumberToday()); }

// The weeks 1-53 as the choosers list them: "Uke" directly followed by the
// number, in the current language.
void FillWeekCombo(QComboBox* Combo, int Week) {
  const std::string word = LanText("¦Uke¦Week¦Uke¦¦");
  for (int w = 1; w <= 53; ++w) Combo->addItem(QString::fromStdString(word + std::to_string(w)));
  // The entry's index is the week less one, which is how the windows read it back. A week outside
  // 1 to 53 is moved to the nearest end.
  Combo->setCurrentIndex(std::clamp(Week, 1, 53) - 1);
}

// The year chooser: 2008 to this year, this year chosen (the previous year
// in January).
void FillYears(QComboBox* Combo) { FillYearCombo(2008, 0, Combo, 0, false); }

// Falls back to the current year when the chooser gives no positive number, so the week dates are
// not worked out for year 0.
int YearOf(const QComboBox* Combo) {
  const std::int32_t y = ComboInt(Combo);
  if (y > 0) return y;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Today(), year, month, day);
  return year;
}

std::string ActivityCode(TFKLookup* Lookup) { return TrimText(Lookup->Text()); }

}  // namespace

// ---------------------------------------------------------------------------
// Hours per activity and employee

TWorkSummerTimerView::TWorkSummerTimerView(QWidget* Owner, const TScreenArgs& Args)
    : TWorkSummerTimerView(Owner, dBWork ? static_cast<TdbView*>(dBWork) : Args.Table, Args.P3,
                           Args.P4) {}

// Takes the period as day numbers. The dates are set before InitOverview because the first request
// reads them back from the two fields.
TWorkSummerTimerView::TWorkSummerTimerView(QWidget* Owner, TdbView* Table, std::int32_t FromDay,
                                           std::int32_t ToDay)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("WorkSummerTimerView");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  bar.Period(Date1, Date2);
  bar.Label("Arbeid", "Work", "Arbeid");
  FKArbeid = bar.Code("FKArbeid", "WT", 110);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);

  // 0: the previous calendar month.
  if (FromDay <= 0 || ToDay <= 0) {
    // If either day is missing, both are replaced. Opened on 15 January 2024 the window shows 1 to
    // 31 December 2023: month 0 becomes 12 and the year goes down by one.
    int y = 0, m = 0, d = 0;
    DecodeDateValue(Today(), y, m, d);
    const auto first = static_cast<std::int32_t>(EncodeDateValue(y, m, 1));
    int py = y, pm = m - 1;
    if (pm < 1) {
      pm = 12;
      --py;
    }
    FromDay = static_cast<std::int32_t>(EncodeDateValue(py, pm, 1));
    // The day before the first of this month, so the length of the previous month need not be
    // known, in leap years either.
    ToDay = first - 1;
  }
  Date1->SetDayNumber(FromDay);
  Date2->SetDayNumber(ToDay);
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  NoListOpen = true;

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // A new activity asks for the list at once. No handler is set on the dates here; they are read
  // when the button is pressed.
  FKArbeid->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  InitOverview(WorkView::HoursPerActivityType, WorkView::SumView, 1, 0, Date1->GetDayNumber(),
               Date2->GetDayNumber(), ActivityCode(FKArbeid), 0);
  // From here on RefreshList does its work; until now it returned at once.
  building_ = false;
  SetScreenCaption(LanText("¦Summer timer¦Sum hours¦Summer timar¦¦"));
  // A size larger than 900 by 450 is kept, a smaller one is raised to it. The other two windows do
  // the same with their own widths.
  resize(std::max(width(), 900), std::max(height(), 450));
}

void TWorkSummerTimerView::RefreshList() {
  if (building_) return;
  View->ClearAll();
  Create2(WorkView::HoursPerActivityType, WorkView::SumView, 1, 0, Date1->GetDayNumber(),
          Date2->GetDayNumber(), ActivityCode(FKArbeid));
  // Set again for the lines of every new request, so hours show as decimals here without the user
  // choosing it.
  View->Lines().SetHoursDecimal(true);
  ListChanged();
}

// ---------------------------------------------------------------------------
// Hours and pay per week

TWorkSummerWeeks::TWorkSummerWeeks(QWidget* Owner, const TScreenArgs& Args)
    : TWorkSummerWeeks(Owner, Args.Table,
                       Args.ViewNo == 2 || Args.Has("Summed")) {}

// Summed picks one of two windows in one class: it adds a letter to the filter, changes the
// caption and decides whether ShowWork takes its period from the choosers or from the line.
TWorkSummerWeeks::TWorkSummerWeeks(QWidget* Owner, TdbView* Table, bool Summed)
    : TdBForm(Owner, Table, TBareTag{}), summed_(Summed) {
  SetFormName("WorkSummerWeeks");
  TFilterRow bar(TopPanel, "FilterBar", 34, 990);
  bar.Label("Fra", "From", "Frå");
  ComboWeek1 = bar.Combo("ComboWeek1", 80);
  bar.Label("Til", "To", "Til");
  ComboWeek2 = bar.Combo("ComboWeek2", 80);
  LYear2 = bar.Figure("LYear2", 40);
  ComboYear = bar.Combo("ComboYear", 70);
  bar.Label("Arbeider", "Worker", "Arbeidar");
  LookupWorker = bar.Record("LookupWorker", 160);
  BtnWork = bar.Button("BtnWork", "&Arbeid", "&Work", "&Arbeid");
  BtnWork->SetLanHints("¦Viser arbeid (om bruker har tilpang til persondata)¦¦");
  bar.NextLine();
  CDecimal = bar.Check("CDecimal", "Minutter som desimaler", "Minutes as decimals",
                       "Minutt som desimalar");
  CDecimal->SetLanHints("¦30 min = 0,5¦30 min = 0.5¦30 min = 0,5¦¦");
  CDayEveningNight = bar.Check("CDayEveningNight", "Vis timer dag-kveld-natt",
                               "Show hours day-evening-night", "Vis timar dag-kveld-natt");
  CSaturdaySunday = bar.Check("CSaturdaySunday", "Vis timer lørdag-søndag",
                              "Show hours Saturday-Sunday", "Vis timar laurdag-sundag");
  bar.NextLine();
  COvertimeLaw = bar.Check("COvertimeLaw", "Vis overtid ihht arbeidsmiljøloven",
                           "Show overtime according to law", "Vis overtid ihht arbeidsmiljølova");
  COvertimeDayWeek = bar.Check("COvertimeDayWeek", "Vis overtid dag-uke", "Show overtime day-week",
                               "Vis overtid dag-veke");
  CPerDay = bar.Check("CPerDay", "Vis timer pr dag", "Show timer per day", "Vis timar pr dag");
  bar.Finish();
  TopPanel->setFixedHeight(126);
  COvertimeLaw->setChecked(true);

  // Both choosers get the same week, so the window opens on a range of one week: in week 30 that
  // is 29 to 29.
  const int start = StartWeekOf(Today());
  FillWeekCombo(ComboWeek1, start);
  FillWeekCombo(ComboWeek2, start);
  FillYears(ComboYear);

  // The worker: the employees' list; empty for all.
  LookupWorker->LookupInit = [](TDBLookup*, std::int32_t& Table, std::string& Text,
                                std::int32_t& Fp) {
    // Without the employee table the number is -1, not 0. The text and record number are emptied,
    // so the lookup starts with no worker chosen.
    Table = dBAnsatt ? dBAnsatt->TableNo : -1;
    Text.clear();
    Fp = 0;
  };
  LookupWorker->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t) {
    RefreshList();
  };

  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;

  connect(ComboWeek1, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  // The two week choosers are treated differently: only a change of the last week may move the
  // other one.
  connect(ComboWeek2, &QComboBox::currentIndexChanged, this, [this] { LastWeekChanged(); });
  connect(ComboYear, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  for (TMyCheck* c :
       {CDecimal, CDayEveningNight, CSaturdaySunday, COvertimeLaw, COvertimeDayWeek, CPerDay})
    connect(c, &QCheckBox::clicked, this, [this] { RefreshList(); });
  connect(BtnWork, &QPushButton::clicked, this, [this] { ShowWork(); });

  InitOverview(WorkView::HoursPerWeekType, WorkView::SumView, 1, FirstWeek(), LastWeek(), Year(),
               ListFilter(), 0);
  building_ = false;
  SetScreenCaption(summed_ ? LanText("¦Summer timer og lønn over flere uker¦Sum hours and salay "
                                     "over weeks¦Summer timar og lønn over fleire veker¦¦")
                           : LanText("¦Summer timer og lønn for hver uker¦Sum hours and salay for "
                                     "each week¦Summer timar og lønn for kvar veke¦¦"));
  // Needed although InitOverview has just made a request: the year beside the last week and the
  // form of the hours are set in RefreshList alone.
  RefreshList();
  setMinimumWidth(990);
  resize(std::max(width(), 990), std::max(height(), 450));
}

int TWorkSummerWeeks::Year() const { return YearOf(ComboYear); }
// Entry 0 is week 1, so the index is one less than the week.
int TWorkSummerWeeks::FirstWeek() const { return ComboWeek1->currentIndex() + 1; }
int TWorkSummerWeeks::LastWeek() const { return ComboWeek2->currentIndex() + 1; }

// Reads the boxes afresh for each request; summed_ is the one option that stays fixed for the
// window's life. No worker chosen means all of them.
std::string TWorkSummerWeeks::ListFilter() const {
  TWeekSumOptions o;
  o.MinutesAsDecimals = CDecimal->isChecked();
  o.OvertimeDayWeek = COvertimeDayWeek->isChecked();
  o.DayEveningNight = CDayEveningNight->isChecked();
  o.SaturdaySunday = CSaturdaySunday->isChecked();
  o.OvertimeByLaw = COvertimeLaw->isChecked();
  o.Summed = summed_;
  o.HoursPerDay = CPerDay->isChecked();
  return WeekSumFilter(o, LookupWorker->CurrentFp());
}

// A range over the new year is therefore made by choosing the last week first. Week 3 and then
// first week 50 gives 50 to 3, but choosing 50 first and then 3 pulls the first week down to 3.
void TWorkSummerWeeks::LastWeekChanged() {
  if (building_) return;
  // A last week below the first moves the first week to it.
  if (LastWeek() < FirstWeek()) {
    // Moving the first week sends its own change signal, which would call RefreshList. The flag
    // stops that call, so the list is requested once, below.
    building_ = true;
    ComboWeek1->setCurrentIndex(ComboWeek2->currentIndex());
    building_ = false;
  }
  RefreshList();
}

void TWorkSummerWeeks::RefreshList() {
  if (building_) return;
  // Weeks 50 to 3 with 2024 chosen show 2025 here; for weeks 10 to 12 it is the chosen year
  // itself.
  LYear2->setText(QString::number(LastWeekYear(Year(), FirstWeek(), LastWeek())));
  View->ClearAll();
  Create2(WorkView::HoursPerWeekType, WorkView::SumView, 1, FirstWeek(), LastWeek(), Year(),
          ListFilter());
  View->Lines().SetHoursDecimal(CDecimal->isChecked());
  ListChanged();
}

// Opens the work overview for the selected line's employee. The period is the whole chosen range
// for the summed window and the line's own week for the other.
void TWorkSummerWeeks::ShowWork() {
  if (!View->RequireOneSelected(windowTitle().toStdString())) return;
  std::int32_t line = -1;
  if (!View->NextSelected(line)) return;
  const std::int32_t employee = View->LineFp(line);
  int firstWeek = FirstWeek(), lastWeek = LastWeek();
  int firstYear = Year(), lastYear = LastWeekYear(Year(), firstWeek, lastWeek);
  // With weeks 50 to 3 chosen in 2024, a line of week 2 is below 50 and belongs to 2025, while one
  // of week 51 stays in 2024. In that case lastYear has to be set back, because it was worked out
  // above for the end of the whole range.
  if (!summed_) {
    // The line's own week: its first column.
    firstWeek = lastWeek = View->CellInt(line, 0);
    // A week of the range's next year lies below the first week chosen.
    if (firstWeek < FirstWeek()) firstYear = lastYear = Year() + 1;
    else lastYear = firstYear;
  }
  const std::int32_t from = IsoWeekMonday(firstYear, firstWeek);
  // Monday plus 6 is the Sunday, so the last week is included in full.
  const std::int32_t to = IsoWeekMonday(lastYear, lastWeek) + 6;
  // Stays 0 without the work table or a current period, and then no line is selected in the
  // overview.
  std::int32_t current = 0;
  if (dBWork) dBWork->CurrentPeriodOf(employee, current);
  TScreenArgs args;
  args.Table = dBWork;
  args.ViewType = WorkView::EmployeeType;
  args.ViewNo = 1;
  args.P1 = 0;  // as the menu opens the work overview
  args.P2 = employee;
  args.P3 = from;
  args.P4 = to;
  args.Left = 120;
  args.Top = 100;
  args.Options = {"SortColumn=4", "SortDescending", "OneEmployee",
                  "SelectFp=" + std::to_string(current)};
  QWidget* w = OpenScreen(WorkOversiktScreen, this, args);
  // The cast gives null both when no window was opened and when it is of another kind, so one test
  // covers the two.
  if (auto* form = dynamic_cast<TViewForm*>(w); form && current > 0)
    form->View->SelectFp(current);
}

void TWorkSummerWeeks::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  (void)LineNr;
  // A line without an employee number has no form to open.
  if (!dBAnsatt || Fp <= 0) return;
  dBAnsatt->OpenEditFormByFp(this, Fp, 100, 200, std::string());
}

// ---------------------------------------------------------------------------
// Long shifts and the salary file

TWorkSummerLongShift::TWorkSummerLongShift(QWidget* Owner, const TScreenArgs& Args)
    : TWorkSummerLongShift(Owner, Args.Table,
                           Args.ViewType > 0 ? Args.ViewType : WorkView::LongShiftType) {}

// ViewType is kept for both the first request and the later ones, so the same list type is asked
// for throughout.
TWorkSummerLongShift::TWorkSummerLongShift(QWidget* Owner, TdbView* Table, std::int16_t ViewType)
    : TdBForm(Owner, Table, TBareTag{}), viewType_(ViewType) {
  SetFormName("WorkSummerLongShift");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Label("Arbeid", "Work", "Arbeid");
  FKArbeid = bar.Code("FKArbeid", "WT", 110);
  bar.Label("Uke", "Week", "Veke");
  ComboWeek = bar.Combo("ComboWeek", 80);
  bar.Label("År", "Year", "År");
  ComboYear = bar.Combo("ComboYear", 70);
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh();
  BtnAccounting = bar.Button("BtnAccounting", "Til regnskap", "To Accounting", "Til rekneskap");
  BtnAccounting->SetLanHints("¦Overfør data til regneskapssystem¦Transfer data to external "
                             "accounting program¦¦");
  // The same level is tested in TransferToAccounting; change the two together.
  BtnAccounting->SetUserLevel(5);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // The dates only show the chosen week, so they can neither be typed in nor reached with the Tab
  // key.
  for (TMyDate* d : {Date1, Date2}) {
    d->setReadOnly(true);
    d->setFocusPolicy(Qt::NoFocus);
  }

  FillWeekCombo(ComboWeek, StartWeekOf(Today()));
  FillYears(ComboYear);
  // Keeps RefreshList still while the dates are filled in. Both choosers must be filled by now,
  // since WeekChanged reads them, and InitOverview below needs the dates it sets.
  building_ = true;
  WeekChanged();

  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  NoListOpen = true;

  // The dates have to move before the list is asked for, because the request reads the dates and
  // not the week.
  connect(ComboWeek, &QComboBox::currentIndexChanged, this, [this] {
    WeekChanged();
    RefreshList();
  });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  connect(BtnAccounting, &QPushButton::clicked, this, [this] { TransferToAccounting(); });
  FKArbeid->OnFKChanged = [this](TFKLookup*) { RefreshList(); };

  InitOverview(viewType_, WorkView::SumView, 1, 0, Date1->GetDayNumber(), Date2->GetDayNumber(),
               ActivityCode(FKArbeid), 0);
  building_ = false;
  // The first lines come from InitOverview, not from RefreshList, so the decimal form has to be
  // set here as well.
  View->Lines().SetHoursDecimal(true);
  SetScreenCaption(LanText("¦Summer skiftlengde overtid¦Sum long-shift overtime¦Summer "
                           "skiftlengd overtid¦¦"));
  resize(std::max(width(), 1000), std::max(height(), 450));
}

void TWorkSummerLongShift::WeekChanged() {
  // The dates follow the week (in the chosen year); a change of the year
  // alone leaves them.
  const int week = ComboWeek->currentIndex() + 1;
  // The Monday of week 1 can lie in the year before: week 1 of 2025 starts on 30 December 2024.
  const std::int32_t monday = IsoWeekMonday(YearOf(ComboYear), week);
  Date1->SetDayNumber(monday);
  Date2->SetDayNumber(monday + 6);
}

void TWorkSummerLongShift::RefreshList() {
  if (building_) return;
  View->ClearAll();
  Create2(viewType_, WorkView::SumView, 1, 0, Date1->GetDayNumber(), Date2->GetDayNumber(),
          ActivityCode(FKArbeid));
  View->Lines().SetHoursDecimal(true);
  ListChanged();
}

// Writes the selected lines as a salary file and returns its path. An empty string means that
// nothing was written: level too low, empty list, another accounting system, a cancelled question
// or a failed save.
std::string TWorkSummerLongShift::TransferToAccounting() {
  // Tested here too, since the method can be called without the button.
  if (CurrentUser.Level < 5) return {};
  if (View->LineCount() == 0) return {};
  if (AccountingType != kAccUniMicro) {
    LanMessageDlg(this,
                  LanText("¦Valgt økonomisystem støtter ikke eksport av lønnsdata¦The chosen "
                          "accounting system does not support export of salary data¦Valt "
                          "økonomisystem støttar ikkje eksport av lønsdata¦¦"),
                  TMsgDlgType::Error, mbOK);
    return {};
  }
  // No selection means the whole list, and the lines are then also shown as selected.
  if (View->SelectedCount() == 0) View->SelectAll();
  const double from = Date1->GetDayNumber(), to = Date2->GetDayNumber();
  int y = 0, m = 0, d = 0;
  // The suggested period is the month of the week's Monday: 29 April to 5 May suggests April. The
  // user may change it, and cancelling ends the transfer before any file is made.
  DecodeDateValue(from, y, m, d);
  std::string period = MonthNameLan(CurrentLan, m);
  if (!AskShortStr(this, LanText("¦Lønnsperiode¦Salary period¦Lønsperiode¦¦"),
                   LanText("¦Periode¦Period¦Periode¦¦"), period))
    return {};

  std::string text;
  std::int32_t line = -1;
  // Starting from -1, each call moves on to the next selected line until there are no more.
  while (View->NextSelected(line)) {
    const std::int32_t fp = View->LineFp(line);
    TAnsattRecord a{};
    // A line whose employee cannot be read is passed over, as number, bank account and salary all
    // come from that record.
    if (!dBAnsatt || fp <= 0 || !dBAnsatt->GetRecord(fp, &a)) continue;
    const double normal = View->CellHours(line, 2);
    if (normal < 0.01) continue;
    TSalaryLine s;
    s.AnsattNr = a.AnsattNr;
    s.From = from;
    s.To = to;
    s.BankKonto = a.BankKonto.get();
    s.Period = period;
    s.Kind = "Grunnlønn";
    s.HoursText = TrimText(View->Cell(line, 2));
    s.Hours = normal;
    s.Rate = a.BaseSalary;
    // The line break is added here, because SalaryLineText leaves it out.
    text += SalaryLineText(s) + "\r\n";
    const double over = View->CellHours(line, 3);
    if (over > 0.01) {
      // Setups are numbered from 1 and the table from 0, so setup 3 is entry 2. The clamp keeps a
      // number outside the range, such as 0 for none chosen, from reading past the table.
      const TSalarySetup& setup =
          SalarySetups[std::clamp(a.SalarySetup, 1, SalarySetupCount) - 1];
      // The same s is used again: employee, days, bank account and period stand, and only kind,
      // hours and rate change. At a salary of 200 with 8 normal hours and 2 hours at 50 per cent
      // extra, the two lines come to 1600 and 600.
      s.Kind = LongShiftKind(setup.ShiftLenTimer);
      s.HoursText = TrimText(View->Cell(line, 3));
      s.Hours = over;
      s.Rate = LongShiftRate(a.BaseSalary, setup.ShiftLenOvertimeProsent);
      text += SalaryLineText(s) + "\r\n";
    }
  }
  const std::string folder = LocalPath("SALARY");
  // The folder must exist before the file is saved in it.
  CreateDirPath(folder);
  const std::string path = folder + "/" + SalaryFileName(FileStampText(false, false));
  // The text is built as UTF-8 and converted once, at the end, so letters such as the ø in
  // "Grunnlønn" take one byte in the file.
  if (!SaveStrToFile(Utf8ToCp1252(text), path)) {
    LanMessageDlg(this, LanText("¦Kunne ikke skrive filen ¦Could not write the file ¦Kunne ikkje "
                                "skrive fila ¦¦") + path,
                  TMsgDlgType::Error, mbOK);
    return {};
  }
  ShowInExplorer(path);
  return path;
}

#include "moc_WorkSumViews.cpp"
