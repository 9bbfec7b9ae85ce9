// The stand-in's lists of customer orders: the order overview, the
// packing house's work list of undelivered orders and the undelivered
// orders of one item.
//
// Rules of the stand-in:
//  - the overview (view type 1002, any view number but the work list's):
//    P1 the option flags (0x40000: the delivered orders, otherwise the
//    undelivered ones; undelivered means delivered date 0), P2 the
//    customer's member record number (0: all), P3 and P4 the first and the
//    last day (0: open) of the date the filter's letter names ("B" order
//    date, "P" planned delivery date, "F" delivered date); the filter text
//    "letter|sales organisation|main group|sub group|packing-house GLN"
//    keeps, when a part is given, the orders whose item has that sales
//    organisation, main group and sub group, and whose supplying or
//    handling packing house has that GLN. Column 2 is the item text. View 7
//    shows the amount before VAT and the VAT in columns 5 and 6;
//  - the work list (view type 1002, view 1028): the undelivered orders, P2
//    to P4 and the filter as above with the letters "B" order date, "S"
//    send date and "M" planned delivery date (when it is received); columns
//    "Antall" (the ordered quantity, whole), "Endring" (0; the client
//    keeps the changes), "Bestillt", "Leveres" (send date), "Mottas";
//  - the item view (view type 1006, view 1010): the undelivered orders of
//    the item P2 (0: all) for the customer P3 (0: all); filter
//    "|sales organisation|main group|sub group|main-order code|GLN".
//  - the overview's other lists (view types 1008, 1011, 1012, 1022): the
//    table's ordinary lines of the orders the same customer, period,
//    groups and packing-house filter keep, delivered or not (1012 and 1022,
//    the orders not invoiced: only those on no invoice); but 1008/9,
//    one customer's orders transferred to accounting in a period
//    (SalesExportFunctions.cpp);
//  The lines are those of the active orders; a login that may not list the
//  whole table gets the table's ordinary list of its own orders.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/BestillingSalesViews.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/OrderAccess.h"
#include "standin/OrderCashLists.h"
#include "standin/OrderDirectLists.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/SalesExportLists.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

// A named namespace: the folder's sources are compiled in unity batches.
namespace order_lists {

constexpr const char* kBestillingTable = "Bestilling";
constexpr const char* kVareTable = "Vare";

constexpr std::int16_t kOverviewType = 1002;
constexpr std::int16_t kWorkListView = 1028;
constexpr std::int16_t kItemViewType = 1006;
constexpr std::int16_t kAmountsView = 7;
constexpr std::uint32_t kDeliveredFlag = 0x40000;

std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

std::string Fixed(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

std::string Whole(double Value) { return std::to_string(std::llround(Value)); }

std::string Day(double Date) { return Date >= 1 ? DateText(true, true, std::floor(Date)) : ""; }

std::int32_t DayOf(double Date) { return static_cast<std::int32_t>(std::floor(Date)); }

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// The parts of the filter text between bars (at least Count of them).
std::vector<std::string> Parts(const std::string& Filter, std::size_t Count) { return TrimmedFields(Filter, '|', Count); }

// What the filter of a list keeps.
struct TOrderFilter {
  bool Delivered = false;       // the delivered orders instead of the undelivered
  std::int32_t CustomerFp = 0;  // 0: all
  std::int32_t ItemFp = -1;     // -1: any
  std::int32_t FirstDay = 0, LastDay = 0;
  double TBestillingRecord::*DateField = &TBestillingRecord::BestillingsDato;
  std::string SalesOrg, MainGroup, SubGroup, MainOrder;
  std::int64_t Gln = 0;
};

struct TItemGroups {
  std::string SalesOrg, MainGroup, SubGroup;
};

class TOrderLister {
 public:
  TOrderLister(TFunctionContext& C, const TOrderFilter& F) : c_(C), f_(F) {}

  // The filter but the delivered state.
  bool KeepsAnyState(std::string_view data) {
    const bool delivered = RecordAs<TBestillingRecord>(data).LevertDato != 0;
    f_.Delivered = delivered;
    return Keeps(data);
  }

  // Calls Each for every active order the filter keeps, in record order:
  // one customer's orders through the customer index. The walk lets
  // waiting requests go first now and then; the item groups looked up
  // before are looked up again after such a pause.
  template <class TEach>
  void ForEach(TEach Each) {
    auto visit = [&](std::int32_t fp, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
      if (Keeps(data)) Each(fp, data);
      return true;
    };
    auto resumed = [this] { groups_.clear(); };
    if (f_.CustomerFp > 0)
      c_.ForEachRecordWherePausing(c_.TableNo(), table_index::OrderCustomer,
                                   TIndexRange::Equal(f_.CustomerFp), visit, resumed);
    else
      c_.ForEachRecordPausing(c_.TableNo(), visit, resumed);
  }

 private:
  bool Keeps(std::string_view data) {
    const auto o = RecordAs<TBestillingRecord>(data);
    if (f_.Delivered != (o.LevertDato != 0)) return false;
    if (f_.CustomerFp > 0 && o.MedlemFp != f_.CustomerFp) return false;
    if (f_.ItemFp > 0 && o.VareFp != f_.ItemFp) return false;
    if (f_.FirstDay > 0 || f_.LastDay > 0) {
      const std::int32_t day = DayOf(o.*f_.DateField);
      if ((f_.FirstDay > 0 && day < f_.FirstDay) || (f_.LastDay > 0 && day > f_.LastDay))
        return false;
    }
    if (f_.Gln != 0 && o.LeverandorGln != f_.Gln && o.HandteresAvGln != f_.Gln) return false;
    if (!f_.MainOrder.empty() && Key(o.HovedOrdre.get()) != f_.MainOrder) return false;
    if (f_.SalesOrg.empty() && f_.MainGroup.empty() && f_.SubGroup.empty()) return true;
    const TItemGroups& g = Groups(o.VareFp);
    if (!f_.SalesOrg.empty() && g.SalesOrg != f_.SalesOrg) return false;
    if (!f_.MainGroup.empty() && g.MainGroup != f_.MainGroup) return false;
    return f_.SubGroup.empty() || g.SubGroup == f_.SubGroup;
  }

  // The groups of an item, read once per list.
  const TItemGroups& Groups(std::int32_t ItemFp) {
    auto it = groups_.find(ItemFp);
    if (it != groups_.end()) return it->second;
    TItemGroups g;
    const std::int32_t table = c_.TableNumber(kVareTable);
    std::string data;
    if (ItemFp > 0 && table > 0 && c_.ReadRecord(table, ItemFp, data) && IsActiveRecord(data) &&
        data.size() >= sizeof(TVareRecord)) {
      const auto v = RecordAs<TVareRecord>(data);
      g.SalesOrg = Key(v.SalgsOrg.get());
      g.MainGroup = Key(v.HovedGruppe.get());
      g.SubGroup = Key(v.UnderGruppe.get());
    }
    return groups_.emplace(ItemFp, std::move(g)).first->second;
  }

  TFunctionContext& c_;
  TOrderFilter f_;
  std::map<std::int32_t, TItemGroups> groups_;
};

std::int64_t GlnOf(const std::string& Text) {
  char* end = nullptr;
  const long long v = std::strtoll(Text.c_str(), &end, 10);
  return end && *end == '\0' ? static_cast<std::int64_t>(v) : 0;
}

// The overview and the work list: filter "letter|org|main|sub|GLN".
TOrderFilter PeriodFilter(const TListRequest& q, bool WorkList) {
  TOrderFilter f;
  const std::vector<std::string> p = Parts(q.Filter, 5);
  const std::string letter = Key(p[0]);
  if (letter == "P" || (WorkList && letter == "M"))
    f.DateField = &TBestillingRecord::LeveringsDato;
  else if (letter == "F")
    f.DateField = &TBestillingRecord::LevertDato;
  else if (WorkList && letter == "S")
    f.DateField = &TBestillingRecord::SendesDato;
  f.Delivered = !WorkList && (static_cast<std::uint32_t>(q.RecMask) & kDeliveredFlag) != 0;
  f.CustomerFp = q.L1;
  f.FirstDay = q.L2;
  f.LastDay = q.L3;
  f.SalesOrg = Key(p[1]);
  f.MainGroup = Key(p[2]);
  f.SubGroup = Key(p[3]);
  f.Gln = GlnOf(p[4]);
  return f;
}

TBestillingRecord OrderOf(std::string_view data) { return RecordAs<TBestillingRecord>(data); }

bool Overview(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  // The counter's cash customer has its own sale lines; a member's direct
  // sales and the phone and own orders have theirs; so do the orders of a
  // waybill day (each order checked against the login there).
  if (q.ViewNo == 1013 && q.L1 == KontantKundeNr) return CashSaleLines(c, q, list);
  if (IsDirectOrderList(q.ViewNo)) return DirectOrderList(c, q, list);
  if (q.ViewNo == 1024 || q.ViewNo == 1025) return ListWaybillDateOrders(c, q, list);
  // A member's or customer's own login: the plain list of its own orders.
  if (ListOwnMember(c) != 0) return false;
  const bool workList = q.ViewNo == kWorkListView;
  TOrderLister lister(c, PeriodFilter(q, workList));
  if (workList) {
    list.Columns = {Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                    Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                    Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                    Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                    Column('I', 7, "¦Antall¦Count¦¦"),
                    Column('I', 7, "¦Endring¦Change¦¦"),
                    Column('D', 10, "¦Bestillt¦Ordered¦¦"),
                    Column('D', 10, "¦Leveres¦Deliver¦¦"),
                    Column('D', 10, "¦Mottas¦Receives¦¦"),
                    Column('A', 16, "¦Leveres av¦Supplied by¦Leverast av¦¦"),
                    Column('A', 16, "¦Håndteres av¦Handled by¦Handterast av¦¦")};
    lister.ForEach([&](std::int32_t fp, std::string_view data) {
      const TBestillingRecord o = OrderOf(data);
      TBuiltListLine line;
      line.Fp = fp;
      line.Cells = {o.KundeNavn.get(), std::to_string(o.KundeNr), o.VareTekst.get(), o.Enhet.get(),
                    Whole(o.Antall), "0", Day(o.BestillingsDato),
                    Day(o.SendesDato), Day(o.LeveringsDato),
                    o.LeverandorNavn.get(), o.HandteresAvNavn.get()};
      list.Lines.push_back(std::move(line));
    });
    return true;
  }
  if (q.ViewNo == kAmountsView) {
    list.Columns = {Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                    Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                    Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                    Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                    Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                    Column('J', 10, "¦Beløp¦Amount¦Beløp¦¦"),
                    Column('J', 10, "¦MVA¦VAT¦MVA¦¦"),
                    Column('J', 10, "¦Sum¦Sum¦Sum¦¦"),
                    Column('D', 10, "¦Bestillt¦Ordered¦¦"),
                    Column('D', 10, "¦Leveres¦Deliver¦¦"),
                    Column('D', 10, "¦Levert¦Delivered¦¦")};
  } else {
    list.Columns = {Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                    Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                    Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                    Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                    Column('J', 8, "¦Pakket¦Packed¦Pakka¦¦"),
                    Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                    Column('J', 9, "¦Pris¦Price¦Pris¦¦"),
                    Column('J', 10, "¦Sum¦Sum¦Sum¦¦"),
                    Column('D', 10, "¦Bestillt¦Ordered¦¦"),
                    Column('D', 10, "¦Leveres¦Deliver¦¦"),
                    Column('D', 10, "¦Levert¦Delivered¦¦"),
                    Column('A', 16, "¦Leveres av¦Supplied by¦Leverast av¦¦"),
                    Column('A', 16, "¦Håndteres av¦Handled by¦Handterast av¦¦")};
  }
  const bool amounts = q.ViewNo == kAmountsView;
  lister.ForEach([&](std::int32_t fp, std::string_view data) {
    const TBestillingRecord o = OrderOf(data);
    TBuiltListLine line;
    line.Fp = fp;
    const std::string ordered = Day(o.BestillingsDato);
    const std::string planned = Day(o.LeveringsDato);
    const std::string delivered = Day(o.LevertDato);
    if (amounts) {
      const double vat = o.Belop * o.MvaProsent / 100.0;
      line.Cells = {o.KundeNavn.get(), std::to_string(o.KundeNr), o.VareTekst.get(),
                    Fixed(o.Antall, 2), o.Enhet.get(), Fixed(o.Belop, 2), Fixed(vat, 2),
                    Fixed(o.Belop + vat, 2), ordered, planned, delivered};
    } else {
      line.Cells = {o.KundeNavn.get(), std::to_string(o.KundeNr), o.VareTekst.get(),
                    Fixed(o.Antall, 2), Fixed(o.AntallPakket, 2), o.Enhet.get(),
                    Fixed(o.Pris, 2), Fixed(o.Belop, 2), ordered, planned, delivered,
                    o.LeverandorNavn.get(), o.HandteresAvNavn.get()};
    }
    list.Lines.push_back(std::move(line));
  });
  return true;
}

// The undelivered orders of one item: P2 the item, P3 the customer; filter
// "|org|main|sub|main-order code|GLN".
bool ItemOrders(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  TOrderFilter f;
  const std::vector<std::string> p = Parts(q.Filter, 6);
  f.ItemFp = q.L1;
  f.CustomerFp = q.L2;
  f.SalesOrg = Key(p[1]);
  f.MainGroup = Key(p[2]);
  f.SubGroup = Key(p[3]);
  f.MainOrder = Key(p[4]);
  f.Gln = GlnOf(p[5]);
  list.Columns = {Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                  Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                  Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('I', 7, "¦Antall¦Count¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('D', 10, "¦Bestillt¦Ordered¦¦"),
                  Column('D', 10, "¦Mottas¦Receives¦¦"),
                  Column('A', 12, "¦Hovedordre¦Main order¦Hovudordre¦¦"),
                  Column('A', 16, "¦Leveres av¦Supplied by¦Leverast av¦¦")};
  TOrderLister(c, f).ForEach([&](std::int32_t fp, std::string_view data) {
    const TBestillingRecord o = OrderOf(data);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {o.KundeNavn.get(), std::to_string(o.KundeNr), o.VareTekst.get(),
                  Whole(o.Antall), o.Enhet.get(), Day(o.BestillingsDato),
                  Day(o.LeveringsDato), o.HovedOrdre.get(),
                  o.LeverandorNavn.get()};
    list.Lines.push_back(std::move(line));
  });
  return true;
}

// The order overview's other lists (held invoices, transferred, not
// invoiced): the same customer, period by date letter, groups and packing
// house, whichever delivered state; a login sees the orders it may see.
constexpr std::int16_t kOtherOverviewTypes[] = {1008, 1011, 1012, 1022};
// "Ikke fakturert" and the delivered orders to invoice ("Fakturer").
constexpr std::int16_t kNotInvoicedType = 1012;
constexpr std::int16_t kToInvoiceType = 1022;

TListPredicate OtherOverview(TFunctionContext& c, const TListRequest& q) {
  // One customer's lines transferred to accounting have a list of their own.
  if (q.ViewType == BestillingSalesView::LinesType && q.ViewNo == BestillingSalesView::LinesNo)
    return TransferredOrderLines(c, q);
  TOrderFilter f = PeriodFilter(q, false);
  auto lister = std::make_shared<TOrderLister>(c, f);
  if (f.CustomerFp > 0) q.Narrow(table_index::OrderCustomer, TIndexRange::Equal(f.CustomerFp));
  // The lists of orders not invoiced hold no order placed on an invoice,
  // nor the negative copies a credit note carries.
  const bool notInvoiced = q.ViewType == kNotInvoicedType || q.ViewType == kToInvoiceType;
  return [&c, lister, notInvoiced](std::int32_t, std::string_view data) {
    if (data.size() < sizeof(TBestillingRecord) || !MaySeeOrder(c, data)) return false;
    if (notInvoiced && OrderOf(data).FakturaFp > 0) return false;
    return lister->KeepsAnyState(data);
  };
}

}  // namespace order_lists

void RegisterOrderListFunctions() {
  using namespace order_lists;
  RegisterListBuilder(kBestillingTable, kOverviewType, Overview, TListReach::OwnRecords);
  RegisterOrderDirectFunctions();
  RegisterListBuilder(kBestillingTable, kItemViewType, ItemOrders);
  for (const std::int16_t type : kOtherOverviewTypes)
    RegisterListFilter(kBestillingTable, type, OtherOverview);
  RegisterOrderCashLists();
}
