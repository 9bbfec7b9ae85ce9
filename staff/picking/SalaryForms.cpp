// Payouts to the pickers, the salary report and the hour list.

#include "staff/picking/SalaryForms.h"

#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/PickingPayViews.h"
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

// The message number that FormMessage answers by opening the hour list, just as the button does.
constexpr int kTagTimeliste = 2001;
// The employee list of a grower's pickers.
constexpr std::int16_t kPickerList = 1008;

}  // namespace

// Both kinds give "W H|", work alone "W|", picking alone " H|" with its leading blank, and neither
// "|".
std::string SalaryFilterText(bool Work, bool Picking) {
  std::string kinds = Work ? "W" : "";
  if (Picking) kinds += " H";
  return kinds + "|";
}

// Shared by the payout form and the payout overview, so both offer the same employees for a
// grower. Without the employee table the chooser gets no table number.
void SetPickerChooser(TDBLookup* Lookup, std::int32_t MedlemFp) {
  Lookup->CViewType = kPickerList;
  Lookup->COversiktNr = 1;
  Lookup->CL1 = MedlemFp;
  if (TdbView* employees = TableList.Find("Ansatt")) Lookup->SetTableNo(employees->TableNo);
}

// ---------------------------------------------------------------------------
// TAnsattUtbetalingEdit

TAnsattUtbetalingEdit::TAnsattUtbetalingEdit(QWidget* Owner, TLinkView* SourceGrid,
                                             TdbView* Table, std::int16_t TableNo,
                                             const void* Record, const std::string& Caption)
    : TBuiltEdit<TAnsattUtbetalingRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("AnsattUtbetalingEdit");
  using R = TAnsattUtbetalingRecord;
  auto& f = Fields;
  DDate = DateRow(f, "Dato", &R::Dag, "DDate");
  // This row is tied to two fields, the employee's name and record number, which have to change
  // together.
  DBLookup1 = RecordRow(f, "¦Ansatt¦Employee¦Tilsett¦¦", "Ansatt", &R::AnsattNavn, &R::AnsattFp,
                        "DBLookup1");
  ESum = AmountRow(f, "Sum", &R::Belop, "ESum", {.Decimals = 2});
  EInfo = Named(f.Text("¦Anmerk¦Info¦Merknad¦¦", &R::Merknad, 40), "EInfo");
  // A chosen employee is the record's at once.
  DBLookup1->LookupChange = [this](TDBLookup*, const std::string& Name, std::int32_t Fp) {
    TAnsattUtbetalingRecord r = Current();
    // An emptied chooser may report 0 or less, and is stored as 0.
    r.AnsattFp = std::max(0, Fp);
    r.AnsattNavn.set(Utf8Left(TrimText(Name), 60));
    // The record goes back whole, so the two employee fields change in one step and the others
    // keep what Current() returned.
    std::memcpy(EditRecord(), &r, sizeof r);
  };
  FinishLayout();
}

void TAnsattUtbetalingEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TAnsattUtbetalingEdit::RecordLoaded(void* Record) {
  // The record arrives untyped, so it is copied into a typed one, changed and copied back; this
  // relies on the record being plain data. Only a day of 0 becomes today, so a stored payout keeps
  // its date.
  TAnsattUtbetalingRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (r.Dag == 0) r.Dag = Today();
  std::memcpy(Record, &r, sizeof r);
}

void TAnsattUtbetalingEdit::AfterFill(const TAnsattUtbetalingRecord& Record) {
  // The pickers of the payout's grower (the logged-in grower's for a new
  // one without).
  SetPickerChooser(DBLookup1, Record.MedlemFp > 0 ? Record.MedlemFp : LoginProfile.MemberFp);
}

// ---------------------------------------------------------------------------
// TAnsattUtbetalingOversikt

TAnsattUtbetalingOversikt::TAnsattUtbetalingOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("AnsattUtbetalingOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 800);
  bar.Period(Date1, Date2);
  bar.Label("Ansatt", "Employee", "Tilsett");
  DBLookup1 = bar.Record("DBLookup1", 160);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  SetScreenCaption("¦Utbetalinger¦Payments¦Utbetalingar¦¦");
  HideText = true;
  HideDocuments = true;
  // A member's or worker's login gets its own grower here, whatever P2 asks for. The chooser and
  // the list below both use the result, so it has to be set before them.
  medlemFp_ = GrowerFor(Args.P2);
  ansattFp_ = std::max(0, Args.P3);
  Date1->SetDayNumber(YearFirstDay());
  Date2->SetDayNumber(YearLastDay());
  SetPickerChooser(DBLookup1, medlemFp_);
  // A chosen employee refreshes the list at once, while changed dates wait for the refresh button.
  DBLookup1->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    ansattFp_ = std::max(0, Fp);
    RefreshList();
  };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // The period travels as text, so days 100 and 200 give "|100|200". RefreshList builds the same
  // form, and the two must stay alike.
  InitOverview(PickingPayView::ListType, 1, 1, medlemFp_, ansattFp_, 0,
               "|" + std::to_string(Date1->GetDayNumber()) + "|" +
                   std::to_string(Date2->GetDayNumber()),
               0);
  View->PrintLayouts = "WE";
  // RefreshList does nothing while building_ is set, so it is cleared only when the controls and
  // the view are ready, just before the first fill.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 760), std::max(height(), 400));
}

void TAnsattUtbetalingOversikt::RefreshList() {
  if (building_) return;
  // The dates are read from the controls each time, so the list follows the period shown at the
  // moment of the refresh.
  Create2(PickingPayView::ListType, 1, 1, medlemFp_, ansattFp_, 0,
          "|" + std::to_string(Date1->GetDayNumber()) + "|" + std::to_string(Date2->GetDayNumber()));
  ListChanged();
}

void TAnsattUtbetalingOversikt::BeforeNewRecordForm(void* Record) {
  // The base goes first, so that the grower and day set here are the ones that stand.
  TdBForm::BeforeNewRecordForm(Record);
  TAnsattUtbetalingRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.MedlemFp = medlemFp_;
  r.Dag = Today();
  std::memcpy(Record, &r, sizeof r);
}

void TAnsattUtbetalingOversikt::BeforeEditForm(void* Record) {
  TdBForm::BeforeEditForm(Record);
  // Saved with the overview's grower.
  TAnsattUtbetalingRecord r;
  std::memcpy(&r, Record, sizeof r);
  // An overview without a grower leaves the record's own in place, rather than overwriting it with
  // 0 or -1.
  if (medlemFp_ > 0) r.MedlemFp = medlemFp_;
  std::memcpy(Record, &r, sizeof r);
}

// ---------------------------------------------------------------------------
// THentingSalaryReport

THentingSalaryReport::THentingSalaryReport(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("HentingSalaryReport");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  bar.Period(Date1, Date2);
  CWork = bar.Check("CWork", "Ta med annet arbeid", "Include other work", "Ta med anna arbeid");
  CHenting = bar.Check("CHenting", "Ta med henting", "Include picking", "Ta med henting");
  BtnUpdate = bar.Refresh();
  BtnTimeliste = bar.Button("BtnTimeliste", "Timeliste", "Hour list", "Timeliste");
  LSumLonn = bar.Figure("LSumLonn", 10);
  LSumFeriepenger = bar.Figure("LSumFeriepenger", 10);
  LLonnFeriepenger = bar.Figure("LLonnFeriepenger", 10);
  LSkattArbGiv = bar.Figure("LSkattArbGiv", 10);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // The pay figures are the server's: the summary labels stay hidden and
  // empty.
  for (TMyLabel* l : {LSumLonn, LSumFeriepenger, LLonnFeriepenger, LSkattArbGiv}) {
    l->clear();
    l->hide();
  }
  // Both boxes start checked, so the first request asks for "W H|". They are set before their
  // signals are connected.
  CWork->setChecked(true);
  CHenting->setChecked(true);
  SetScreenCaption("¦Lønnsrapport¦Salary report¦Lønsrapport¦¦");
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  HideDocuments = true;
  ReadOnlyView = true;
  NoListOpen = true;
  // As in the payout overview, a login tied to a grower sees only its own, whatever P2 holds.
  medlemFp_ = GrowerFor(Args.P2);
  Date1->SetDayNumber(YearFirstDay());
  Date2->SetDayNumber(YearLastDay());
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // The clicked signal comes from the user and not from setChecked, so setting a box in code does
  // not fetch the list.
  connect(CWork, &QCheckBox::clicked, this, [this] { RefreshList(); });
  connect(CHenting, &QCheckBox::clicked, this, [this] { RefreshList(); });
  connect(BtnTimeliste, &QPushButton::clicked, this, [this] { OpenHourList(); });
  InitOverview(HentingView::Salary, viewNo_, 1, medlemFp_, Date1->GetDayNumber(),
               Date2->GetDayNumber(), FilterText(), 0);
  View->PrintLayouts = "WE";
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

std::string THentingSalaryReport::FilterText() const {
  return SalaryFilterText(CWork->isChecked(), CHenting->isChecked());
}

// The form is opened on the employee table, so the request is sent to the picking table explicitly
// and fills View directly. When there is no picking table, nothing is requested.
void THentingSalaryReport::Create2(std::int16_t ViewType, std::int16_t OversiktNr,
                                   std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                   std::int32_t L3, const std::string& AStr) {
  // The lines come from the picking table; their record numbers are the
  // employees'.
  if (dBHenting) dBHenting->RequestView(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, *View);
}

void THentingSalaryReport::RefreshList() {
  if (building_) return;
  // Old lines, sums among them, are removed before the request, so that they cannot mix with the
  // new ones.
  View->ClearAll();
  View->AlternativeViews().clear();
  Create2(HentingView::Salary, viewNo_, 1, medlemFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          FilterText());
  // With a single line the sum would only repeat it.
  if (View->LineCount() > 1) View->AddSumLines();
  // The order matters: ViewMenuClick passes the menu index plus 1, so the first name asks for view
  // 1 and the second for view 2.
  View->AlternativeViews() = {LanText("Lønnsberekning"), LanText("Ansattrapport")};
  ViewBtn->show();
  ListChanged();
}

void THentingSalaryReport::ViewMenuClick(int Index) {
  // The choice is not stored.
  ChangeView(Index + 1);
}

void THentingSalaryReport::ChangeView(std::int32_t OversiktNr) {
  // Any number other than SalaryWork becomes SalaryPay, so an unknown view cannot be stored. The
  // hour list is opened with the same number.
  viewNo_ = OversiktNr == PickingPayView::SalaryWork ? PickingPayView::SalaryWork
                                                     : PickingPayView::SalaryPay;
  RefreshList();
}

void THentingSalaryReport::FormShow() {
  TdBForm::FormShow();
  // The constructor has already filled the list; fetching it again on show brings in what was
  // booked in between.
  RefreshList();
}

void THentingSalaryReport::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kTagTimeliste) OpenHourList();
}

// Gives the opened window, or null when the selection, the employee record or a table does not
// allow one.
QWidget* THentingSalaryReport::OpenHourList() {
  // None or several selected lines end here; RequireOneSelected gets the window title for its
  // message.
  if (View->SelectedCount() != 1) {
    View->RequireOneSelected(windowTitle().toStdString());
    return nullptr;
  }
  std::int32_t line = -1;
  // A sum line stands for no employee, so it is turned away even when it is the one selected.
  if (!View->NextSelected(line) || line < 0 || View->IsFootLine(line)) return nullptr;
  const std::int32_t fp = View->LineFp(line);
  if (fp <= 0 || !dBAnsatt || !dBHenting) return nullptr;
  auto a = std::make_unique<TAnsattRecord>();
  if (!dBAnsatt->GetRecord(fp, a.get())) return nullptr;
  const std::string name =
      TrimText(TrimText(a->ForNavn.get()) + " " + TrimText(a->EtterNavn.get()));
  // The report's period, filter and view are handed on, so the hour list covers the same days and
  // kinds of work as the line it was opened from.
  auto* list = new THentingTimeListe(this, dBHenting, fp, Date1->GetDayNumber(),
                                     Date2->GetDayNumber(), FilterText(), viewNo_, name);
  list->move(x() + 50, y() + 100);
  // Changing a widget's parent leaves it hidden in Qt, and the list's constructor does that, so it
  // has to be shown explicitly.
  list->show();
  return list;
}

// ---------------------------------------------------------------------------
// THentingTimeListe

THentingTimeListe::THentingTimeListe(QWidget* Owner, TdbView* Table, std::int32_t AnsattFp,
                                     std::int32_t FromDay, std::int32_t ToDay,
                                     const std::string& Filter, std::int16_t ViewNo,
                                     const std::string& Employee)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("HentingTimeListe");
  // The window gives up its parent just below, so nobody else would delete it; closing it does.
  setAttribute(Qt::WA_DeleteOnClose);
  // Independent of the report once open.
  setParent(nullptr, windowFlags());
  TFilterRow bar(TopPanel, "FilterBar", 34, 700);
  bar.Label("Periode", "Period", "Periode");
  EPeriode = bar.ReadOnlyEdit("EPeriode", 180);
  bar.Label("Ansatt", "Employee", "Tilsett");
  EAnsatt = bar.ReadOnlyEdit("EAnsatt", 200);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  EPeriode->SetStr(DateText(false, true, FromDay) + " - " + DateText(false, true, ToDay));
  EAnsatt->SetStr(Employee);
  SetScreenCaption("¦Timeliste¦Hour list¦Timeliste¦¦");
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  HideDocuments = true;
  ReadOnlyView = true;
  NoListOpen = true;
  // The employee stands where the salary report passes the grower; the two days follow in the same
  // order.
  InitOverview(HentingView::HourList, ViewNo, 1, AnsattFp, FromDay, ToDay, Filter, 0);
  View->PrintLayouts = "WE";
  View->PrintTitle = LanText("¦TIMELISTE¦WORK LIST¦¦");
  resize(std::max(width(), 760), std::max(height(), 400));
}

void THentingTimeListe::FormShow() {
  TdBForm::FormShow();
  EPeriode->SetEditable(false);
  EAnsatt->SetEditable(false);
  // The view was settled by the report that opened the list, so there is nothing to switch
  // between.
  ViewBtn->hide();
  View->ToggleSortColumn(0);
  // A foot line already in place is not doubled, for instance when the window is shown a second
  // time.
  if (View->LineCount() > 1 && !View->LastLineIsFoot()) View->AddSumLines();
}

// ---------------------------------------------------------------------------

void RegisterSalaryScreens() {
  RegisterScreen("TAnsattUtbetalingOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TAnsattUtbetalingOversikt>(Owner, a, dBAnsattUtbetaling,
                                                  "TAnsattUtbetalingOversikt");
  });
  RegisterScreen("THentingSalaryReport", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // Registered on the employee table, since the lines carry employees' record numbers; the
    // figures themselves are requested from the picking table in Create2.
    return NewOverview<THentingSalaryReport>(Owner, a, dBAnsatt, "THentingSalaryReport");
  });
}

#include "moc_SalaryForms.cpp"
