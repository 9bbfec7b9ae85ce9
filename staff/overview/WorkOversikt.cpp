/*
 * Shows work periods for a span of days, optionally for one employee and one activity, and lets
 * the user change, approve, log out and export them. The filter controls lead to RefreshList,
 * which asks for the list anew and ends in ListChanged, UpdateSum and MarkPeriods, where the
 * totals and the red marks are made. Actions on selected periods read each record under a lock,
 * change it, save it and put the line text from the save back in the grid. The employee number and
 * record held by the form feed both the list and new periods, so they are changed together. Two
 * flags, building_ and updatingSum_, hold back refreshes and sums that come too early or from
 * within themselves.
 */
#include "staff/overview/WorkOversikt.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/WorkFolder.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "records/staff/WorkRecord.h"
#include "records/staff/WorkSummaryRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffDialogs.h"
#include "staff/StaffScreens.h"
#include "staff/WorkCalc.h"
#include "staff/overview/WorkOverviewCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Each number ties a button made with AddMsgButton to its case in FormMessage, so the values must
// differ from each other.
constexpr int TagChangeWork = 2101;
constexpr int TagLogOut = 2102;
constexpr int TagTools = 2103;
// The date and end columns are found by these titles. If a view lacks the date column, the list is
// not sorted by it and no period is checked.
constexpr const char* kDateTitle = "¦Dato¦Date¦¦";
constexpr const char* kEndTitle = "¦Slutt¦End¦¦";
// A period to check (left open or over 16 hours).
constexpr std::uint16_t kCheckFlag = 0x2000;

std::string Lan(const char* Text) { return LanText(Text); }

// Takes the time as a fraction of a day, so 0.5 gives "12:00". Seconds are dropped, not rounded:
// 07:59:59 gives "07:59".
std::string ClockText(double TimeOfDay) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTimeValue(TimeOfDay, h, m, s, ms);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", h, m);
  return text;
}

}  // namespace

// The order matters here: the filter controls are made and filled first because InitOverview reads
// the dates and ListFilter(), then the buttons and handlers are added, and the first list comes
// last.
TWorkOversikt::TWorkOversikt(QWidget* Owner, TdbView* Table, std::int32_t EmployeeFp,
                             std::int32_t FromDay, std::int32_t ToDay, const std::string& Filter,
                             std::int32_t AltView, bool OneEmployee)
    : TdBForm(Owner, Table, TBareTag{}), employeeFp_(EmployeeFp > 0 ? EmployeeFp : 0),
      employee_(std::make_unique<TAnsattRecord>()) {
  SetFormName("WorkOversikt");
  // A zeroed record stands for no employee; ChooseEmployee goes back to the same state.
  std::memset(employee_.get(), 0, sizeof *employee_);
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  bar.Period(Date1, Date2);
  LAnsatt = bar.Label("Ansatt", "Employee", "Tilsett", "LAnsatt");
  LookupAnsatt = bar.Record("LookupAnsatt", 160);
  LookupAnsatt->CViewType = AnsattView::List;
  bar.Label("Aktivitet", "Activity", "Aktivitet");
  FKActivity = bar.Code("FKActivity", "WT", 90);
  LActivity = bar.Figure("LActivity", 160);
  CBDecimal = bar.Check("CBDecimal", "Minutter som desimaler", "Minuttes as decimals",
                        "Minutt som desimalar");
  CBDecimal->setToolTip("30 min = 0,5");
  BtnUpdate = bar.Refresh();
  LSum = bar.Figure("LSum", 120);
  LChecks = bar.Figure("LChecks", 300);
  bar.HiddenWhenPicking();
  bar.Finish();
  TopPanel->setFixedHeight(66);

  const std::int32_t today = TodayDayNumber();
  // A day of zero or less means not given, and the period then runs from seven days ago to today:
  // with today as 45000, from 44993 to 45000.
  Date1->SetDayNumber(FromDay > 0 ? FromDay : today - 7);
  Date2->SetDayNumber(ToDay > 0 ? ToDay : today);
  // The filter's second field is the activity.
  std::string activity;
  // "D|WORK|x" gives "WORK". A filter without a bar leaves the activity empty.
  if (const std::size_t bar1 = Filter.find('|'); bar1 != std::string::npos) {
    activity = Filter.substr(bar1 + 1);
    activity = activity.substr(0, activity.find('|'));
  }
  FKActivity->SetItem(Utf8Left(TrimText(activity), 30));
  // Called directly, since FKActivity's change handler is not attached until later in the
  // constructor.
  ShowActivityDescription();

  // Settled once for the life of the form; the tools menu and both export actions go by it.
  mayExport_ = MayExportWork(CurrentUser.Level, CurrentUser.AccessArea28);

  std::string caption = "¦Oversikt arbeid inn/ut hver dag¦List of work in/out every day¦"
                        "Oversikt arbeid inn/ut kvar dag¦¦";
  // If the record can't be read, the general caption is used, but employeeFp_ stays set and the
  // list is still asked for with that number.
  if (employeeFp_ > 0 && dBAnsatt && dBAnsatt->GetRecord(employeeFp_, employee_.get())) {
    const std::string name =
        TrimText(employee_->ForNavn.get()) + " " + TrimText(employee_->EtterNavn.get());
    caption = "¦Oversikt arbeid inn/ut hver dag for " + name +
              "¦List of work in/out every day for " + name +
              "¦Oversikt arbeid inn/ut kvar dag for " + name + "¦¦";
    if (dBAnsatt) LookupAnsatt->SetValue(dBAnsatt->TableNo, name, employeeFp_);
  } else if (dBAnsatt) {
    LookupAnsatt->SetTableNo(dBAnsatt->TableNo);
  }
  SetScreenCaption(caption);
  LAnsatt->setVisible(!OneEmployee);
  LookupAnsatt->setVisible(!OneEmployee);
  HideText = true;
  HideDocuments = true;
  // The rights rise with the user's level: 3 and up may add and copy, 5 and up may delete, and 8
  // and up see the log out button.
  AllowAdd = AllowCopy = CurrentUser.Level > 2;
  AllowDelete = CurrentUser.Level > 4;

  // Passes the same employee, days and filter as RefreshList does with Create2. A view number of
  // zero or less becomes view 1.
  InitOverview(WorkView::EmployeeType, AltView > 0 ? AltView : 1, 1, employeeFp_,
               Date1->GetDayNumber(), Date2->GetDayNumber(), ListFilter(), 0);
  BtnChangeWork = AddMsgButton("Endre arbeid", "Change work", TagChangeWork, 95, 0);
  BtnChangeWork->setObjectName("BtnChangeWork");
  BtnChangeWork->setToolTip(
      QString::fromStdString(LanText("¦Set aktivitet på valgte poster, ikke for turnusarbeid¦"
                                     "Set activity on selected records, not for rotation work¦¦")));
  BtnLogOut = AddMsgButton("Logge ut", "Log out", TagLogOut, 80, 5);
  BtnLogOut->setObjectName("BtnLogOut");
  BtnLogOut->setVisible(CurrentUser.Level > 7);
  BtnTools = AddMsgButton("Verktøy", "Tool", TagTools, 80, 0);
  BtnTools->setObjectName("BtnTools");

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  connect(CBDecimal, &QCheckBox::toggled, this, [this] { RefreshList(); });
  FKActivity->OnFKChanged = [this](TFKLookup*) {
    ShowActivityDescription();
    RefreshList();
  };
  LookupAnsatt->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    ChooseEmployee(Fp);
  };
  // The dates refresh the list when the field is left, not while a date is still being typed.
  for (TMyDate* d : {Date1, Date2})
    connect(d, &TMyMaskEdit::Exited, this, [this] { RefreshList(); });
  // Periods to check are drawn in red.
  View->OnDrawCell = [this](QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr, int x,
                            int y, const QRect& Rect, const std::string& s) {
    // MarkPeriods has set the flag beforehand, so drawing a cell needs no new check of the period.
    // Selected lines keep their own colour so that they stay readable as selected.
    if (LineChecked(LineNr) && !View->IsSelected(LineNr)) Canvas.setPen(Qt::red);
    View->DrawCellDefault(Canvas, LineNr, ColNr, x, y, Rect, s);
  };
  // Until this point RefreshList returns at once, so nothing done while the form was being built
  // could start a list on half-made controls.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

// Defined here because the unique_ptr to the employee record needs the complete type to delete it.
TWorkOversikt::~TWorkOversikt() = default;

// The view number is kept in the grid's ViewCtl and not in the form; ChangeView writes it there,
// and the saves use it to get line texts that fit the columns shown.
std::int32_t TWorkOversikt::AltView() const { return View->ViewCtl.OversiktNr; }

// With decimals chosen and activity "WORK" the result is "D|WORK"; without either it is "|". The
// bar is always there, so the activity stays the second field.
std::string TWorkOversikt::ListFilter() const {
  return std::string(CBDecimal->isChecked() ? "D" : "") + "|" + TrimText(FKActivity->Text());
}

// An empty or unknown code leaves the description empty, which also removes the text of the code
// shown before.
void TWorkOversikt::ShowActivityDescription() {
  const std::string code = TrimText(FKActivity->Text());
  std::string description;
  auto rec = std::make_unique<TFKRecord>();
  if (!code.empty() && dBFK && dBFK->GetCode("WT", code, rec.get()))
    description = TrimText(rec->Name.get());
  LActivity->setText(QString::fromStdString(description));
}

void TWorkOversikt::ChooseEmployee(std::int32_t Fp) {
  employeeFp_ = Fp > 0 ? Fp : 0;
  // Cleared before the read so that the former employee's number, pay and lunch values can't slip
  // into a new period when the choice is emptied.
  std::memset(employee_.get(), 0, sizeof *employee_);
  if (employeeFp_ > 0 && dBAnsatt) dBAnsatt->GetRecord(employeeFp_, employee_.get());
  RefreshList();
}

void TWorkOversikt::RefreshList() {
  if (building_) return;
  const std::int32_t view = std::max<std::int32_t>(1, AltView());
  // Another view has other columns: the grid takes the new view's header.
  if (view != shownView_) View->ClearColumns();
  // Remembered so that the next refresh clears the columns only when the view really changes.
  shownView_ = view;
  Create2(WorkView::EmployeeType, static_cast<std::int16_t>(view), 1, employeeFp_,
          Date1->GetDayNumber(), Date2->GetDayNumber(), ListFilter());
  // The hour cells are decimal hours when the list was asked for them.
  View->Lines().SetHoursDecimal(CBDecimal->isChecked());
  std::int32_t col = -1;
  if (View->FindColumn(kDateTitle, col, 2, false) && col >= 0) View->SortByColumn(col, false);
  // Comes after the sorting and the decimal setting, because the sums are made from the lines and
  // hour cells as they then stand.
  ListChanged();
  // The choice of decimals is offered in the periods view only. Hiding the box does not untick it,
  // so its state still goes into the filter.
  CBDecimal->setVisible(view == WorkListView::Periods);
}

void TWorkOversikt::ListChanged() {
  TdBForm::ListChanged();
  UpdateSum();
}

// The bounds are tested before the flags are read, as the line number comes from the drawing code.
bool TWorkOversikt::LineChecked(std::int32_t Line) const {
  return Line >= 0 && Line < View->LineCount() && View->LineHasFlags(Line, kCheckFlag);
}

// Checks each line that has a record, sets or clears its red mark and writes the counts in
// LChecks. It works from the grid's cells, not from the stored records, so it must run again
// whenever lines change.
void TWorkOversikt::MarkPeriods() {
  std::int32_t dateCol = -1, endCol = -1, sumCol = -1;
  View->FindColumn(kDateTitle, dateCol, 2, false);
  View->FindColumn(kEndTitle, endCol, 0, false);
  for (std::int32_t c = 0; c < View->ColumnCount(); ++c)
    if (View->ColumnTitle(c) == "Sum") sumCol = c;
  const std::int32_t today = TodayDayNumber();
  int open = 0, longOnes = 0;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    const std::uint16_t flags = View->LineFlags(line);
    TPeriodCheck check = TPeriodCheck::None;
    if (View->LineFp(line) > 0 && dateCol >= 0) {
      // A view without the end column reports no period as lacking its end, and one without the
      // "Sum" column counts the hours as 0.
      const bool noEnd = endCol >= 0 && TrimText(View->Cell(line, endCol)).empty();
      const double hours = sumCol >= 0 ? View->CellHours(line, sumCol) : 0;
      check = PeriodCheckOf(View->CellDay(line, dateCol), noEnd, hours, today);
    }
    if (check == TPeriodCheck::LeftOpen) ++open;
    if (check == TPeriodCheck::OverLong) ++longOnes;
    // Only the check bit is touched and the other flags stay: 0x0001 becomes 0x2001 for a period
    // to check and goes back to 0x0001 when it is in order. Lines without a record get None and so
    // lose the mark.
    const auto marked = static_cast<std::uint16_t>(
        check == TPeriodCheck::None ? flags & ~kCheckFlag : flags | kCheckFlag);
    if (marked != flags) View->SetLineFlags(line, marked);
  }
  std::string text;
  if (open > 0) text = std::to_string(open) + " " + PeriodCheckText(TPeriodCheck::LeftOpen);
  if (longOnes > 0)
    text += (text.empty() ? "" : ", ") + std::to_string(longOnes) + " " +
            PeriodCheckText(TPeriodCheck::OverLong);
  LChecks->setText(QString::fromStdString(text));
  LChecks->setStyleSheet(text.empty() ? QString() : QString("color: red"));
}

void TWorkOversikt::UpdateSum() {
  // The changes to lines made below may report a changed list, which leads back here through
  // ListChanged; the flag stops that round.
  if (updatingSum_) return;
  MarkPeriods();
  updatingSum_ = true;
  LSum->clear();
  TStrFpList& lines = View->Lines();
  // Every line of the list is a period; the separator and the sum line
  // are the overview's own (no record). A period saved below them (a new
  // one from this overview) moves them: they are made again at the end.
  bool misplaced = false;
  // Looks for a record where only the foot lines should be. With 10 lines and 2 foot lines, rows 8
  // and 9 are tested; after a new period is appended there are 11 lines, rows 9 and 10 are tested,
  // and row 10 has a record.
  for (std::int32_t row = std::max(0, lines.Count() - lines.FootLines); row < lines.Count(); ++row)
    if (lines.GetFp(row) > 0) misplaced = true;
  if (misplaced) {
    // Goes backwards so that a deletion doesn't move the rows still to be tested.
    for (std::int32_t row = lines.Count() - 1; row >= 0; --row)
      if (lines.GetFp(row) <= 0) lines.Delete(row);
    // With the count at zero the step below makes the foot lines anew instead of filling lines
    // that are gone.
    lines.FootLines = 0;
  }
  std::int32_t col = -1;
  for (std::int32_t c = 0; c < View->ColumnCount() && col < 0; ++c)
    if (View->ColumnTitle(c) == "Sum") col = c;
  if (col >= 0) {
    // Only the hour columns are summed in the sum line; with one period
    // there is none.
    const std::int32_t periods = lines.Count() - lines.HeadLines - lines.FootLines;
    // Existing foot lines are filled again, and missing ones are made from two periods up. When
    // the old ones were removed and a single period is left, only the scroll range has to follow
    // the lower line count.
    if (lines.FootLines > 0)
      View->FillSumLine();
    else if (periods > 1)
      View->AddSumLines();
    else if (misplaced)
      View->UpdateScrollRange();
  }
  View->Paint();
  updatingSum_ = false;
  // The guard is released before this return, as later updates would otherwise be blocked. LSum
  // was cleared above, so a view without the column shows no total.
  if (col < 0) return;
  // The sum of an hours column comes as hours.minutes.
  const double sum = View->ColumnSum(col, false);
  char text[48];
  // Two decimals keep the last zero of the minutes: 37 hours and 30 minutes arrive as 37.30, are
  // printed as "37.30" and shown as "Timer = 37:30".
  std::snprintf(text, sizeof text, "%.2f", sum);
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), '.', ':');
  LSum->setText(QString::fromStdString("Timer = " + shown));
}

void TWorkOversikt::ChangeView(std::int32_t OversiktNr) {
  // Set before the refresh, which compares this number with shownView_ to decide whether the
  // columns must be cleared. Zero or less gives view 1.
  View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(OversiktNr > 0 ? OversiktNr : 1);
  RefreshList();
}

void TWorkOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagChangeWork: ChangeWork(); break;
    case TagLogOut: LogOut(); break;
    case TagTools: ShowTools(); break;
    default: break;
  }
}

void TWorkOversikt::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_A && (Shift & Qt::ControlModifier)) {
    // Ctrl+A in a filter field selects the text of that field. Key is set to 0 so that the key
    // counts as used; with the focus elsewhere the base form gets it.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit && TopPanel->isAncestorOf(edit)) {
      edit->selectAll();
      Key = 0;
      return;
    }
  }
  TdBForm::FormKeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// A new period

void TWorkOversikt::TBtnAddClick() {
  // A new period takes its employee from the form, so one must be chosen first. The focus goes to
  // the lookup only when it is visible, as it is hidden for an overview of one employee.
  if (employeeFp_ <= 0) {
    LanMessageDlg(this, LanText(kChooseEmployeeText), TMsgDlgType::Error, mbOK);
    if (LookupAnsatt->isVisible()) LookupAnsatt->setFocus();
    return;
  }
  TdBForm::TBtnAddClick();
}

// Fills in the new period before its form is shown: the employee's data, then dates and times, and
// last the lunch breaks, which may depend on the start time.
void TWorkOversikt::BeforeNewRecordForm(void* Record) {
  auto* w = static_cast<TWorkRecord*>(Record);
  const TAnsattRecord& a = *employee_;
  const double now = NowDateTime();
  // The whole part of the date-time is the day and the rest is the time of day: 45000.75 is day
  // 45000 at 18:00.
  const auto today = static_cast<std::int32_t>(std::floor(now));
  if (employeeFp_ > 0) {
    w->AnsattFp = employeeFp_;
    w->AnsattNr = a.AnsattNr;
    // The period stores the family name first, unlike the caption, and at most 40 of the joined
    // name.
    w->Navn.set(Utf8Left(TrimText(a.EtterNavn.get()) + " " + TrimText(a.ForNavn.get()), 40));
    w->Avd.set(a.Avd.get());
    w->BaseSalary = a.BaseSalary;
    w->PayedLunch1 = w->PayedLunch2 = a.PayedLunch;
    w->Lunch1Lengd = w->Lunch2Lengd = a.LunchLengd;
  }
  w->WorkType = WorkTypeArbeid;
  w->Dato = today;
  w->DatoSlutt = today;
  // An employee on an active rotation gets one period from noon today to noon DagerOn days later:
  // day 45000 with 14 days on ends on day 45014. Others get start and end times based on the
  // present time of day.
  if (employeeFp_ > 0 && a.AktiverTurnus) {
    w->Turnus = 1;
    w->StartTid = 0.5;
    w->DatoSlutt = today + a.DagerOn;
    w->SluttTid = 0.5;
  } else {
    w->Turnus = 0;
    NewPeriodTimes(now - today, w->StartTid, w->SluttTid);
  }
  // The work-time settings' fixed lunch breaks; without them the first
  // lunch four hours after the start.
  if (FixedLunchBreaks.Fixed) {
    w->Lunch1Start = FixedLunchBreaks.Lunch1Start;
    w->Lunch2Start = FixedLunchBreaks.Lunch2Start;
  } else {
    // Needs StartTid, so it must come after the times are set. The second lunch gets no start.
    w->Lunch1Start = LunchStartAfter(w->StartTid);
    w->Lunch2Start = 0;
  }
}

// ---------------------------------------------------------------------------
// "Endre arbeid"

void TWorkOversikt::ChangeWork() {
  if (!Table() || !View->RequireSelection(windowTitle().toStdString())) return;
  TWorkSetWorkTime dialog(this);
  // The dialog lives on the stack and its fields are read after it closes, so it must not delete
  // itself.
  dialog.SetFreeOnClose(false);
  dialog.SetRecordCount(View->SelectedCount());
  if (dialog.ShowModal() != mrOk) return;
  double start = 0, end = 0, lunch1 = 0, lunch2 = 0;
  int lunch1Min = 0, lunch2Min = 0;
  const bool setDate = dialog.CBDate->isChecked();
  const std::int32_t day = dialog.DDate->GetDayNumber();
  // A time counts only when its box is ticked and the dialog can deliver a value; otherwise the
  // period keeps what it has. The lunch values below follow the same rule.
  const bool setStart = dialog.CBStart->isChecked() && dialog.StartTime(start);
  const bool setEnd = dialog.CBEnd->isChecked() && dialog.EndTime(end);
  const bool setActivity = dialog.CBActivity->isChecked();
  const std::string activity = Utf8Left(TrimText(dialog.FKActivity->Text()), 30);
  const bool setL1 = dialog.CBLunch1Start->isChecked() && dialog.Lunch1Start(lunch1);
  const bool setL2 = dialog.CBLunch2Start->isChecked() && dialog.Lunch2Start(lunch2);
  const bool setL1Min = dialog.CBLunch1Length->isChecked() && dialog.Lunch1Minutes(lunch1Min);
  const bool setL2Min = dialog.CBLunch2Length->isChecked() && dialog.Lunch2Minutes(lunch2Min);

  int skipped = 0;
  auto w = std::make_unique<TWorkRecord>();
  std::int32_t line = -1, fp = 0;
  // The line starts at -1 and is handed back on each call to carry the search on; it also tells
  // SetLine which line to replace.
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0 || !Table()->ReadAndLock(fp, w.get())) continue;
    if (w->Turnus) {
      // The record was locked by the read, so it has to be released before a rotation period is
      // passed over.
      Table()->UnlockRecord(w.get());
      ++skipped;
      continue;
    }
    if (setDate && day > 0) w->Dato = day;
    if (setStart) w->StartTid = start;
    if (setActivity) w->Activity.set(activity);
    if (setEnd) w->SluttTid = end;
    if (setL1Min) w->Lunch1Lengd = lunch1Min;
    if (setL2Min) w->Lunch2Lengd = lunch2Min;
    if (setL1) w->Lunch1Start = lunch1;
    if (setL2) w->Lunch2Start = lunch2;
    TAnsattRecord a{};
    std::int32_t scheme = 0;
    // Read for each period because the selection may hold several employees with different salary
    // setups. The scheme is 0 when the employee can't be read.
    if (dBAnsatt && w->AnsattFp > 0 && dBAnsatt->GetRecord(w->AnsattFp, &a)) scheme = a.SalarySetup;
    // Runs after the new times and lunches are in place and before the save, so that the split
    // belongs to the values being stored.
    SplitWorkHours(scheme, *w);
    std::string text;
    // The save also gives the line text for the current view. When it fails, the line is left
    // alone and the lock is released here.
    if (Table()->SaveRecord(w.get(), AltView(), text, 3))
      View->SetLine(line, text, fp);
    else
      Table()->UnlockRecord(w.get());
  }
  View->PaintVisibleRows();
  // Changed times alter the hour cells, so the total and the red marks are made again.
  UpdateSum();
  if (skipped > 0)
    LanMessageDlg(this,
                  std::to_string(skipped) +
                      LanText(" ¦poster hoppet over pga turnus¦skipped because of turnus¦"
                              "hoppa over pga turnus¦¦"),
                  TMsgDlgType::Error, mbOK);
}

// ---------------------------------------------------------------------------
// "Logge ut"

void TWorkOversikt::LogOut() {
  // The selected period only serves to find the employee: ClockOut gets the employee number and
  // hands back the period it closed. Exactly one line must be selected.
  if (!Table() || !dBAnsatt || !View->RequireOneSelected(windowTitle().toStdString())) return;
  if (LanMessageDlg(this, "Logge ut", TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk) return;
  const std::int32_t line = View->CurrentLine();
  const std::int32_t fp = View->LineFp(line);
  auto w = std::make_unique<TWorkRecord>();
  if (fp <= 0 || !Table()->GetRecord(fp, w.get()) || w->AnsattFp <= 0) return;
  auto a = std::make_unique<TAnsattRecord>();
  auto closed = std::make_unique<TWorkRecord>();
  if (!dBAnsatt->ClockOut(w->AnsattFp, *a, *closed)) return;
  // The line is renewed from the record that ClockOut reports, or from the selected one when no
  // record number comes back.
  const std::int32_t written = closed->Header.RecNo > 0 ? closed->Header.RecNo : fp;
  std::string text;
  Table()->GetViewLine(static_cast<std::int16_t>(AltView()), written, text);
  // A text of "?" is taken as no usable line, and the grid then keeps the old one.
  if (text != "?") View->SetLine(line, text, written);
  UpdateSum();
}

// ---------------------------------------------------------------------------
// The tools

void TWorkOversikt::ShowTools() {
  // The menu is built at the first click and then reused; it belongs to the form and is deleted
  // with it.
  if (!ToolsMenu) {
    ToolsMenu = new QMenu(this);
    ToolsMenu->setObjectName("ToolsMenu");
    auto add = [this](const char* Name, const char* Text, auto Handler) {
      QAction* a = ToolsMenu->addAction(QString::fromStdString(LanText(Text)));
      a->setObjectName(Name);
      connect(a, &QAction::triggered, this, Handler);
      return a;
    };
    // Users without the export right don't get these entries, and the methods behind them test the
    // right again.
    if (mayExport_) {
      add("ActExport", "¦Eksporter grunntimer til regneskal¦Export base hours to economy system",
          [this] { ExportBaseHours(); });
      add("ActRemoveExport", "¦Fjern status eksport¦Remove exported status",
          [this] { RemoveExportStatus(); });
    }
    add("ActApprove", "¦Sett godkjennt¦Set approved", [this] { SetApproved(true); });
    add("ActRemoveApproval", "¦Fjern godkjennt¦Remove approved", [this] { SetApproved(false); });
  }
  ToolsMenu->popup(BtnTools->mapToGlobal(QPoint(0, BtnTools->height())));
}

// Returns true only when the export view was already shown. Otherwise it switches to that view and
// returns false, so the caller stops and the user starts the action again on the new list.
bool TWorkOversikt::InExportView() {
  if (AltView() == WorkListView::Export) return true;
  LanMessageDlg(this,
                LanText("¦Skifter til oversikttype for eksport, prøv på nytt¦"
                        "Will change viewtype for export, try again¦¦"),
                TMsgDlgType::Error, mbOK);
  ChangeView(WorkListView::Export);
  return false;
}

namespace {

// Each selected period read with its lock, changed and saved in the
// overview's view; its line replaced.
template <class F>
void ChangeSelected(TdbView& Table, TView& View, std::int32_t AltView, F&& Change) {
  auto w = std::make_unique<TWorkRecord>();
  std::int32_t line = -1, fp = 0;
  while (View.NextSelectedFp(line, fp)) {
    // A period that can't be read and locked is passed over and keeps its line, while the rest of
    // the selection goes on.
    if (fp <= 0 || !Table.ReadAndCheckLock(fp, w.get())) continue;
    Change(*w);
    std::string text;
    // The text comes back in the columns of AltView, so it can replace the line without a new
    // list. A failed save must release the lock taken above.
    if (Table.SaveRecord(w.get(), AltView, text, 3))
      View.SetLine(line, text, fp);
    else
      Table.UnlockRecord(w.get());
  }
  View.PaintVisibleRows();
}

}  // namespace

void TWorkOversikt::SetApproved(bool Approved) {
  if (!Table() || !View->RequireSelection(windowTitle().toStdString())) return;
  const std::string by = Utf8Left(CurrentUser.Name.get(), 30);
  // The mark and the name are set together, and removing the approval empties the name too. Hours
  // are not touched, so no new sum is needed.
  ChangeSelected(*Table(), *View, AltView(), [&](TWorkRecord& w) {
    w.Approved = Approved ? 1 : 0;
    w.ApprovedBy.set(Approved ? by : std::string());
  });
}

void TWorkOversikt::RemoveExportStatus() {
  if (!Table() || !mayExport_ || !View->RequireSelection(windowTitle().toStdString())) return;
  // When the view had to be switched, nothing is changed in this round.
  if (!InExportView()) return;
  // Clears the two fields that ExportBaseHours stamps on a period, the time and the user.
  ChangeSelected(*Table(), *View, AltView(), [](TWorkRecord& w) {
    w.ExportedAt = 0;
    w.ExportedBy.set("");
  });
}

// ---------------------------------------------------------------------------
// The base-hours export

namespace {

// Two decimals and '.', an exact half rounded away from zero.
std::string TwoDecimals(double Value) {
  char text[48];
  // Rounded before printing because "%.2f" alone may take a half to the even digit: 0.125 becomes
  // 12.5, then 13, and prints "0.13" instead of "0.12".
  std::snprintf(text, sizeof text, "%.2f", std::round(Value * 100) / 100);
  return text;
}

}  // namespace

// Exports the selected periods in three steps: the settings and doubtful periods are settled
// first, then each period is locked, added to the output, stamped and saved, and finally the file
// is written and the result reported. The accounting type decides between an XML document and a
// payroll text file.
void TWorkOversikt::ExportBaseHours() {
  if (!Table() || !mayExport_ || !View->RequireSelection(windowTitle().toStdString())) return;
  if (!InExportView()) return;
  // Emptied first so that an export that stops early doesn't leave the file and log of the former
  // one.
  lastExportFile_.clear();
  lastExportLog_.clear();
  const std::uint32_t type = AccountingType;
  if (type != kAccSolvenar && type != kAccHuldtLillevik) {
    LanMessageDlg(this,
                  LanText("¦Valgt regnskapsprogram støtter ikke eksport av grunntimer¦"
                          "Selected economy system not supported¦"
                          "Valgt rekneskapsprogram støtter ikkje eksport av grunntimar¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  const std::int32_t department = AccountingDepartmentNo;
  // Only the payroll file demands a department number, which goes into both its lines and its
  // name.
  if (type == kAccHuldtLillevik && department < 1) {
    LanMessageDlg(this,
                  LanText("¦Avdelingsnummer mangler for¦Department number missing for¦"
                          "Avdelingsnummer manglar for¦¦") +
                      " Huldt & Lillevik",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Periods left open or over 16 hours are named before anything is
  // written; the user exports them anyway or stops.
  {
    std::string checks;
    const std::int32_t today = TodayDayNumber();
    auto p = std::make_unique<TWorkRecord>();
    std::int32_t line = -1, fp = 0;
    while (View->NextSelectedFp(line, fp)) {
      // This pass only looks, so it reads without locks; nothing has to be released if the user
      // stops.
      if (fp <= 0 || !Table()->GetRecord(fp, p.get())) continue;
      const TPeriodCheck check = PeriodCheckOf(*p, today);
      if (check != TPeriodCheck::None)
        checks += DateText(false, true, p->Dato) + " " + p->Navn.get() + ": " +
                  PeriodCheckText(check) + "\n";
    }
    if (!checks.empty() &&
        LanMessageDlg(this,
                      LanText("¦Kontroller disse periodene før lønn¦Check these periods before "
                              "pay¦Kontroller desse periodane før løn¦¦") +
                          ":\n" + checks +
                          LanText("¦Eksportere likevel?¦Export anyway?¦Eksportere likevel?¦¦"),
                      TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
      return;
  }
  const bool xml = type == kAccSolvenar;
  // Taken once, so all periods of one export carry the same time.
  const double now = NowDateTime();
  const std::string user = CurrentUser.Name.get();
  TXMLMemoryWriter doc;
  if (xml) {
    // A tag is closed by writing it again with a slash: INFO is closed here, while WORK_PERIODS
    // and the outer tag stay open until all periods have been written.
    doc.WriteTag("WORK_HOUR_EXPORT");
    doc.WriteTag("INFO");
    doc.WriteDateElement("DATE", static_cast<std::int32_t>(std::floor(now)));
    doc.WriteElement("TIME", ClockText(now - std::floor(now)));
    doc.WriteElement("CUSTOMER", VersionInfo.CustomerText);
    doc.WriteElement("EXPORTED_BY", user);
    doc.WriteElement("SYSTEM", "Brimvalden");
    doc.WriteElement("VERSION", VersionInfo.VersionText);
    doc.WriteElement("EXPORTTYPE", "BASIC WORK PERIODS - NO OVERTIME");
    doc.WriteTag("/INFO");
    doc.WriteTag("WORK_PERIODS");
  }
  std::string lines;  // the payroll file, UTF-8 until written
  std::string log;
  // Marks lines whose export has begun but not succeeded. The bit differs from kCheckFlag, so a
  // line can carry both.
  constexpr std::uint16_t kAttempted = 0x4000;
  auto w = std::make_unique<TWorkRecord>();
  auto a = std::make_unique<TAnsattRecord>();
  std::int32_t line = -1, fp = 0;
  std::vector<std::int32_t> attempted;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    // Noted before the lock is tried, so that a period that can't be locked or is skipped counts
    // as not exported.
    attempted.push_back(line);
    View->AddLineFlags(line, kAttempted);
    if (!Table()->ReadAndCheckLock(fp, w.get())) {
      log += "Failed to lock WorkData in fp " + std::to_string(fp) + "\n";
      continue;
    }
    const TWorkTypeExport settings = WorkTypeExportOf(StaffWorkTypeCodes, w->WorkType);
    // An empty text means that the period may be exported; otherwise it is the reason, which goes
    // into the log with the date and name.
    const std::string skip = WorkExportSkipText(*w, settings.Export);
    if (!skip.empty()) {
      log += skip + DateText(false, true, w->Dato) + " " + w->Navn.get() + "\n";
      Table()->UnlockRecord(w.get());
      continue;
    }
    // The same record is reused for each period, so it is zeroed to keep the former employee's
    // name and rate out of this one.
    std::memset(a.get(), 0, sizeof *a);
    if (dBAnsatt) dBAnsatt->GetRecord(w->AnsattFp, a.get());
    const std::string code = SalaryTypeCode(settings, w->WorkType, a->SesongArbeider != 0);
    const double paid = PaidWorkHours(*w);
    const double rate = a->BaseSalary;
    if (xml) {
      doc.WriteTag("PERIOD");
      doc.WriteIntElement("EMPLOYE_NO", a->AnsattNr);
      doc.WriteElement("FIRST_NAME", a->ForNavn.get());
      doc.WriteElement("FAMILY_NAME", a->EtterNavn.get());
      doc.WriteDateElement("DATE", w->Dato);
      doc.WriteElement("START", ClockText(w->StartTid));
      doc.WriteElement("END", ClockText(w->SluttTid));
      doc.WriteElement("SALARYTYPE", code);
      doc.WriteIntElement("DEPARTMENT", department);
      // The paid hours are written twice, once through HoursMinutesForm and once as decimal hours.
      // The salary uses the decimal form: 7.5 hours at 200 give "1500.00".
      doc.WriteElement("HRS_PAID", TwoDecimals(HoursMinutesForm(paid)));
      doc.WriteElement("HRS_PAID_100min", TwoDecimals(paid));
      doc.WriteElement("BASE_HR_SALAY", TwoDecimals(rate));
      doc.WriteElement("SALARY", TwoDecimals(paid * rate));
      doc.WriteTag("/PERIOD");
    } else {
      lines += PayrollFileLine(a->AnsattNr, code, department, w->Dato, paid, rate) + "\r\n";
    }
    w->ExportedAt = now;
    w->ExportedBy.set(Utf8Left(user, 20));
    std::string text;
    if (Table()->SaveRecord(w.get(), AltView(), text, 3)) {
      View->SetLine(line, text, fp);
      // Cleared only after a successful save, so the mark left on a line means failure. The mask
      // keeps the line's other flags.
      View->SetLineFlags(line, static_cast<std::uint16_t>(View->LineFlags(line) & ~kAttempted));
    }
    // Releases the record only if this user still holds the lock.
    if (TdbView::IsLockedByMe(w.get())) Table()->UnlockRecord(w.get());
  }
  int failed = 0;
  // Lines still marked are the failed ones. They lose the mark and leave the selection, so the
  // exported periods stay selected: of 10 tried with 2 failed, 8 remain.
  for (std::int32_t l : attempted)
    if (View->LineHasFlags(l, kAttempted)) {
      View->SetLineFlags(l, static_cast<std::uint16_t>(View->LineFlags(l) & ~kAttempted));
      View->RemoveFromSelection(l);
      ++failed;
    }
  View->PaintVisibleRows();

  std::string fileName, content;
  if (xml) {
    doc.WriteTag("/WORK_PERIODS");
    doc.WriteTag("/WORK_HOUR_EXPORT");
    fileName = "Solvenar_Base_WorkHours_" + NowStampText("_", "-", "-") + ".xml";
    content = doc.GetDocText();
  } else {
    fileName = PayrollFileName(department);
    // The text was gathered as UTF-8 and is converted once, for the payroll file only; the XML
    // text is used as the writer gives it.
    content = Utf8ToCp1252(lines);
  }
  std::string message;
  if (failed > 0)
    message += std::to_string(failed) +
               LanText(" ¦poster kunne ikke eksporteres¦records could not be exported¦¦") + "\n";
  if (content.empty()) message += LanText("¦Ingen data funnet¦No data found¦¦") + "\n";
  message += log;
  const int exported = static_cast<int>(attempted.size()) - failed;
  lastExportLog_ = log;
  if (!content.empty()) {
    const std::string path = LocalPath("TMP\\" + fileName);
    // The folder is made before the write. lastExportFile_ is set only when the file was written,
    // so the explorer is never opened on a missing one.
    EnsureFolder("TMP");
    if (SaveStrToFile(content, path))
      lastExportFile_ = path;
    else
      message += LanText("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ ") + path + "\n";
  }
  // With nothing to report the user is told what was done.
  if (message.empty())
    LanMessageDlg(this,
                  std::to_string(exported) +
                      LanText(" ¦poster eksportert til¦records exported to¦postar eksportert til¦¦ ") +
                      lastExportFile_,
                  TMsgDlgType::Information, mbOK);
  else
    LanMessageDlg(this, message, TMsgDlgType::Error, mbOK);
  if (!lastExportFile_.empty()) ShowInExplorer(lastExportFile_);
}

// ---------------------------------------------------------------------------

void RegisterWorkOversikt() {
  // L1, L2 and L3 are the employee, the first day and the last day. The view type and record mask
  // are not used, and the view number and employee choice keep their defaults.
  TdBWork::OverviewMaker().Set([](TEntityWindow* Owner, TdBWork* Table, std::int16_t,
                                  std::uint32_t, std::int32_t L1, std::int32_t L2,
                                  std::int32_t L3, const std::string& Filter) -> TEntityViewForm* {
    return new TWorkOversikt(WindowWidget(Owner), Table, L1, L2, L3, Filter);
  });
  RegisterScreen(WorkOversiktScreen, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBWork, WorkOversiktScreen);
    // Without a table there is nothing to list, so no form is made.
    if (!table) return nullptr;
    // P2, P3 and P4 carry the employee and the two days, as L1 to L3 do above, while ViewNo picks
    // the view and Text is the filter.
    auto* form = new TWorkOversikt(Owner, table, a.P2, a.P3, a.P4, a.Text, a.ViewNo,
                                   a.Has("OneEmployee"));
    if (a.Has("HideFilter")) form->HideFilterControls();
    return form;
  });
}

#include "moc_WorkOversikt.cpp"
