/*
 * Builds a read-only month list of employees that shows either hours or pay for a chosen salary
 * period, and writes the same period's figures to an XML file. The choosers turn year, month and
 * start day into From and To, and each change of them or of the options leads back to RefreshList,
 * which asks for the list again with the current values. The export does not read its figures from
 * the grid: it takes the record numbers from the lines and fetches one summary per employee.
 * RequestWorkSummary and the choosers are free of the view, so other forms can use them too.
 */
#include "staff/timesheet/AnsattMndSalaryView.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffScreens.h"
#include "staff/timesheet/TimesheetCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// ---------------------------------------------------------------------------
// The period choosers

void TSalaryPeriodChoosers::Build(TFilterRow& Row, QObject* Context,
                                  std::function<void()> Changed) {
  Row.Label("År", "Year", "År");
  CYear = Row.Combo("CYear", 70);
  int y = 0, m = 0, d = 0;
  DecodeDateValue(NowDateTime(), y, m, d);
  FillYearCombo(2006, y, CYear, 0, true);
  Row.Label("Måned", "Month", "Månad");
  CMonth = Row.Combo("CMonth", 70);
  // The preselected month is the one before today's: in March m is 3 and month 2 is chosen, while
  // January gives 12 instead of 0.
  FillMonthCombo(CMonth, m == 1 ? 12 : m - 1);
  Row.Label("Start dag", "Start day", "Start dag");
  CStartDay = Row.Combo("CStartDay", 50);
  // The days stop at 28 because that is the last day number found in every month, February
  // included.
  for (int i = 1; i <= 28; ++i) CStartDay->addItem(QString::number(i));
  // The clamp keeps the setting inside the combo: 0 becomes day 1 at index 0, and 31 becomes day
  // 28 at index 27.
  CStartDay->setCurrentIndex(std::clamp(SalaryPeriodStartDay, 1, 28) - 1);
  Row.Label("Periode", "Period", "Periode");
  LPeriod = Row.Figure("LPeriod", 160);
  // Computed once before the signals are connected, so From, To and the label are valid as soon as
  // Build returns and Changed does not run for the initial values.
  Compute();
  // The handlers keep a pointer to this struct, so it must stay at the same address for as long as
  // Context lives. Both forms meet this by holding it as a member and passing themselves as
  // Context.
  for (QComboBox* c : {CYear, CMonth, CStartDay})
    QObject::connect(c, &QComboBox::currentIndexChanged, Context, [this, Changed] {
      Compute();
      // Changed may be empty; then only the period and its label follow the choosers.
      if (Changed) Changed();
    });
}

std::int32_t TSalaryPeriodChoosers::Year() const { return ComboInt(CYear); }
// The month number comes from the position, not the text, so the combo must list the months in
// calendar order without a leading blank entry.
std::int32_t TSalaryPeriodChoosers::Month() const { return CMonth->currentIndex() + 1; }

void TSalaryPeriodChoosers::Compute() {
  // SalaryPeriod writes its result straight into From and To, which the owners read directly
  // afterwards.
  SalaryPeriod(CStartDay->currentIndex() + 1, Month(), Year(), From, To);
  LPeriod->setText(QString::fromStdString(DateText(false, true, From) + " - " +
                                          DateText(false, true, To)));
}

bool RequestWorkSummary(std::int32_t EmployeeFp, std::int32_t From, std::int32_t To,
                        bool OnlyApproved, TWorkSummary& Summary) {
  // The same record carries the question out and the answer back, so it is cleared first and then
  // given the keys of the request. The caller's earlier content is lost even when the call fails.
  std::memset(&Summary, 0, sizeof Summary);
  Summary.AnsattFp = EmployeeFp;
  Summary.From = From;
  Summary.To = To;
  Summary.OnlyApproved = OnlyApproved ? 1 : 0;
  if (!dBLink || !dBWork) return false;
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // Success takes two things: the query itself must go through and i1, which starts at 0, must
  // come back positive.
  return dBLink->QueryDatabase2(static_cast<std::int16_t>(dBWork->TableNo), WorkSummaryFn::Summary,
                                i1, i2, text, &Summary, WorkSummarySize) &&
         i1 > 0;
}

// ---------------------------------------------------------------------------
// The view

TAnsattMndSalaryView::TAnsattMndSalaryView(QWidget* Owner, TdbView* Table,
                                           std::int32_t EmployeeKey,
                                           const std::string& Department)
    : TdBForm(Owner, Table, TBareTag{}), employeeKey_(EmployeeKey), department_(Department) {
  SetFormName("AnsattMndSalaryView");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1300);
  Period.Build(bar, this, [this] { RefreshList(); });
  const auto radios = bar.Radios({{"RBHours", "¦Vis timer¦Show Hours¦Vis timar¦¦"},
                                  {"RBSalary", "¦Vis lønn¦Show salary¦Vis løn¦¦"}});
  RBHours = radios[0];
  RBSalary = radios[1];
  CBDecimal = bar.Check("CBDecimal", "Minutter som desimaler", "Minuttes as decimals",
                        "Minutt som desimalar");
  CBDecimal->setToolTip("30 min = 0,5");
  CBApproved = bar.Check("CBApproved", "Bare godkjennt arbeid", "Only approved work",
                         "Berre godkjennt arbeid");
  BtnUpdate = bar.Refresh();
  BtnExport = bar.Button("BtnExport", "Eksporter", "Export", "Eksporter");
  BtnExport->setToolTip(QString::fromStdString(
      LanText("¦Eksporter til regnskap¦Export to economy system¦Eksporer til rekneskap¦¦")));
  bar.Finish();
  TopPanel->setFixedHeight(66);
  SetScreenCaption("¦Månedslønn¦Monthly salary¦Månadsløn¦¦");
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  setMinimumWidth(900);
  // This has to follow the creation of the choosers and the check boxes, since Period and
  // ListFilter() are read here.
  InitOverview(AnsattMonthView::Type, AnsattMonthView::Hours, 0, employeeKey_, Period.From,
               Period.To, ListFilter(), 0);
  // A radio reloads when it becomes the chosen one, a check box on every
  // change.
  for (TMyRadio* r : {RBHours, RBSalary})
    connect(r, &QAbstractButton::toggled, this, [this](bool On) {
      // Switching radios toggles both buttons, one off and one on; reacting only to the one turned
      // on gives a single reload.
      if (On) RefreshList();
    });
  for (TMyCheck* c : {CBDecimal, CBApproved})
    connect(c, &QAbstractButton::toggled, this, [this] { RefreshList(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  connect(BtnExport, &QPushButton::clicked, this, [this] { Export(); });
  // Until now RefreshList returned at once, so nothing done while building could load the list.
  // The flag must be cleared before the first load on the next line.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

// Packs the options and the department into one text, flags before the bar. With both boxes
// checked and department "7" it is "DA|7"; with neither it is "|7", so the bar is present in every
// case.
std::string TAnsattMndSalaryView::ListFilter() const {
  return std::string(CBDecimal->isChecked() ? "D" : "") + (CBApproved->isChecked() ? "A" : "") +
         "|" + department_;
}

void TAnsattMndSalaryView::RefreshList() {
  if (building_) return;
  const std::int16_t view = RBSalary->isChecked() ? AnsattMonthView::Pay : AnsattMonthView::Hours;
  View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(view);
  // Hours and pay have other columns: the grid takes the new header.
  if (view != shownView_) View->ClearColumns();
  // Stored only after the comparison, so a reload with another period or filter but the same view
  // keeps the grid's columns.
  shownView_ = view;
  Create2(AnsattMonthView::Type, view, 0, employeeKey_, Period.From, Period.To, ListFilter());
  ListChanged();
}

void TAnsattMndSalaryView::Export() {
  // Cleared before any check, so LastExportFile() is empty after an export that was refused or
  // could not be written.
  lastExportFile_.clear();
  if (AccountingType == kAccNone) {
    LanMessageDlg(this,
                  LanText("¦Regnskapsprogram er ikke valgt i systemoppsett¦"
                          "Economysystem not selected in system setup¦"
                          "Reknapsprogram er ikkje valgt i systemoppsett¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (AccountingType != kAccSolvenar) {
    LanMessageDlg(this,
                  LanText("¦Valgt regnskapsprogram støtter ikke eksport av lønn¦"
                          "Selected economysystem does not support salary export¦"
                          "Valgt regnskapsprogram støttar ikkje eksport av lønn¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Read once, so that each summary request and the mark in the file's information agree.
  const bool approved = CBApproved->isChecked();
  std::vector<TWorkSummary> employees;
  std::string missing;
  // Without a selection every line counts; with 3 of 40 lines selected, the other 37 are passed
  // over.
  const bool any = View->SelectedCount() > 0;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    if (any && !View->IsSelected(line)) continue;
    const std::int32_t fp = View->LineFp(line);
    // Lines without a positive record number have no employee to ask for and are not reported as
    // missing.
    if (fp <= 0) continue;
    TWorkSummary s;
    if (RequestWorkSummary(fp, Period.From, Period.To, approved, s))
      employees.push_back(s);
    else
      missing += "\n" + View->Cell(line, 0) + " " + View->Cell(line, 1);
  }
  TSalaryExportInfo info;
  const double now = NowDateTime();
  // The whole part of the date value is the day and the fraction is the time: 45000.75 splits into
  // day 45000 and 0.75 of a day.
  info.Today = static_cast<std::int32_t>(std::floor(now));
  info.TimeOfDay = now - std::floor(now);
  info.Customer = VersionInfo.CustomerText;
  info.ExportedBy = CurrentUser.Name.get();
  info.Version = VersionInfo.VersionText;
  info.From = Period.From;
  info.To = Period.To;
  info.OnlyApproved = approved;
  // The name is made from the period alone, so exporting the same period again gives the same
  // path, whichever employees are selected.
  const std::string path = LocalPath("TMP\\" + SalaryExportFileName(Period.From, Period.To));
  EnsureFolder("TMP");
  if (!SaveStrToFile(SalaryExportXml(info, employees), path)) {
    LanMessageDlg(this, LanText("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ ") + path,
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Set only once the file has been written; the warning about left-out employees below does not
  // undo it.
  lastExportFile_ = path;
  // An employee whose summary could not be had is not in the file: the
  // user is told who.
  if (!missing.empty())
    LanMessageDlg(this,
                  LanText("¦Ikke med i eksporten (lønnsgrunnlaget kunne ikke hentes):¦"
                          "Left out of the export (the summary could not be fetched):¦"
                          "Ikkje med i eksporten (lønsgrunnlaget kunne ikkje hentast):¦¦") +
                      missing,
                  TMsgDlgType::Warning, mbOK);
  ShowInExplorer(path);
}

void RegisterAnsattMndSalaryView() {
  RegisterScreen(AnsattMndSalaryViewScreen, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // ScreenTable supplies the table for the view; without one no screen is created. P2 is passed
    // on as the employee key and Text as the department.
    TdbView* table = ScreenTable(a, dBAnsatt, AnsattMndSalaryViewScreen);
    if (!table) return nullptr;
    return new TAnsattMndSalaryView(Owner, table, a.P2, a.Text);
  });
}

#include "moc_AnsattMndSalaryView.cpp"
