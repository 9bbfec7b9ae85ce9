// The customer orders of table "Bestilling" on the stand-in server: the
// order table's functions (period sum 2007, lock state 2009, crate progress
// 2010), the lines its saves and line requests answer with, and the rule
// that a member's or customer's login reads and writes only its own
// member's orders (a record hook and a filter of the order lists).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/OrderAccess.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kTable = "Bestilling";
// The list view types of the order lists a member's login may ask for.
constexpr std::int16_t kOverviewType = 1002;
constexpr std::int16_t kItemViewType = 1006;
// The order pick list of the manual sorting station: the undelivered orders.
constexpr std::int16_t kStationChooserType = 1027;
// The option flag of the overview that asks for the delivered orders.
constexpr std::uint32_t kDeliveredFlag = 0x40000;
// The view numbers whose lines are the order view's.
constexpr std::int32_t kOrderViews[] = {7, 8, 1005, 1007, 1010, 1012, 1028};

bool IsOrder(std::string_view Data) { return Data.size() >= sizeof(TBestillingRecord); }

TBestillingRecord OrderOf(std::string_view Data) { return RecordAs<TBestillingRecord>(Data); }

std::int32_t DayOf(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }

std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

// The login is a member's or customer's own (not the office's).
bool OutsideLogin(TFunctionContext& C) { return (C.Rights().Kind & lkMembers) != 0; }

bool ReadActive(TFunctionContext& C, const char* Table, std::int32_t Fp, std::string& Data) {
  const std::int32_t table = C.TableNumber(Table);
  return Fp > 0 && table > 0 && C.ReadRecord(table, Fp, Data) && IsActiveRecord(Data);
}

// The member record number the 2007 call names: a member number when a
// member has it, else a member record number; 0 stays 0 (all members).
std::int32_t MemberFpOf(TFunctionContext& C, std::int32_t Value) {
  if (Value <= 0) return 0;
  const std::int32_t table = C.TableNumber("Medlem");
  std::int32_t found = 0;
  if (table > 0)
    C.ForEachRecordWhere(table, table_index::MemberNumber, TIndexRange::Equal(Value),
                         [&](std::int32_t fp, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TMedlemRecord)) return true;
      if (RecordAs<TMedlemRecord>(data).MedlemsNr == Value) {
        found = fp;
        return false;
      }
      return true;
    });
  return found > 0 ? found : Value;
}

// 2007: I1 member (number or record number; 0 all), I2 first day, I3 last
// day, S2 main group, S3 sub group (blank: any) -> S1 the sum of the amounts
// of the member's delivered orders in the period.
std::int32_t PeriodSum(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t memberFp = MemberFpOf(C, Q.I1);
  if (OutsideLogin(C) && memberFp != C.Rights().Member)
    return Q.Refuse(C.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦"));
  const std::int32_t first = Q.I2, last = Q.I3;
  const std::string main = Key(Q.S2), sub = Key(Q.S3);
  const std::int32_t items = C.TableNumber("Vare");
  double sum = 0;
  auto visit = [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data) || !IsOrder(data)) return true;
    const TBestillingRecord o = OrderOf(data);
    if (o.LevertDato == 0) return true;
    if (memberFp > 0 && o.MedlemFp != memberFp) return true;
    const std::int32_t day = DayOf(o.LevertDato);
    if ((first > 0 && day < first) || (last > 0 && day > last)) return true;
    if (!main.empty() || !sub.empty()) {
      std::string item;
      if (items <= 0 || o.VareFp <= 0 || !C.ReadRecord(items, o.VareFp, item) ||
          item.size() < sizeof(TVareRecord))
        return true;
      const TVareRecord v = RecordAs<TVareRecord>(item);
      if (!main.empty() && Key(v.HovedGruppe.get()) != main) return true;
      if (!sub.empty() && Key(v.UnderGruppe.get()) != sub) return true;
    }
    sum += o.Belop;
    return true;
  };
  // One member's orders through the customer index; all members' orders
  // otherwise.
  if (memberFp > 0)
    C.ForEachRecordWhere(C.TableNo(), table_index::OrderCustomer, TIndexRange::Equal(memberFp),
                         visit);
  else
    C.ForEachRecord(C.TableNo(), visit);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", sum);
  Q.I1 = Q.I2 = Q.I3 = 0;
  Q.S1 = text;
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// 2009: I1 the order -> S1 "--" followed by "A" when the order's invoice is
// done or it is transferred to accounting, "R" when its waybill has gone
// (the order is delivered on a waybill that is marked sent).
std::int32_t LockState(TFunctionContext& C, TQueryCall& Q) {
  std::string data;
  if (!ReadActive(C, kTable, Q.I1, data) || !IsOrder(data) || !C.MayRead(C.TableNo(), Q.I1, data))
    return Q.Refuse(C.Lan("¦Bestilling finnes ikke¦Order not found¦Bestilling finst ikkje¦¦"));
  const TBestillingRecord o = OrderOf(data);
  std::string flags = "--";
  if (o.OverfortDag > 0 || (o.FakturaFp > 0 && o.FakturertDag > 0)) flags += 'A';
  std::string waybill;
  if (o.FraktBrevFp > 0 && o.LevertDato != 0 && ReadActive(C, "FraktBrev", o.FraktBrevFp, waybill) &&
      waybill.size() >= sizeof(TFraktBrevRecord) && RecordAs<TFraktBrevRecord>(waybill).Sendt != 0)
    flags += 'R';
  Q.S1 = flags;
  return 1;
}

// 2010: I1 the order -> I1 ordered x 100, I2 packed x 100, I3 the number of
// pallet lines delivered on the order's waybill lines.
std::int32_t CrateProgress(TFunctionContext& C, TQueryCall& Q) {
  std::string data;
  const std::int32_t orderFp = Q.I1;
  if (!ReadActive(C, kTable, orderFp, data) || !IsOrder(data) || !C.MayRead(C.TableNo(), orderFp, data))
    return Q.Refuse(C.Lan("¦Bestilling finnes ikke¦Order not found¦Bestilling finst ikkje¦¦"));
  const TBestillingRecord o = OrderOf(data);
  std::vector<std::int32_t> waybillLines;
  const std::int32_t lines = C.TableNumber("FraktbrevItem");
  if (lines > 0)
    C.ForEachRecordWhere(lines, table_index::WaybillLineOrder, TIndexRange::Equal(orderFp),
                         [&](std::int32_t fp, std::string_view line) {
      if (IsActiveRecord(line) && line.size() >= sizeof(TFraktbrevItemRecord) &&
          RecordAs<TFraktbrevItemRecord>(line).BestillingFp == orderFp)
        waybillLines.push_back(fp);
      return true;
    });
  std::int32_t count = 0;
  const std::int32_t palletLines = C.TableNumber("PalleItem");
  // The pallet lines on those waybill lines, through the index from the
  // lowest waybill line to the highest.
  if (palletLines > 0 && !waybillLines.empty())
    C.ForEachRecordWhere(palletLines, table_index::PalletLineWaybillLine,
                         TIndexRange::Between(
                             *std::min_element(waybillLines.begin(), waybillLines.end()),
                             *std::max_element(waybillLines.begin(), waybillLines.end())),
                         [&](std::int32_t, std::string_view line) {
      if (!IsActiveRecord(line) || line.size() < sizeof(TPalleItemRecord)) return true;
      const std::int32_t wl = RecordAs<TPalleItemRecord>(line).FraktBrevItemFp;
      for (const std::int32_t w : waybillLines)
        if (w == wl) {
          ++count;
          break;
        }
      return true;
    });
  Q.I1 = static_cast<std::int32_t>(std::lround(o.Antall * 100));
  Q.I2 = static_cast<std::int32_t>(std::lround(o.AntallPakket * 100));
  Q.I3 = count;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// ---------------------------------------------------------------------------
// Access of the member's and customer's logins

std::string AllowOrder(TFunctionContext& C, TRecordAccess, std::int32_t, std::string_view Record) {
  if (!OutsideLogin(C) || Record.empty()) return {};
  return MaySeeOrder(C, Record) ? std::string() : std::string("not the login's own order");
}

// A member's login may not store an order of another member, nor move its
// own order to another.
std::string BeforeStoreOrder(TFunctionContext& C, std::int32_t, std::string& Record) {
  if (!OutsideLogin(C)) return {};
  if (!IsOrder(Record) || OrderOf(Record).MedlemFp != C.Rights().Member || C.Rights().Member <= 0)
    return "an order of another member";
  return {};
}

// The lists of orders a member's login asks for: its own orders; the
// overview keeps the delivered or the undelivered ones as its option flag
// says, the item view one item's undelivered orders.
TListPredicate OrderListFilter(TFunctionContext& C, const TListRequest& Q) {
  const std::uint32_t flags = static_cast<std::uint32_t>(Q.RecMask);
  const std::int16_t type = Q.ViewType;
  const std::int32_t l1 = Q.L1;
  return [&C, flags, type, l1](std::int32_t, std::string_view Record) {
    if (!IsOrder(Record) || !MaySeeOrder(C, Record)) return false;
    const TBestillingRecord o = OrderOf(Record);
    if (type == kOverviewType) {
      const bool delivered = o.LevertDato != 0;
      if (delivered != ((flags & kDeliveredFlag) != 0)) return false;
      return l1 <= 0 || o.MedlemFp == l1;
    }
    if (type == kItemViewType) return o.LevertDato == 0 && (l1 <= 0 || o.VareFp == l1);
    if (type == kStationChooserType) return o.LevertDato == 0;
    return true;
  };
}

}  // namespace

bool MaySeeOrder(TFunctionContext& C, std::string_view Order) {
  if (!OutsideLogin(C)) return true;
  return C.Rights().Member > 0 && IsOrder(Order) && OrderOf(Order).MedlemFp == C.Rights().Member;
}

void AddOrderViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kTable);
  if (!t) return;
  using R = TBestillingRecord;
  // The columns of the order overview's lines, so that the line a save
  // answers with fits the list it replaces a line in.
  const std::vector<TViewField> columns = {
      ViewColumn('S', offsetof(R, KundeNavn), 60, 'A', 'S', 8, 24, "¦Kunde¦Customer¦Kunde¦¦"),
      ViewColumn('L', offsetof(R, KundeNr), 4, 'J', 'S', 4, 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
      ViewColumn('S', offsetof(R, VareTekst), 60, 'A', 'S', 8, 28, "¦Vare¦Item¦Vare¦¦"),
      ViewColumn('F', offsetof(R, Antall), 8, 'J', 'S', 4, 8, "¦Antall¦Count¦Tal¦¦"),
      ViewColumn('F', offsetof(R, AntallPakket), 8, 'J', 'S', 4, 8, "¦Pakket¦Packed¦Pakka¦¦"),
      ViewColumn('S', offsetof(R, Enhet), 20, 'A', 'S', 4, 8, "¦Enhet¦Unit¦Eining¦¦"),
      ViewColumn('F', offsetof(R, Pris), 8, 'J', 'S', 4, 9, "¦Pris¦Price¦Pris¦¦"),
      ViewColumn('F', offsetof(R, Belop), 8, 'J', 'S', 4, 10, "¦Sum¦Sum¦Sum¦¦"),
      ViewColumn('T', offsetof(R, BestillingsDato), 8, 'D', 'S', 8, 10, "¦Bestillt¦Ordered¦¦"),
      ViewColumn('T', offsetof(R, LeveringsDato), 8, 'D', 'S', 8, 10, "¦Leveres¦Deliver¦¦"),
      ViewColumn('T', offsetof(R, LevertDato), 8, 'D', 'S', 8, 10, "¦Levert¦Delivered¦¦"),
      ViewColumn('S', offsetof(R, LeverandorNavn), 40, 'A', 'S', 6, 16,
                 "¦Leveres av¦Supplied by¦Leverast av¦¦"),
      ViewColumn('S', offsetof(R, HandteresAvNavn), 40, 'A', 'S', 6, 16,
                 "¦Håndteres av¦Handled by¦Handterast av¦¦"),
  };
  TViewDef standard = StandardView(columns, false);
  std::vector<TViewDef> views = t->Views;
  // The order view takes the place of the table's plain standard view (the
  // views other groups gave the table stay) and answers the view numbers
  // of the overviews, the item's orders and the work list.
  standard.Name = "¦Bestillinger¦Orders¦Bestillingar¦¦";
  if (!views.empty() && views.front().Number == 0)
    views.front() = standard;
  else
    views.insert(views.begin(), standard);
  for (const std::int32_t n : kOrderViews) {
    TViewDef v = standard;
    v.Number = n;
    views.push_back(v);
  }
  t->Views = std::move(views);
}

void RegisterOrderFunctions() {
  RegisterQueryFunction(kTable, BestillingFn::PeriodSum, PeriodSum);
  RegisterQueryFunction(kTable, BestillingFn::LockState, LockState);
  RegisterQueryFunction(kTable, BestillingFn::CrateProgress, CrateProgress);
  TRecordHooks hooks;
  hooks.Allow = AllowOrder;
  hooks.BeforeStore = BeforeStoreOrder;
  AddRecordHooks(kTable, std::move(hooks));
  RegisterListFilter(kTable, kOverviewType, OrderListFilter);
  RegisterListFilter(kTable, kItemViewType, OrderListFilter);
  RegisterListFilter(kTable, kStationChooserType, OrderListFilter);
}
