// The stand-in's lists and functions for members' orders of single items:
// the main-order sheet's item lines, a member's undelivered orders and the
// lookup of a member's order of one item.
//
// Rules of the stand-in:
//  - the main-order sheet ("Vare", view type 1002, view 12 with a main-order
//    code in the sixth part of the filter): the items the item lists'
//    filter keeps, columns 0 item number, 1 name, 2 unit, 3 location,
//    4 available, 5 list price, 6 the order price (the campaign price, or
//    the list price when that is 0.01 or less), 7 discount in percent (0:
//    the stand-in keeps no discount of an item beside its campaign price),
//    8 "Antall" (0; the sheet adds the chosen member's orders itself) and
//    9 the amount (0.0);
//  - a member's orders ("Bestilling", view type 1002, view 1011): the
//    undelivered active orders of the member P2, columns 0 order date,
//    1 item text, 2 quantity (whole), 3 the item's record number, 4 the
//    main-order code; a member's or customer's login sees only its own
//    member's orders;
//  - function 2001 on "Bestilling": I2 an item, I3 a member; I1 the first
//    undelivered active order of that member for that item, 0 when none;
//  - a member's own orders ("Bestilling", view type 1002, views 1019 and
//    1020): the undelivered active orders of the member P2, columns 0 order
//    date, 1 item text, 2 quantity, 3 unit, 4 delivery date, then for 1019
//    5 price, 6 discount, 7 amount (1020 shows no prices);
//  - phone orders ("Bestilling", view type 1002, view 3): the undelivered
//    active phone orders of the member P2 (1000001: the one-off customer's,
//    those without member) to be delivered on P4 or before (P4 0: any day),
//    columns 0 customer, 1 item text, 2 quantity, 3 unit, 4 price, 5 amount,
//    6 delivery date, 7 delivery method, 8 order reference;
//  - sale lines ("Bestilling", view type 1002, view 1013): the direct sales
//    (kind 3) of the member P2, or the cash sales (kind 4) of the one-off
//    customer for P2 1000001, ordered on day P4 (P4 1 or less: any day),
//    columns 0 item text, 1 quantity, 2 unit, 3 price, 4 discount, 5 amount,
//    6 delivered date, 7 invoice number.

#include "standin/OrderDirectLists.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/OrderAccess.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

// A named namespace: the folder's sources are compiled in unity batches.
namespace order_direct {

constexpr const char* kBestillingTable = "Bestilling";
constexpr const char* kVareTable = "Vare";

std::string Fixed(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::vector<std::string> Parts(const std::string& Filter, std::size_t Count) { return TrimmedFields(Filter, '|', Count); }

bool Undelivered(std::string_view Data) {
  return IsActiveRecord(Data) && Data.size() >= sizeof(TBestillingRecord) &&
         RecordAs<TBestillingRecord>(Data).LevertDato == 0;
}

// Calls Each for every undelivered active order of a member, through the
// customer index.
template <class TEach>
void ForEachMemberOrder(TFunctionContext& c, std::int32_t MemberFp, TEach Each) {
  if (MemberFp <= 0) return;
  c.ForEachRecordWherePausing(c.TableNo(), table_index::OrderCustomer,
                              TIndexRange::Equal(MemberFp),
                              [&](std::int32_t fp, std::string_view data) {
                                if (!Undelivered(data)) return true;
                                const auto o = RecordAs<TBestillingRecord>(data);
                                if (o.MedlemFp != MemberFp) return true;
                                return Each(fp, o);
                              });
}

bool MemberOrders(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {Column('D', 10, "¦Bestillt¦Ordered¦¦"), Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('I', 7, "¦Antall¦Count¦Tal¦¦"), Column('I', 8, "¦Varepost¦Item rec¦¦"),
                  Column('A', 12, "¦Hovedordre¦Main order¦Hovudordre¦¦")};
  const std::int32_t member = ListMemberFor(c, q.L1);
  ForEachMemberOrder(c, member, [&](std::int32_t fp, const TBestillingRecord& o) {
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {o.BestillingsDato >= 1 ? DateText(true, true, std::floor(o.BestillingsDato)) : "",
                  o.VareTekst.get(), std::to_string(std::llround(o.Antall)),
                  std::to_string(o.VareFp), o.HovedOrdre.get()};
    list.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

std::int32_t MemberItemOrder(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t item = call.I2;
  const std::int32_t member = ListMemberFor(c, call.I3);
  std::int32_t found = 0;
  if (item > 0)
    ForEachMemberOrder(c, member, [&](std::int32_t fp, const TBestillingRecord& o) {
      if (o.VareFp != item) return true;
      found = fp;
      return false;
    });
  call.I1 = found;
  call.I2 = call.I3 = 0;
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::string Day(double Date) {
  return Date >= 1 ? DateText(true, true, std::floor(Date)) : std::string();
}

// A member's own orders, with prices (1019) or without (1020).
bool OwnOrders(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  const bool prices = q.ViewNo == BestillingView::OwnOrders;
  list.Columns = {Column('D', 10, "¦Bestillt¦Ordered¦¦"), Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('J', 8, "¦Antall¦Count¦Tal¦¦"), Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('D', 10, "¦Leveres¦Deliver¦¦")};
  if (prices)
    list.Columns.insert(list.Columns.end(),
                        {Column('J', 9, "¦Pris¦Price¦Pris¦¦"), Column('J', 7, "¦Rabatt¦Discount¦Rabatt¦¦"),
                         Column('J', 10, "¦Beløp¦Amount¦Beløp¦¦")});
  const std::int32_t member = ListMemberFor(c, q.L1);
  ForEachMemberOrder(c, member, [&](std::int32_t fp, const TBestillingRecord& o) {
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {Day(o.BestillingsDato), o.VareTekst.get(), Fixed(o.Antall, 2), o.Enhet.get(),
                  Day(o.LeveringsDato)};
    if (prices)
      line.Cells.insert(line.Cells.end(),
                        {Fixed(o.Pris, 2), Fixed(o.Rabatt, 2), Fixed(o.Belop, 2)});
    list.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

// Phone orders of a member, or of the one-off customer, up to a delivery
// day.
bool PhoneOrders(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"), Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('J', 8, "¦Antall¦Count¦Tal¦¦"), Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('J', 9, "¦Pris¦Price¦Pris¦¦"), Column('J', 10, "¦Beløp¦Amount¦Beløp¦¦"),
                  Column('D', 10, "¦Leveres¦Deliver¦¦"),
                  Column('A', 10, "¦Leveres med¦Delivery by¦Leverast med¦¦"),
                  Column('A', 16, "¦BestillingsNr¦Order No¦BestillingsNr¦¦")};
  const bool oneOff = q.L1 == KontantKundeNr;
  // The one-off customer's orders carry no member; a member's or
  // customer's own login sees only its own member's.
  const std::int32_t member = oneOff ? 0 : q.L1;
  if (ListOwnMember(c) != 0 && (oneOff || ListMemberFor(c, member) != member)) return true;
  if (!oneOff && member <= 0) return true;
  const std::int32_t lastDay = q.L3;
  c.ForEachRecordWherePausing(
      c.TableNo(), table_index::OrderCustomer, TIndexRange::Equal(member),
      [&](std::int32_t fp, std::string_view data) {
        if (!Undelivered(data)) return true;
        const auto o = RecordAs<TBestillingRecord>(data);
        if (o.MedlemFp != member || o.BestillingType != BestillingPhone) return true;
        if (oneOff && o.KundeNr != KontantKundeNr) return true;
        if (lastDay > 0 && std::floor(o.LeveringsDato) > lastDay) return true;
        TBuiltListLine line;
        line.Fp = fp;
        line.Cells = {o.KundeNavn.get(), o.VareTekst.get(), Fixed(o.Antall, 2), o.Enhet.get(),
                      Fixed(o.Pris, 2),  Fixed(o.Belop, 2),  Day(o.LeveringsDato),
                      o.LeveringsMetode.get(), o.OrdreNr.get()};
        list.Lines.push_back(std::move(line));
        return true;
      });
  return true;
}

// The sale lines of a member's direct sale or of the one-off cash customer.
bool SaleLines(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {Column('A', 28, "¦Vare¦Item¦Vare¦¦"), Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"), Column('J', 9, "¦Pris¦Price¦Pris¦¦"),
                  Column('J', 7, "¦Rabatt¦Discount¦Rabatt¦¦"),
                  Column('J', 10, "¦Beløp¦Amount¦Beløp¦¦"), Column('D', 10, "¦Levert¦Delivered¦¦"),
                  Column('I', 8, "¦FakturaNr¦Invoice No¦FakturaNr¦¦")};
  const bool cash = q.L1 == KontantKundeNr;
  const std::int32_t member = cash ? 0 : q.L1;
  if (ListOwnMember(c) != 0 && (cash || ListMemberFor(c, member) != member)) return true;
  if (!cash && member <= 0) return true;
  const std::int32_t day = q.L3 > 1 ? q.L3 : 0;
  c.ForEachRecordWherePausing(
      c.TableNo(), table_index::OrderCustomer, TIndexRange::Equal(member),
      [&](std::int32_t fp, std::string_view data) {
        if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
        const auto o = RecordAs<TBestillingRecord>(data);
        if (o.MedlemFp != member) return true;
        if (o.BestillingType != (cash ? BestillingCash : BestillingDirect)) return true;
        if (cash && o.KundeNr != KontantKundeNr) return true;
        if (day > 0 && static_cast<std::int32_t>(std::floor(o.BestillingsDato)) != day) return true;
        TBuiltListLine line;
        line.Fp = fp;
        line.Cells = {o.VareTekst.get(), Fixed(o.Antall, 2), o.Enhet.get(), Fixed(o.Pris, 2),
                      Fixed(o.Rabatt, 2), Fixed(o.Belop, 2), Day(o.LevertDato),
                      o.FakturaNr > 0 ? std::to_string(o.FakturaNr) : std::string()};
        list.Lines.push_back(std::move(line));
        return true;
      });
  return true;
}

// The sheet of one main order: the item lists' filter, the sheet's columns.
bool MainOrderSheet(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  if (q.ViewNo != VareView::MainOrderSheet) return false;
  if (Parts(q.Filter, 6)[5].empty()) return false;
  const TListFilter filter = FindListFilter(kVareTable, VareView::ListType);
  if (!filter) return false;
  const TListPredicate keeps = filter(c, q);
  list.Columns = {Column('A', 12, "¦VareNr¦Item No¦VareNr¦¦"),
                  Column('A', 30, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('A', 8, "¦Lokasjon¦Location¦Lokasjon¦¦"),
                  Column('I', 8, "¦Tilgjengelig¦Available¦Tilgjengeleg¦¦"),
                  Column('J', 9, "¦Listepris¦List price¦Listepris¦¦"),
                  Column('J', 9, "¦Pris¦Price¦Pris¦¦"),
                  Column('J', 7, "¦Rabatt¦Discount¦Rabatt¦¦"),
                  Column('I', 7, "¦Antall¦Count¦Tal¦¦"),
                  Column('J', 10, "¦Beløp¦Amount¦Beløp¦¦")};
  c.ForEachRecordPausing(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TVareRecord) || !keeps(fp, data))
      return true;
    const auto v = RecordAs<TVareRecord>(data);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {v.VareNr.get(),
                  v.Navn.get(),
                  v.Enhet.get(),
                  v.Lokasjon.get(),
                  std::to_string(v.Tilgjengelig),
                  Fixed(v.PrisUt, 2),
                  Fixed(VareMainOrderPrice(v), 2),
                  "0.00",
                  "0",
                  "0.0"};
    list.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

}  // namespace order_direct

bool IsDirectOrderList(std::int16_t ViewNo) {
  return ViewNo == BestillingView::MemberOrders || ViewNo == BestillingView::OwnOrders ||
         ViewNo == BestillingView::OwnOrdersNoPrices || ViewNo == BestillingView::PhoneOrders ||
         ViewNo == BestillingView::DirectSaleLines;
}

bool DirectOrderList(TFunctionContext& Context, const TListRequest& Request, TBuiltList& List) {
  using namespace order_direct;
  switch (Request.ViewNo) {
    case BestillingView::MemberOrders: return MemberOrders(Context, Request, List);
    case BestillingView::OwnOrders:
    case BestillingView::OwnOrdersNoPrices: return OwnOrders(Context, Request, List);
    case BestillingView::PhoneOrders: return PhoneOrders(Context, Request, List);
    case BestillingView::DirectSaleLines: return SaleLines(Context, Request, List);
    default: return false;
  }
}

void RegisterOrderDirectFunctions() {
  using namespace order_direct;
  RegisterQueryFunction(kBestillingTable, BestillingFn::MemberItemOrder, MemberItemOrder);
  RegisterListBuilder(kVareTable, VareView::ListType, MainOrderSheet, TListReach::OwnRecords);
}
