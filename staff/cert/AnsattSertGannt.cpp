// The certificate chart.

#include "staff/cert/AnsattSertGannt.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/cert/SertCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/print/uPrintBase.h"

namespace {

// Shows certificates as bars over time, one row for each certificate number, filtered by period,
// course, department, status and employee. The constructor builds the filter row, settles whose
// certificates may be shown and then loads; later filter changes run the same Reload, which clears
// the chart, asks the table for lines, sorts them and turns each into bars. The employee number
// steers it all: positive for one person, 0 for no choice of person, negative for an empty chart.
// Clicks lead from bars to certificates and from row labels to holders.
std::int32_t Today() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// The first day of the month Months after the month of Day (negative:
// before); 0 when the date cannot be made.
std::int32_t MonthStart(std::int32_t Day, int Months) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Day), y, m, d);
  // Counting months from year 0 makes the year carry by itself. For 15 March 2024 and -12: 2024 *
  // 12 + 2 - 12 = 24278, which divides into year 2023, remainder 2, so 1 March 2023.
  int index = y * 12 + (m - 1) + Months;
  double out = 0;
  if (!TryEncodeDate(index / 12, index % 12 + 1, 1, out)) return 0;
  return static_cast<std::int32_t>(out);
}

}  // namespace

TAnsattSertGannt::TAnsattSertGannt(QWidget* Owner, std::int32_t FromDay, std::int32_t ToDay,
                                   std::int32_t EmployeeFp, const std::string& Course,
                                   const std::string& Department)
    : TVedGannt(Owner) {
  setObjectName("AnsattSertGannt");
  // The range is the date pickers'.
  AutoRange = false;
  SetCaption(LanText("¦Sertifikater og kurs¦Courses and certificates¦Sertifikater og kurs¦¦"));
  const std::int32_t today = Today();
  // A day number below 100 counts as not given. Opened on 15 March 2024, the default period runs
  // from 1 March 2023 to 28 February 2026, the day before the month start 24 months ahead.
  if (FromDay < 100) FromDay = MonthStart(today, -12);
  if (ToDay < 100) ToDay = MonthStart(today, 24) - 1;

  // The filters, on a row of their own below the chart's own buttons.
  TFilterRow bar(this, "FilterBar", 0, 1000);
  bar.Label("Fra", "From", "Frå");
  DFra = bar.Date("DFra");
  bar.Label("Til", "To", "Til");
  DTil = bar.Date("DTil");
  bar.Caption("Kurs/Sertifikat");
  FKKurs = bar.Code("FKKurs", "CT", 100);
  TMyLabel* avd = bar.Caption(DepartmentCaption);
  avd->setToolTip(QString::fromStdString(
      LanText("¦Vis sertifikater valgt¦Show sertificates for selected¦¦ ") +
      LanText(DepartmentCaption)));
  FKAvd = bar.Code("FKAvd", "AD", 90);
  bar.Label("Status", "Status", "Status");
  CBStatus = bar.Choices("CBStatus", {"¦Alle¦All¦Alle¦¦", "¦Aktiv¦Active¦Aktiv¦¦"});
  CBStatus->setCurrentIndex(1);
  bar.Label("Ansatt", "Employee", "Tilsett");
  DBLookupAnsatt = bar.Record("DBLookupAnsatt", 140);
  DBLookupAnsatt->CViewType = AnsattView::List;
  BtnOppdater = bar.Refresh("BtnOppdater");
  bar.Finish();
  if (auto* main = qobject_cast<QBoxLayout*>(layout())) main->insertWidget(1, bar.Bar());
  // Double clicks on the row labels reach this class through eventFilter.
  LabelPanel->installEventFilter(this);

  // Seven days a division by default, up to fourteen.
  for (int n = CBDivision->count() + 1; n <= 14; ++n) CBDivision->addItem(QString::number(n));
  ShowComments = true;
  CommentsInside = true;
  CAfter->setChecked(false);
  CBDivision->setCurrentIndex(6);

  // Whose certificates: a user of level 0 sees his own only, unless he has
  // the staff-administration right and asks for himself.
  employeeFp_ = std::max(0, EmployeeFp);
  std::string department = TrimText(Department);
  // A user bound to his own department gets that department when the caller names none; the
  // department field is also disabled for him below.
  if (department.empty() && (CurrentUser.OwnDepartment1 || CurrentUser.OwnDepartment2))
    department = TrimText(CurrentUser.DepartmentCode.get());
  fixed_ = CurrentUser.Level < 1 &&
           !(CurrentUser.AccessArea28 && employeeFp_ > 0 && employeeFp_ == CurrentUser.EmployeeRecNo);
  if (fixed_) {
    // Without an employee number of his own, the user gets -1 rather than 0: Reload then leaves
    // the chart empty, where 0 would ask without naming a person.
    employeeFp_ = CurrentUser.EmployeeRecNo > 0 ? CurrentUser.EmployeeRecNo : -1;
    department.clear();
  }
  DFra->SetDayNumber(FromDay);
  DTil->SetDayNumber(ToDay);
  FKKurs->SetItem(TrimText(Course));
  FKAvd->SetItem(department);
  if (dBAnsatt) {
    DBLookupAnsatt->SetTableNo(dBAnsatt->TableNo);
    if (employeeFp_ > 0) {
      std::string name;
      dBAnsatt->GetRecordTextByFp(employeeFp_, name);
      DBLookupAnsatt->SetValue(dBAnsatt->TableNo, TrimText(name), employeeFp_);
    }
  }
  DBLookupAnsatt->setEnabled(!fixed_);
  FKAvd->setEnabled(!fixed_ && !(CurrentUser.OwnDepartment1 || CurrentUser.OwnDepartment2));
  // For one person the chart starts with all certificates instead of the active ones; choosing an
  // employee later does the same.
  if (employeeFp_ > 0) CBStatus->setCurrentIndex(0);

  connect(BtnOppdater, &QPushButton::clicked, this, [this] { Reload(); });
  FKKurs->OnFKChanged = [this](TFKLookup*) { Reload(); };
  FKAvd->OnFKChanged = [this](TFKLookup*) { Reload(); };
  connect(CBStatus, &QComboBox::activated, this, [this] { Reload(); });
  DBLookupAnsatt->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    // The person can't be changed for a fixed user, even if the lookup should report a change
    // while disabled.
    if (fixed_) return;
    employeeFp_ = std::max(0, Fp);
    CBStatus->setCurrentIndex(0);
    Reload();
  };
  resize(1100, 560);
  // Must be cleared before the call below, as Reload returns at once while it is set.
  building_ = false;
  Reload();
}

void TAnsattSertGannt::Reload() {
  if (building_) return;
  const std::int32_t first = DFra->GetDayNumber(), last = DTil->GetDayNumber();
  Clear();
  // The period is set before the early return, so that an empty chart still covers the chosen
  // days.
  SetFirstDay(first);
  SetLastDay(last);
  if (!dBAnsattSert || employeeFp_ < 0) {
    ChartArea->update();
    LabelPanel->update();
    return;
  }
  const std::string department = TrimText(FKAvd->Text());
  // The first field is left empty, then come department and course: "|DECK|BST" with both chosen,
  // "||" with neither.
  const std::string filter = "|" + department + "|" + TrimText(FKKurs->Text());
  TStrFpList lines;
  dBAnsattSert->RequestList(AnsattSertView::ChartType, AnsattSertView::ChartView, 1, employeeFp_,
                            CBStatus->currentIndex(), 0, filter, lines);
  // Sorts line indexes and leaves the list itself alone, since the columns are read by index
  // afterwards. The stable sort keeps lines with equal row text in the order they arrived.
  std::vector<std::int32_t> order(static_cast<std::size_t>(lines.Count()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t A, std::int32_t B) {
    return lines.SubString(A, AnsattSertView::ChartColRowText) <
           lines.SubString(B, AnsattSertView::ChartColRowText);
  });
  const std::int32_t today = Today();
  std::int32_t rows = 0;
  for (std::int32_t i : order) {
    const std::int32_t fp = lines.GetFp(i);
    if (fp <= 0) continue;
    TSertChartLine line;
    line.RowText = lines.SubString(i, AnsattSertView::ChartColRowText);
    line.Code = lines.SubString(i, AnsattSertView::ChartColCode);
    line.Group = lines.SubString(i, AnsattSertView::ChartColGroup);
    line.From = lines.GetDigitsInt(i, AnsattSertView::ChartColFrom);
    line.To = lines.GetDigitsInt(i, AnsattSertView::ChartColTo);
    const std::string kind = lines.SubString(i, AnsattSertView::ChartColKind);
    // A line without a kind is treated as a valid certificate.
    line.Kind = kind.empty() ? AnsattSertView::ChartKindValid : kind[0];
    const std::int32_t holder = lines.GetDigitsInt(i, AnsattSertView::ChartColHolder);
    // Lines with the same certificate number share a row: the first takes the next free row, later
    // ones find it by key. Just the first bar of a row gets the row text, which eventFilter relies
    // on to recognise a label.
    std::int32_t row = RowOfKey(fp);
    bool labelled = row >= 0;
    if (row < 0) row = rows++;
    for (const TSertBar& bar : SertBars(line, today, !department.empty(), CurrentLan)) {
      AddItem(bar.Day, row, 0, bar.Hours, labelled ? std::string() : line.RowText, bar.Comment,
              bar.Colour, holder, fp, line.Code, {});
      labelled = true;
    }
  }
  // Today 25 divisions from the left edge.
  DaysPerDivision = CBDivision->currentIndex() + 1;
  // With 7 days a division and today 380 days after the first day, the position is 380 - 25 * 7 =
  // 205. A period that starts later can give a negative number, which the clamp turns into the
  // scroll bar's minimum.
  const int wanted = today - FirstDay() - 25 * DaysPerDivision;
  HScroll->setValue(std::clamp(wanted, HScroll->minimum(), HScroll->maximum()));
  VScroll->setValue(0);
  ChartArea->update();
  LabelPanel->update();
}

// Writes the chart's period back to the date fields, because Reload takes it from there.
void TAnsattSertGannt::RangeComputed() {
  DFra->SetDayNumber(FirstDay());
  DTil->SetDayNumber(LastDay());
}

void TAnsattSertGannt::OpenHolder(std::int32_t EmployeeFp) {
  if (!dBAnsatt || EmployeeFp <= 0) return;
  // Opens offset from this window's position; the form can be null, so it is tested before it is
  // shown.
  TRecordEditForm* form = dBAnsatt->OpenEditFormByFp(nullptr, EmployeeFp, y() + 100, x() + 200, "");
  if (form) form->ShowForm();
}

void TAnsattSertGannt::OpenCertificate(std::int32_t CertificateFp) {
  if (!dBAnsattSert || CertificateFp <= 0) return;
  TRecordEditForm* form =
      dBAnsattSert->OpenEditFormByFp(nullptr, CertificateFp, y() + 100, x() + 200, "");
  if (form) form->ShowForm();
}

void TAnsattSertGannt::BarClicked(int, int, TGanttItem& Item, Qt::KeyboardModifiers) {
  OpenCertificate(Item.Key1);
}

bool TAnsattSertGannt::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonDblClick && Watched == LabelPanel) {
    const int at = static_cast<QMouseEvent*>(Event)->position().toPoint().y();
    // Finds the row by height alone, comparing the click's y with the bars' rectangles, so the
    // label panel and the chart area must share their vertical coordinates. Bars without a
    // rectangle or label are skipped, and a double click that hits no row goes on to the base
    // class.
    for (const TGanttItem& i : Items())
      if (!i.Rect.isNull() && !i.Label.empty() && at >= i.Rect.top() && at <= i.Rect.bottom()) {
        OpenHolder(i.Key2);
        return true;
      }
  }
  return TVedGannt::eventFilter(Watched, Event);
}

double TAnsattSertGannt::PrintHeader(TPrintbase& Print, double Y) {
  double y = Print.PrintLabelValue(Print.LanText(DepartmentCaption) + ":", TrimText(FKAvd->Text()),
                                   3, Y, 24);
  Print.SetPenWidth(1);
  Print.MoveToMm(3, y);
  Print.LineToMm(Print.PrintableWidth(), y);
  // The returned position is where the next print can start, 2 below the line.
  return y + 2;
}

void RegisterCertificateChart() {
  RegisterScreen("TAnsattSertGannt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The text holds course and department: "BST|DECK" gives BST and DECK. Without a bar the whole
    // text is the course and the department is blank. Days left at 0 get the constructor's default
    // period.
    const std::size_t bar = a.Text.find('|');
    const std::string course = a.Text.substr(0, bar);
    const std::string department = bar == std::string::npos ? std::string() : a.Text.substr(bar + 1);
    return new TAnsattSertGannt(Owner, a.P3, a.P4, a.P2, course, department);
  });
}

#include "moc_AnsattSertGannt.cpp"
