/*
 * Three list screens tie orders to waybills: one shows suspected errors in those links and repairs
 * the selected rows, the other two find orders by waybill number or by order number. In each, the
 * filter row supplies a period and a search value, RefreshList hands them to the table's
 * RequestView, and the rows arrive in the form's View. Actions then go from the selected rows to
 * order records, which are read, locked, changed and written one at a time. The error list runs on
 * the waybill table and the two searches on the order table, so a row's record number means a
 * waybill in the first and an order in the others. Registration at the end picks the table for
 * each screen.
 */
#include "pallets/waybill/WaybillChecks.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <memory>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/WaybillLinkViews.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kPrintLayouts = "FWEL";

// The one-record overview of the orders with no line, whose grid takes the
// column header of the view View.
void TakeOrderHeader(TdBForm& Form, std::int16_t View) {
  // Set before the table test, so a form without a table still gets its print layouts.
  Form.View->PrintLayouts = kPrintLayouts;
  if (!Form.Table()) return;
  std::string header;
  Form.Table()->GetViewHeader(View, header);
  // A blank header or "?" counts as no answer and leaves the grid's present header standing; the
  // view number below is set either way.
  if (!StrIsBlank(header) && header != "?") Form.View->SetHeader(header);
  Form.View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(View);
}

// Returns row indexes in ascending order as a copy, so a caller may change the selection while it
// walks through them.
std::vector<std::int32_t> SelectedRows(const TView& View) {
  std::vector<std::int32_t> rows;
  for (std::int32_t i = 0; i < View.LineCount(); ++i)
    if (View.IsSelected(i)) rows.push_back(i);
  return rows;
}

}  // namespace

// Code 1 sets the order's waybill record number, 2 its waybill number, 4 both, and 3 only
// activates the order. With any other code all three stay false.
TWaybillRepair WaybillRepairOf(std::int32_t Code) {
  TWaybillRepair r;
  r.SetFp = Code == 1 || Code == 4;
  r.SetNr = Code == 2 || Code == 4;
  r.Activate = Code == 3;
  return r;
}

namespace {

// A whole number and nothing else (blanks around it allowed).
bool StrictInt(const std::string& Text, std::int32_t& Value) {
  const std::string t = TrimText(Text);
  if (t.empty()) return false;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), Value);
  // The end test turns down trailing characters: "12a" parses as 12 but stops before the "a". A
  // number too large for 32 bits fails on the error code. Value may already have been changed when
  // the result is false, so use it only after true.
  return error == std::errc() && end == t.data() + t.size();
}

}  // namespace

// Takes the code from before the first dash and the order's record number from the first brackets
// after it: "4-text (1234)" gives Code 4 and OrderFp 1234. Other brackets between the two make it
// fail, as in "4-a (b) (1234)", where "b" is no number. Code can be filled in even when the result
// is false.
bool ParseWaybillCheckText(const std::string& Text, std::int32_t& Code, std::int32_t& OrderFp) {
  const std::size_t dash = Text.find('-');
  if (dash == std::string::npos || !StrictInt(Text.substr(0, dash), Code))
    return false;
  const std::size_t open = Text.find('(', dash);
  if (open == std::string::npos) return false;
  const std::size_t close = Text.find(')', open);
  if (close == std::string::npos) return false;
  return StrictInt(Text.substr(open + 1, close - open - 1), OrderFp);
}

// The slot is a function-local static, made on the first call, so all callers share the same one.
THookSlot<void(std::int32_t&, std::int32_t&)>& WaybillCheckDefaultPeriod() {
  // Without the installation's setting: the first of the month to today.
  static THookSlot<void(std::int32_t&, std::int32_t&)> slot(
      "WaybillCheckDefaultPeriod", [](std::int32_t& First, std::int32_t& Last) {
        Last = TodayDayNumber();
        int d = 0, m = 0, y = 0;
        // The day number goes through its date text to get at month and year; 17 March thus gives
        // a period from 1 March to 17 March.
        SplitDateText(DateText(true, true, static_cast<double>(Last)), d, m, y);
        First = EncodeDayNumber(1, m, y);
      });
  return slot;
}

// ---------------------------------------------------------------------------
// TFraktBrevKontroller

TFraktBrevKontroller::TFraktBrevKontroller(QWidget* Owner, TdbView* Table)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("FraktBrevKontroller");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  bar.Period(Date1, Date2);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  BtnUpdate = bar.Refresh();
  BtnReparer = bar.Button("BtnReparer", "Reparer", "Repair", "Reparer");
  bar.Finish();
  // The filter line stands below the toolbar line.
  TopPanel->setFixedHeight(66);
  HideDocuments = true;
  View->PrintLayouts = kPrintLayouts;

  std::int32_t first = 0, last = 0;
  WaybillCheckDefaultPeriod()(first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);
  FKSalgOrg->SetItem("");
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  connect(BtnReparer, &QPushButton::clicked, this, [this] { RepairSelected(); });

  // The later date goes before the earlier one, here and in the RequestView calls below. This
  // opening call uses its own view variant; RefreshList asks for the regular one.
  InitOverview(WaybillLinkView::CheckType, WaybillLinkView::CheckOpenVariant, 1,
               Date2->GetDayNumber(), Date1->GetDayNumber(), 0, "", 0);
  SetScreenCaption("¦Oversikt mulige feil¦Errors¦Oversikt moglege feil¦¦");
  // RefreshList returns at once while building_ is set, so it must be cleared before the call
  // below, which fills the list.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 450));
}

void TFraktBrevKontroller::RefreshList() {
  if (building_ || !Table()) return;
  Table()->RequestView(WaybillLinkView::CheckType, WaybillLinkView::CheckVariant, 1,
                       Date2->GetDayNumber(), Date1->GetDayNumber(), 0,
                       TrimText(FKSalgOrg->Text()), *View);
  ListChanged();
}

// Each row stands for a waybill, while the order to mend is named in the row's check text. Only
// the order is written; the waybill is just the source of the values. A row whose text cannot be
// parsed, or whose order cannot be locked, is passed over and the loop goes on.
void TFraktBrevKontroller::RepairSelected() {
  if (!Table() || !View->RequireSelection(Caption())) return;
  auto waybill = std::make_unique<TFraktBrevRecord>();
  auto order = std::make_unique<TBestillingRecord>();
  for (std::int32_t row : SelectedRows(*View)) {
    std::int32_t code = 0, orderFp = 0;
    if (!ParseWaybillCheckText(View->Cell(row, WaybillLinkView::CheckColumn), code, orderFp))
      continue;
    const std::int32_t waybillFp = View->LineFp(row);
    // A waybill that cannot be read counts as an empty one.
    if (!Table()->GetRecord(waybillFp, waybill.get())) *waybill = TFraktBrevRecord{};
    // A successful read is not enough: the record must also be locked by this user before it is
    // changed and written.
    if (!dBBestilling || !dBBestilling->ReadAndLock(orderFp, order.get()) ||
        !TdbView::IsLockedByMe(order.get()))
      continue;
    const TWaybillRepair repair = WaybillRepairOf(code);
    if (repair.SetFp) order->FraktBrevFp = waybill->Header.RecNo;
    if (repair.SetNr) order->FraktBrevNr = waybill->FraktBrevNr;
    // Sets the lowest flag bit and leaves the other flags as they are.
    if (repair.Activate) order->Header.Flags |= 1;
    dBBestilling->WriteRecord(order.get());
    std::string text;
    // Fetches the row's text anew after the repair, so the list shows the present state without a
    // full refresh. An empty text or "?" keeps the old row.
    Table()->GetViewLine(WaybillLinkView::CheckVariant, waybillFp, text);
    if (text != "?" && !text.empty()) View->SetLine(row, text, waybillFp);
  }
  View->Paint();
}

// ---------------------------------------------------------------------------
// TLeveringFindFraktbrevNrOversikt

TLeveringFindFraktbrevNrOversikt::TLeveringFindFraktbrevNrOversikt(QWidget* Owner,
                                                                   TdbView* Table)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("LeveringFindFraktbrevNrOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  bar.Caption("¦Fraktbrev Nummer¦Consignment No¦Fraktbrev nummer¦¦", "LNr");
  ENr = bar.Edit("ENr", 90);
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh();
  BtnFraktBrev = bar.Button("BtnFraktBrev", "Fraktbrev", "Consignment", "Fraktbrev");
  BtnSlettNr = bar.Button("BtnSlettNr", "Slett fraktbrev nr", "Delete consignment no",
                          "Slett fraktbrev nr");
  bar.Finish();
  // The filter line stands below the toolbar line.
  TopPanel->setFixedHeight(66);
  HideDocuments = true;
  SetScreenCaption("¦Finn leveringer på fraktbrevnummer¦Find deliveries on consignment "
                   "no¦Finn leveringar på fraktbrevnummer¦¦");
  TakeOrderHeader(*this, WaybillLinkView::OrdersByWaybillNumberView);
  // TakeOrderHeader sets only the view number, so the view type that goes with it is set here.
  View->ViewCtl.ViewType = WaybillLinkView::OrdersByWaybillNumberType;

  ENr->SetStr("0");
  const std::int32_t today = TodayDayNumber();
  int d = 0, m = 0, y = 0;
  SplitDateText(DateText(true, true, static_cast<double>(today)), d, m, y);
  // Only the year of today's date is used: on 17 March the period runs from 1 January to 17 March.
  // The constructor sends no request itself; the refresh button does.
  Date1->SetDayNumber(EncodeDayNumber(1, 1, y));
  Date2->SetDayNumber(today);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  connect(BtnFraktBrev, &QPushButton::clicked, this, [this] { MakeWaybill(); });
  connect(BtnSlettNr, &QPushButton::clicked, this, [this] { ClearWaybillNumbers(); });
  resize(std::max(width(), 900), std::max(height(), 400));
}

void TLeveringFindFraktbrevNrOversikt::RefreshList() {
  if (!Table()) return;
  // A blank or unreadable number asks for the orders on no waybill number.
  std::int32_t nr = 0;
  if (!ParseIntText(TrimText(ENr->GetStr()), nr)) nr = 0;
  // The waybill number travels in the numeric argument and the text argument stays empty; the
  // order number search does the reverse.
  Table()->RequestView(WaybillLinkView::OrdersByWaybillNumberType,
                       WaybillLinkView::OrdersByWaybillNumberView, 1, Date2->GetDayNumber(),
                       Date1->GetDayNumber(), nr, "", *View);
  ListChanged();
}

// Hands over the whole view, so the order table works from the grid itself and not from a list of
// rows made here.
void TLeveringFindFraktbrevNrOversikt::MakeWaybill() {
  if (dBBestilling) dBBestilling->MakeFraktBrevFromOrders(this, View);
}

void TLeveringFindFraktbrevNrOversikt::ClearWaybillNumbers() {
  if (!Table() || !View->RequireSelection(Caption())) return;
  // Taken before the question, so the count shown to the user and the rows worked on are the same,
  // and taking rows out of the selection below cannot upset the loop.
  const std::vector<std::int32_t> rows = SelectedRows(*View);
  const std::string question =
      LanText("¦Slette fraktbrevnummer på¦Delete consignment number on¦Sletta fraktbrevnummer på¦¦ ") +
      std::to_string(rows.size()) + LanText(" ¦poster¦records¦postar¦¦");
  // Any answer but Yes leaves the orders untouched.
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  auto order = std::make_unique<TBestillingRecord>();
  for (std::int32_t row : rows) {
    // The table here holds orders, so the row's record number is the order itself.
    if (!Table()->ReadAndLock(View->LineFp(row), order.get()) ||
        !TdbView::IsLockedByMe(order.get()))
      continue;
    // The waybill's record number stays: only the number is cleared.
    order->FraktBrevNr = 0;
    // A row leaves the selection only when its write succeeded; orders that could not be locked or
    // written stay selected, which shows what remains and lets the user try them again.
    if (Table()->WriteRecord(order.get())) View->RemoveFromSelection(row);
  }
  View->Paint();
}

// ---------------------------------------------------------------------------
// TLeveringFindOrdreNrOversikt

TLeveringFindOrdreNrOversikt::TLeveringFindOrdreNrOversikt(QWidget* Owner, TdbView* Table)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("LeveringFindOrdreNrOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 800);
  bar.Caption("¦Ordre Nr¦Order No¦Ordre nr¦¦", "LNr");
  ENr = bar.Edit("ENr", 120);
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  // The filter line stands below the toolbar line.
  TopPanel->setFixedHeight(66);
  HideDocuments = true;
  SetScreenCaption("¦Finn leveringer på ordrenummer¦Find deliveries on order no¦Finn leveringar "
                   "på ordrenummer¦¦");
  TakeOrderHeader(*this, WaybillLinkView::OrdersByOrderNumberView);
  View->ViewCtl.ViewType = WaybillLinkView::OrdersByOrderNumberType;
  const std::int32_t today = TodayDayNumber();
  // Day numbers count single days, so the subtraction needs no care at month or year ends: day
  // 1000 gives the period 970 to 1000.
  Date1->SetDayNumber(today - 30);
  Date2->SetDayNumber(today);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  resize(std::max(width(), 800), std::max(height(), 400));
}

void TLeveringFindOrdreNrOversikt::RefreshList() {
  if (!Table()) return;
  // The order number is sent as the text typed, neither trimmed nor parsed, so letters and leading
  // zeros are kept; the numeric argument is 0.
  Table()->RequestView(WaybillLinkView::OrdersByOrderNumberType,
                       WaybillLinkView::OrdersByOrderNumberView, 1, Date2->GetDayNumber(),
                       Date1->GetDayNumber(), 0, ENr->GetStr(), *View);
  ListChanged();
}

// ---------------------------------------------------------------------------

void RegisterWaybillCheckScreens() {
  RegisterScreen("TFraktBrevKontroller", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The screen is made only when a table is found; otherwise the maker returns null, so whoever
    // opens a screen by name must allow for that. The two order searches below follow the same
    // rule with the order table.
    TdbView* table = ScreenTable(a, dBFraktBrev, "TFraktBrevKontroller");
    return table ? new TFraktBrevKontroller(Owner, table) : nullptr;
  });
  RegisterScreen("TLeveringFindFraktbrevNrOversikt",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table =
                       ScreenTable(a, dBBestilling, "TLeveringFindFraktbrevNrOversikt");
                   return table ? new TLeveringFindFraktbrevNrOversikt(Owner, table) : nullptr;
                 });
  RegisterScreen("TLeveringFindOrdreNrOversikt",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBBestilling, "TLeveringFindOrdreNrOversikt");
                   return table ? new TLeveringFindOrdreNrOversikt(Owner, table) : nullptr;
                 });
}

#include "moc_WaybillChecks.cpp"
