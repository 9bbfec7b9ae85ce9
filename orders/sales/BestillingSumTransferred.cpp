// The sums transferred to accounting per customer.

#include "orders/sales/BestillingSumTransferred.h"

#include <QLineEdit>

#include <algorithm>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/BestillingSalesViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// Lists the sums for a period and opens the order lines behind a chosen customer. The view and its
// options come from the arguments, or from the standard sum view when no view type is given, and
// are kept so that a refresh asks for the same view. Editing either date enables the refresh
// button and sets changed_; a refresh clears both again. The order lines are fetched with the
// dates in the boxes at that moment.
TBestillingSumTransferred::TBestillingSumTransferred(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}),
      viewType_(Args.ViewType > 0 ? Args.ViewType : BestillingSalesView::SumType),
      viewNo_(Args.ViewType > 0 ? Args.ViewNo : BestillingSalesView::SumNo),
      p1_(Args.P1 != 0 ? static_cast<std::uint32_t>(Args.P1) : BestillingSalesView::SumOptions),
      p2_(Args.P2) {
  SetFormName("BestillingSumTransferred");
  setObjectName("BestillingSumTransferred");
  SetLanCaptions("Sum overført til regneskap, summert pr kunde",
                 "Sum transferred to accounting, summed pr customer",
                 "Sum overført til rekneskap, summert pr kunde");
  TFilterRow row(TopPanel, "FilterRow", 34, 800);
  row.Period(Date1, Date2);
  BtnUpdate = row.Refresh("BtnUpdate");
  BtnShowVareSalg =
      row.Button("BtnShowVareSalg", "Vis ordrelinjer", "Show order lines", "Vis ordrelinjer");
  row.Finish();
  TopPanel->setFixedHeight(66);
  const std::int32_t today = TodayDayNumber();
  // A missing date becomes today, so without arguments the period is today alone.
  Date1->SetDayNumber(Args.P3 > 0 ? Args.P3 : today);
  Date2->SetDayNumber(Args.P4 > 0 ? Args.P4 : today);
  BtnUpdate->setEnabled(false);
  // A changed period may be fetched (the "from" date, and the "to"
  // date as well: a user who moves only the end of the period expects it).
  for (TMyDate* d : {Date1, Date2})
    connect(d, &QLineEdit::textEdited, this, [this] {
      changed_ = true;
      BtnUpdate->setEnabled(true);
    });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  connect(BtnShowVareSalg, &QPushButton::clicked, this, [this] { BtnShowVareSalgClick(); });
  HideAddCopy = true;
  HideDocuments = true;
  AllowCopy = false;
  View->PrintLayouts = "E";
  // Runs after the dates are set, because the period is read back from the boxes.
  InitOverview(viewType_, viewNo_, p1_, p2_, Date1->GetDayNumber(), Date2->GetDayNumber(), "", 0);
  View->PrintTitle = LanText("¦Sum overført til regneskap, summert pr kunde¦Sum transferred to "
                             "accounting, summed per customer¦Sum overført til rekneskap, summert "
                             "pr kunde¦¦");
  View->SortByColumn(0, true);
  built_ = true;
}

// Empties the list before filling it for the new period, then sorts it again by the first column,
// as at opening.
void TBestillingSumTransferred::BtnUpdateClick() {
  if (!built_) return;
  View->LinkClearLinesAndColumns();
  Create2(viewType_, viewNo_, p1_, p2_, Date1->GetDayNumber(), Date2->GetDayNumber(), "");
  View->SortByColumn(0, true);
  // Cleared together with the button, since FormShow restores the button's state from this flag.
  changed_ = false;
  BtnUpdate->setEnabled(false);
}

// Needs exactly one selected line. The order behind that line supplies the customer's number, name
// and member record; if it cannot be read, nothing opens and null is returned.
QWidget* TBestillingSumTransferred::BtnShowVareSalgClick() {
  if (!View->RequireOneSelected(windowTitle().toStdString())) return nullptr;
  std::int32_t line = -1;
  if (!View->NextSelected(line) || !Table()) return nullptr;
  TBestillingRecord o{};
  if (!Table()->GetRecord(View->LineFp(line), &o)) return nullptr;
  std::string no = std::to_string(o.KundeNr);
  // Pads the number to at least three digits for the caption: 7 becomes "007", while 1234 stays as
  // it is.
  if (no.size() < 3) no = std::string(3 - no.size(), '0') + no;
  const std::string who = no + " " + TrimText(o.KundeNavn.get());
  TScreenArgs a;
  a.Table = Table();
  a.ViewType = BestillingSalesView::LinesType;
  a.ViewNo = BestillingSalesView::LinesNo;
  a.P1 = BestillingSalesView::SumOptions;
  a.P2 = o.MedlemFp;
  a.P3 = Date1->GetDayNumber();
  a.P4 = Date2->GetDayNumber();
  a.Caption = "¦Levert og overført til regneskap for " + who +
              "¦Delivered and transferred to accounting for " + who +
              "¦Levert og overført til rekneskap for " + who + "¦¦";
  a.Options = {"SortColumn=0", "NoAddCopyDelete", "HideDeliverButton"};
  a.Left = x() + 50;
  a.Top = y() + 50;
  a.Place = false;
  QWidget* w = OpenScreen("TBestillingsOversikt", this, a);
  if (w) w->move(x() + 50, y() + 50);
  return w;
}

// Left empty because this form's own buttons are connected directly to their handlers in the
// constructor.
void TBestillingSumTransferred::FormMessage(TViewButtonMsg& Msg) { (void)Msg; }

// The base class must run first; otherwise it would undo the button state set here.
void TBestillingSumTransferred::FormShow() {
  TdBForm::FormShow();
  // The form's buttons come up enabled; "Oppdater" waits for a new period.
  BtnUpdate->setEnabled(changed_);
}

#include "moc_BestillingSumTransferred.cpp"
