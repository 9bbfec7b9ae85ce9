// The stand-in's lists of counter sales on table "Bestilling".
//
// Rules of the stand-in:
//  - the lines of one cash sale (view type 1002, view 1013, P2 1000001): the
//    orders of the one-off cash customer (customer number 1000001, no
//    member) whose customer name equals the filter text (case and outer
//    blanks ignored) and that are on no invoice yet or were ordered today;
//    columns item, quantity, unit, price, sum, date, invoice number;
//  - the cash turnover (view type 1020, any view number): the direct and
//    cash sales (kinds 3 and 4) delivered from day P3 to day P4 (0: open),
//    with payment type P2 (1 invoice, 2 cash, 3 card; 0 all); columns date,
//    customer, item, quantity, unit, price, amount, VAT, sum, payment (the
//    quantity and the amounts summed under the list);
//  - the sales of one item (view type 1010, any view number): the delivered
//    orders of item P2 delivered from day P3 to day P4; columns customer,
//    customer number, item, unit, delivered day, count (column 5), price,
//    sum (column 7).
//  The lists are built for the logins that may list the whole table; the
//  others get the table's plain list of their own orders.

#include "standin/OrderCashLists.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/orders/BestillingRecord.h"
#include "standin/RecordHeader.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace order_cash_lists {

constexpr const char* kTable = "Bestilling";
constexpr std::int16_t kTurnoverType = 1020;
constexpr std::int16_t kItemSalesType = 1010;

std::string Amount(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", Value);
  return buf;
}

// A quantity with up to two decimals, trailing zeros dropped.
std::string Count(double Value) {
  std::string s = Amount(Value);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Day(double Date) { return Date >= 1 ? DateText(true, true, std::floor(Date)) : ""; }

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

const char* PaymentText(std::int32_t Kind) {
  switch (Kind) {
    case BetalingFaktura: return "Faktura";
    case BetalingKontant: return "Kontant";
    case BetalingKort: return "Kort";
    case BetalingKontantFaktura: return "Kontantfaktura";
    default: return "";
  }
}

// The day range P3..P4 of a request as index bounds (0: open).
TIndexRange DayRange(std::int32_t FirstDay, std::int32_t LastDay) {
  const double inf = std::numeric_limits<double>::infinity();
  return TIndexRange::Between(FirstDay > 0 ? FirstDay : 0.5,
                              LastDay > 0 ? LastDay + 1.0 - 1e-9 : inf);
}

bool Usable(std::string_view Data) {
  return IsActiveRecord(Data) && Data.size() >= sizeof(TBestillingRecord);
}

}  // namespace order_cash_lists

bool CashSaleLines(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  using namespace order_cash_lists;
  const std::string name = UpperText(TrimText(q.Filter));
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  list.Columns = {Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('J', 9, "¦Pris¦Price¦Pris¦¦"),
                  Column('J', 10, "¦Sum¦Sum¦Sum¦¦"),
                  Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('J', 8, "¦Faktura¦Invoice¦Faktura¦¦")};
  if (name.empty()) return true;
  // The one-off customer has no member record: the orders without one.
  c.ForEachRecordWherePausing(
      c.TableNo(), table_index::OrderCustomer, TIndexRange::Equal(0),
      [&](std::int32_t fp, std::string_view data) {
        if (!Usable(data)) return true;
        const auto o = RecordAs<TBestillingRecord>(data);
        if (o.KundeNr != KontantKundeNr || UpperText(TrimText(o.KundeNavn.get())) != name)
          return true;
        if (o.FakturaFp != 0 && static_cast<std::int32_t>(std::floor(o.BestillingsDato)) != today)
          return true;
        TBuiltListLine line;
        line.Fp = fp;
        line.Cells = {o.VareTekst.get(), Count(o.Antall), o.Enhet.get(), Amount(o.Pris),
                      Amount(o.Belop), Day(o.BestillingsDato),
                      o.FakturaNr > 0 ? std::to_string(o.FakturaNr) : std::string()};
        list.Lines.push_back(std::move(line));
        return true;
      });
  return true;
}

namespace order_cash_lists {

bool Turnover(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  const std::int32_t payment = q.L1;
  list.Columns = {Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                  Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('I', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('J', 9, "¦Pris¦Price¦Pris¦¦"),
                  Column('I', 10, "¦Beløp¦Amount¦Beløp¦¦"),
                  Column('I', 10, "¦MVA¦VAT¦MVA¦¦"),
                  Column('I', 10, "¦Sum¦Sum¦Sum¦¦"),
                  Column('A', 10, "¦Betaling¦Payment¦Betaling¦¦")};
  if (payment < 0 || payment > BetalingKort) return true;
  c.ForEachRecordWherePausing(
      c.TableNo(), table_index::OrderDelivered, DayRange(q.L2, q.L3),
      [&](std::int32_t fp, std::string_view data) {
        if (!Usable(data)) return true;
        const auto o = RecordAs<TBestillingRecord>(data);
        if (o.BestillingType != BestillingDirect && o.BestillingType != BestillingCash) return true;
        if (payment > 0 && o.BetalingsType != payment) return true;
        const double vat = std::round(o.Belop * o.MvaProsent) / 100.0;
        TBuiltListLine line;
        line.Fp = fp;
        line.Cells = {Day(o.LevertDato), o.KundeNavn.get(), o.VareTekst.get(), Count(o.Antall),
                      o.Enhet.get(), Amount(o.Pris), Amount(o.Belop), Amount(vat),
                      Amount(o.Belop + vat), PaymentText(o.BetalingsType)};
        list.Lines.push_back(std::move(line));
        return true;
      });
  return true;
}

bool ItemSales(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  const std::int32_t itemFp = q.L1;
  const std::int32_t first = q.L2, last = q.L3;
  list.Columns = {Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                  Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                  Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('D', 10, "¦Levert¦Delivered¦Levert¦¦"),
                  Column('I', 7, "¦Antall¦Count¦Tal¦¦"),
                  Column('J', 9, "¦Pris¦Price¦Pris¦¦"),
                  Column('J', 10, "¦Sum¦Sum¦Sum¦¦")};
  if (itemFp <= 0) return true;
  c.ForEachRecordWherePausing(
      c.TableNo(), table_index::OrderItem, TIndexRange::Equal(itemFp),
      [&](std::int32_t fp, std::string_view data) {
        if (!Usable(data)) return true;
        const auto o = RecordAs<TBestillingRecord>(data);
        const std::int32_t day = static_cast<std::int32_t>(std::floor(o.LevertDato));
        if (day <= 0 || (first > 0 && day < first) || (last > 0 && day > last)) return true;
        TBuiltListLine line;
        line.Fp = fp;
        line.Cells = {o.KundeNavn.get(), std::to_string(o.KundeNr), o.VareTekst.get(),
                      o.Enhet.get(), Day(o.LevertDato),
                      std::to_string(std::llround(o.AntallPakket)), Amount(o.Pris),
                      Amount(o.Belop)};
        list.Lines.push_back(std::move(line));
        return true;
      });
  return true;
}

}  // namespace order_cash_lists

void RegisterOrderCashLists() {
  using namespace order_cash_lists;
  RegisterListBuilder(kTable, kTurnoverType, Turnover);
  RegisterListBuilder(kTable, kItemSalesType, ItemSales);
}
