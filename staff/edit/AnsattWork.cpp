// The work button of the employee forms.

#include "staff/edit/AnsattWork.h"

#include <QToolButton>
#include <QWidget>

#include <cmath>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "staff/MyWork.h"
#include "staff/overview/WorkOversikt.h"
#include "ui/grid/MyView.h"

namespace {

// The first day of Month (any number: months before 1 or after 12 go into
// the years around) of Year.
std::int32_t FirstOfMonth(int Year, int Month) {
  // Moves whole years until the month fits: year 2024 with month -1 becomes month 11 of 2023, and
  // year 2025 with month 14 becomes month 2 of 2026.
  while (Month < 1) {
    Month += 12;
    --Year;
  }
  while (Month > 12) {
    Month -= 12;
    ++Year;
  }
  return static_cast<std::int32_t>(std::floor(EncodeDateValue(Year, Month, 1)));
}

}  // namespace

TEmployeeWorkRange EmployeeWorkRange(TEmployeeWorkKind Kind, const TAnsattRecord& Employee,
                                     std::int32_t Today) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Today, year, month, day);
  TEmployeeWorkRange r;
  if (Kind == TEmployeeWorkKind::Picker) {
    r.View = 26;
    // On 15 February 2024 the month passed is -1, which gives 1 November 2023.
    r.FromDay = FirstOfMonth(year, month - 3);
    r.ToDay = Today;
    r.SortColumn = 2;
  } else if (Employee.AktiverTurnus != 0) {
    // From the first of last month to the last day of next month a year on.
    r.View = 5;
    r.FromDay = FirstOfMonth(year, month - 1);
    // The day before the first of the month after next, a year on: on 20 November 2024 this asks
    // for month 13 of 2025, 1 January 2026, and ends on 31 December 2025.
    r.ToDay = FirstOfMonth(year + 1, month + 2) - 1;
    r.SortColumn = 5;
  } else {
    r.View = 1;
    r.FromDay = Today - 7;
    r.ToDay = Today;
    r.SortColumn = 2;
  }
  return r;
}

bool MayChangeEmployeeWork() { return CurrentUser.AccessArea28 || CurrentUser.Level >= 10; }

TWorkOversikt* OpenEmployeeWork(QWidget* Form, const TAnsattRecord& Employee,
                                TEmployeeWorkKind Kind) {
  // An employee that isn't stored yet has no record number to list periods for, so null is
  // returned for it as well.
  if (!dBWork || Employee.Header.RecNo <= 0) return nullptr;
  const TEmployeeWorkRange range = EmployeeWorkRange(Kind, Employee, TodayDayNumber());
  auto* overview = new TWorkOversikt(Form, dBWork, Employee.Header.RecNo, range.FromDay,
                                     range.ToDay, "", range.View, true);
  overview->setObjectName("EmployeeWork");
  // The window deletes itself when closed, so the returned pointer must not be kept beyond that.
  overview->setAttribute(Qt::WA_DeleteOnClose);
  if (Kind == TEmployeeWorkKind::Employee && !MayChangeEmployeeWork()) {
    overview->AllowAdd = overview->AllowCopy = overview->AllowDelete = false;
    for (QToolButton* b : {overview->TBtnAdd, overview->TBtnCopyRec, overview->TBtnDelete})
      if (b) {
        b->setEnabled(false);
        b->setVisible(false);
      }
  }
  // The sort column counts from 0 and must exist in the view; with fewer columns the list keeps
  // the order it came in.
  if (overview->View && overview->View->ColumnCount() > range.SortColumn)
    overview->View->SortByColumn(range.SortColumn, false);
  if (Form) {
    const QPoint at = Form->frameGeometry().topLeft();
    overview->move(at.x() + 120, at.y() + 100);
  }
  overview->show();
  return overview;
}
