// The stand-in's answers for the sales export to accounting and the sales
// graph (table "Bestilling"):
//
//  - list 1007/1003: the delivered orders not yet transferred, delivered
//    from the day L1 on (0: any day), not held back from invoicing and
//    transfer; cash, card and cash-invoice sales (and the one-off customer)
//    only when L3 is 1. Column 11 is "#Y" when the line is complete: a
//    packed quantity, an item (a stocked one or an other item's text) and a
//    customer (a member, or a cash sale);
//  - list 1009/9: the sums transferred in the period L2..L3 (transfer day),
//    one line per customer (cash sales share the line of customer 19999),
//    for the customer L1 (a member record number; 0: all); each line's
//    record number is the customer's first order;
//  - list 1008/9 (the order overview's lines): the customer L1's orders
//    transferred in L2..L3 (TransferredOrderLines, asked by the overview's
//    list filter in OrderListFunctions.cpp);
//  - function 2002 (request 59, 212 bytes): the kroner (amount before VAT)
//    of the orders delivered in each ISO week 1-53 of the year I1, for the
//    member number I2 (0: all), limited to the item's main | sub group of
//    the text. A member's or customer's own login gets its own orders
//    whatever I2 says.
//
// Every walk goes through an indexed column of the order table: the
// delivered date or the transfer day.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/BestillingSalesViews.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/OrderAccess.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/SalesExportLists.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

// A named namespace: the folder's sources are compiled in unity batches.
namespace sales_export {

constexpr const char* kOrderTable = "Bestilling";
constexpr std::int32_t kCashCustomerNo = 19999;
// The last day a request may name (31 December 9999).
constexpr std::int32_t kLastDay = 2958465;

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::string Fixed(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

std::string Day(double Date) { return Date >= 1 ? DateText(true, true, std::floor(Date)) : ""; }

std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

// Cash, card and cash-invoice sales and the one-off customer: booked on the
// cash customer, not on a member.
bool IsCashSale(const TBestillingRecord& O) {
  return O.BetalingsType == BetalingKontant || O.BetalingsType == BetalingKort ||
         O.BetalingsType == BetalingKontantFaktura || O.KundeNr == KontantKundeNr;
}

// A line the export can write: something packed, an item and a customer.
bool IsComplete(const TBestillingRecord& O) {
  const bool item = O.VareFp > 0 || (O.AnnenVare != 0 && !TrimText(O.VareTekst.get()).empty());
  const bool customer = O.MedlemFp > 0 || IsCashSale(O);
  return O.AntallPakket != 0 && item && customer;
}

double Base(const TBestillingRecord& O) {
  return (100.0 - O.Rabatt) / 100.0 * O.Pris * O.AntallPakket;
}

std::int32_t DayOf(double Date) { return static_cast<std::int32_t>(std::floor(Date)); }

// A day range of a request: 0 (or less) stands for open.
TIndexRange DayRange(std::int32_t First, std::int32_t Last) {
  const std::int32_t from = First > 0 ? std::min(First, kLastDay) : 1;
  const std::int32_t to = Last > 0 ? std::min(Last, kLastDay) : kLastDay;
  return TIndexRange::Between(from, to);
}

// ---------------------------------------------------------------------------
// List 1007/1003

bool ReadyForTransfer(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  if (q.ViewNo != BestillingSalesView::ExportNo) return false;
  const bool cash = q.L3 == 1;
  list.Columns = {Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                  Column('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                  Column('A', 28, "¦Vare¦Item¦Vare¦¦"),
                  Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('J', 8, "¦Pakket¦Packed¦Pakka¦¦"),
                  Column('J', 9, "¦Pris¦Price¦Pris¦¦"),
                  Column('J', 6, "¦Rabatt¦Discount¦Rabatt¦¦"),
                  Column('J', 10, "¦Beløp¦Amount¦Beløp¦¦"),
                  Column('J', 5, "¦MVA %¦VAT %¦MVA %¦¦"),
                  Column('D', 10, "¦Levert¦Delivered¦Levert¦¦"),
                  Column('A', 12, "¦Referanse¦Reference¦Referanse¦¦"),
                  Column('A', 4, "¦OK¦OK¦OK¦¦")};
  const TIndexRange days =
      TIndexRange::Between(q.L1 > 0 ? std::min(q.L1, kLastDay) : 1, kLastDay + 0.99999);
  c.ForEachRecordWherePausing(
      c.TableNo(), table_index::OrderDelivered, days, [&](std::int32_t fp, std::string_view data) {
        if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
        const auto o = RecordAs<TBestillingRecord>(data);
        if (o.LevertDato < 1 || o.OverfortDag != 0 || o.UtsettFakturering != 0) return true;
        if (!cash && IsCashSale(o)) return true;
        if (!MaySeeOrder(c, data)) return true;
        TBuiltListLine line;
        line.Fp = fp;
        line.Cells = {std::to_string(o.KundeNr), o.KundeNavn.get(), o.VareTekst.get(),
                      Fixed(o.Antall, 2), Fixed(o.AntallPakket, 2), Fixed(o.Pris, 2),
                      Fixed(o.Rabatt, 2), Fixed(o.Belop, 2), Fixed(o.MvaProsent, 2),
                      Day(o.LevertDato), o.OrdreNr.get(), IsComplete(o) ? "#Y" : "#N"};
        list.Lines.push_back(std::move(line));
        return true;
      });
  return true;
}

// ---------------------------------------------------------------------------
// List 1009/9

bool TransferredSums(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  if (q.ViewNo != BestillingSalesView::SumNo) return false;
  list.Columns = {Column('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
                  Column('A', 30, "¦Kunde¦Customer¦Kunde¦¦"),
                  Column('J', 6, "¦Linjer¦Lines¦Linjer¦¦"),
                  Column('J', 12, "¦Grunnlag¦Base¦Grunnlag¦¦"),
                  Column('J', 10, "¦MVA¦VAT¦MVA¦¦"),
                  Column('J', 12, "¦Sum¦Sum¦Sum¦¦")};
  struct TSum {
    std::int32_t FirstFp = 0;
    std::int32_t No = 0;
    std::string Name;
    std::int32_t Lines = 0;
    double Base = 0, Vat = 0;
  };
  // By member record number; the cash sales under -1.
  std::map<std::int32_t, TSum> sums;
  const std::int32_t customer = q.L1;
  c.ForEachRecordWhere(
      c.TableNo(), table_index::OrderTransferred, DayRange(q.L2, q.L3),
      [&](std::int32_t fp, std::string_view data) {
        if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
        const auto o = RecordAs<TBestillingRecord>(data);
        if (o.OverfortDag <= 0) return true;
        if (customer > 0 && o.MedlemFp != customer) return true;
        if (!MaySeeOrder(c, data)) return true;
        const bool cash = IsCashSale(o);
        TSum& s = sums[cash ? -1 : o.MedlemFp];
        if (s.FirstFp == 0) {
          s.FirstFp = fp;
          s.No = cash ? kCashCustomerNo : o.KundeNr;
          s.Name = cash ? std::string("¦KONTANT¦CASH¦KONTANT¦¦") : o.KundeNavn.get();
          s.Name = cash ? c.Lan(s.Name) : s.Name;
        }
        const double base = Base(o);
        ++s.Lines;
        s.Base += base;
        s.Vat += base * o.MvaProsent / 100.0;
        return true;
      });
  for (const auto& [key, s] : sums) {
    TBuiltListLine line;
    line.Fp = s.FirstFp;
    line.Cells = {std::to_string(s.No), s.Name, std::to_string(s.Lines), Fixed(s.Base, 2),
                  Fixed(s.Vat, 2), Fixed(s.Base + s.Vat, 2)};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

// ---------------------------------------------------------------------------
// Function 2002

// The member record number of a member number; 0 when none has it.
std::int32_t MemberFpOfNumber(TFunctionContext& C, std::int32_t No) {
  const std::int32_t table = C.TableNumber("Medlem");
  std::int32_t found = 0;
  if (No <= 0 || table <= 0) return 0;
  C.ForEachRecordWhere(table, table_index::MemberNumber, TIndexRange::Equal(No),
                       [&](std::int32_t fp, std::string_view data) {
                         if (!IsActiveRecord(data) || data.size() < sizeof(TMedlemRecord))
                           return true;
                         if (RecordAs<TMedlemRecord>(data).MedlemsNr != No) return true;
                         found = fp;
                         return false;
                       });
  return found;
}

// The Monday of ISO week 1 of Year (a day number).
std::int32_t Week1Monday(std::int32_t Year) {
  const auto jan4 = static_cast<std::int64_t>(EncodeDateValue(Year, 1, 4));
  // Day numbers count from Saturday 30 December 1899: (n + 5) % 7 is 0 on a
  // Monday.
  return static_cast<std::int32_t>(jan4 - ((jan4 + 5) % 7));
}

std::int32_t KrPerWeek(TFunctionContext& C, TBufferCall& B) {
  if (static_cast<std::int32_t>(B.Buffer.size()) != BestillingSalesFn::ReplySize)
    return B.Refuse(C.Lan("¦Feil bufferstørrelse¦Wrong buffer size¦Feil bufferstorleik¦¦"));
  const std::int32_t year = B.I1;
  if (year < 1900 || year > 9998)
    return B.Refuse(C.Lan("¦Ugyldig år¦Invalid year¦Ugyldig år¦¦"));
  // A member's or customer's own login: its own orders, whatever it asked.
  const std::int32_t own = ListOwnMember(C);
  if (own < 0) return B.Refuse(C.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦"));
  std::int32_t memberFp = 0;
  bool none = false;
  if (own > 0) {
    memberFp = own;
  } else if (B.I2 > 0) {
    memberFp = MemberFpOfNumber(C, B.I2);
    none = memberFp <= 0;  // nobody has that number: nothing delivered
  }
  const std::vector<std::string> groups = TrimmedFields(B.Text, '|', 2);
  const std::string main = Key(groups[0]), sub = Key(groups[1]);
  const std::int32_t items = C.TableNumber("Vare");
  std::map<std::int32_t, bool> itemKept;
  auto keepsItem = [&](std::int32_t ItemFp) {
    if (main.empty() && sub.empty()) return true;
    auto it = itemKept.find(ItemFp);
    if (it != itemKept.end()) return it->second;
    bool kept = false;
    std::string item;
    if (ItemFp > 0 && items > 0 && C.ReadRecord(items, ItemFp, item) && IsActiveRecord(item) &&
        item.size() >= sizeof(TVareRecord)) {
      const auto v = RecordAs<TVareRecord>(item);
      kept = (main.empty() || Key(v.HovedGruppe.get()) == main) &&
             (sub.empty() || Key(v.UnderGruppe.get()) == sub);
    }
    itemKept.emplace(ItemFp, kept);
    return kept;
  };
  float weeks[BestillingSalesFn::WeekCount] = {};
  double sums[BestillingSalesFn::WeekCount] = {};
  const std::int32_t first = Week1Monday(year);
  const std::int32_t next = Week1Monday(year + 1);
  if (!none)
    C.ForEachRecordWhere(
        C.TableNo(), table_index::OrderDelivered, TIndexRange::Between(first, next - 0.00001),
        [&](std::int32_t, std::string_view data) {
          if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
          const auto o = RecordAs<TBestillingRecord>(data);
          if (o.LevertDato < 1) return true;
          if (memberFp > 0 && o.MedlemFp != memberFp) return true;
          if (!MaySeeOrder(C, data) || !keepsItem(o.VareFp)) return true;
          const std::int32_t week = (DayOf(o.LevertDato) - first) / 7;
          if (week < 0 || week >= BestillingSalesFn::WeekCount) return true;
          sums[week] += o.Belop;
          return true;
        });
  for (int w = 0; w < BestillingSalesFn::WeekCount; ++w) weeks[w] = static_cast<float>(sums[w]);
  // Little-endian floats, as the machine holds them.
  static_assert(sizeof weeks == BestillingSalesFn::ReplySize);
  std::memcpy(B.Buffer.data(), weeks, sizeof weeks);
  B.I1 = year;
  B.I2 = memberFp;
  B.Text.clear();
  return 1;
}

}  // namespace sales_export

TListPredicate TransferredOrderLines(TFunctionContext& C, const TListRequest& Q) {
  using namespace sales_export;
  const std::int32_t customer = Q.L1;
  const std::int32_t first = Q.L2, last = Q.L3;
  Q.Narrow(table_index::OrderTransferred, DayRange(first, last));
  return [&C, customer, first, last](std::int32_t, std::string_view data) {
    if (data.size() < sizeof(TBestillingRecord) || !MaySeeOrder(C, data)) return false;
    const auto o = RecordAs<TBestillingRecord>(data);
    if (o.OverfortDag <= 0) return false;
    if (customer > 0 && o.MedlemFp != customer) return false;
    return (first <= 0 || o.OverfortDag >= first) && (last <= 0 || o.OverfortDag <= last);
  };
}

void RegisterSalesExportFunctions() {
  using namespace sales_export;
  RegisterListBuilder(kOrderTable, BestillingSalesView::ExportType, ReadyForTransfer);
  RegisterListBuilder(kOrderTable, BestillingSalesView::SumType, TransferredSums);
  RegisterBufferFunction(kOrderTable, BestillingSalesFn::KrPerWeek, KrPerWeek);
}
