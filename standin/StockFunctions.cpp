// The stand-in's server functions and list views of the stock bookings in,
// out and adjustments.
//
//   Stock change: a booking in ("VareBookIn") or out ("VareBookUt") stored
//       with its stock flag (the last byte) 1 raises or lowers the item's
//       count in store by its quantity. A booking changed later moves the
//       count by the difference: what the booking counted before is taken
//       back from its item and what it counts now is applied, so changing
//       the quantity, the item or the flag keeps the count right. A booking
//       with the flag 0 never changes a count, and deleting a booking leaves
//       the count alone (whoever deletes a counted booking lowers the count
//       itself, as the touch booking's undo does). Adjustments are stored
//       only: their writer saves the item's new count.
//   Lists: view type 1004 of the bookings and 1002 of the adjustments over a
//       period: L1 an item's record number (0: every item), L2 the first and
//       L3 the last day (0: open).
//   "VareBookIn" 2001 (query): the booking of a produced item from the
//       grading. I1 the booking's record number (0: a new one), I2 the item,
//       I3 the quantity, S1 the user's name, S2 the note; a counted booking
//       (flag 1) dated now. The reply's I1 is the booking's record number.
//       Result 1; 0 when the item cannot be read or the booking not stored.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/ItemCounts.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kBookInTable = "VareBookIn";
constexpr const char* kBookUtTable = "VareBookUt";
constexpr const char* kJusteringTable = "VareJustering";
constexpr const char* kVareTable = "Vare";

// What a booking counts: its item and the change it makes to the item's
// count (0 for a booking without the stock flag or a deleted one).
struct TCounted {
  std::int32_t VareFp = 0;
  std::int32_t Change = 0;
};

TCounted CountedOf(bool In, std::string_view data) {
  TCounted c;
  if (!IsActiveRecord(data)) return c;
  if (In) {
    const auto r = RecordAs<TVareBookInRecord>(data);
    if (r.Lager != 1) return c;
    c.VareFp = r.VareFp;
    c.Change = r.Antall;
  } else {
    const auto r = RecordAs<TVareBookUtRecord>(data);
    if (r.Lager != 1) return c;
    c.VareFp = r.VareFp;
    c.Change = -r.Antall;
  }
  return c;
}

// Moves an item's count in store by Change; false when the item cannot be
// read or stored (another session's lock).
bool ChangeItemCount(TFunctionContext& c, std::int32_t VareFp, std::int32_t Change) {
  if (VareFp <= 0 || Change == 0) return true;
  const std::int32_t table = c.TableNumber(kVareTable);
  std::string data;
  if (table <= 0 || !c.ReadRecord(table, VareFp, data) || !IsActiveRecord(data) ||
      data.size() != sizeof(TVareRecord)) {
    c.Log("Stock change of item " + std::to_string(VareFp) + ": the item cannot be read");
    return false;
  }
  auto item = RecordAs<TVareRecord>(data);
  item.PaaLager += Change;
  SettleItemCounts(item);
  data.assign(reinterpret_cast<const char*>(&item), sizeof item);
  if (c.StoreRecord(table, VareFp, data) != VareFp) {
    c.Log("Stock change of item " + std::to_string(VareFp) + ": the item cannot be stored");
    return false;
  }
  return true;
}

// What a booking counted before the write now under way (by table and
// record number); taken by the write's AfterStore. The server runs one
// request at a time, so a write's two hooks meet here undisturbed.
std::map<std::pair<std::string, std::int32_t>, TCounted>& Pending() {
  static std::map<std::pair<std::string, std::int32_t>, TCounted> pending;
  return pending;
}

TRecordHooks BookingHooks(bool In) {
  const std::string name = In ? kBookInTable : kBookUtTable;
  TRecordHooks h;
  h.BeforeStore = [In, name](TFunctionContext& c, std::int32_t Fp, std::string&) -> std::string {
    TCounted before;
    std::string old;
    if (Fp > 0 && c.ReadRecord(c.TableNo(), Fp, old)) before = CountedOf(In, old);
    Pending()[{name, Fp}] = before;
    return {};
  };
  h.AfterStore = [In, name](TFunctionContext& c, std::int32_t Fp, std::string_view) {
    // The record as stored (its header maintained by the server).
    const std::int32_t sentFp = Fp;
    TCounted before;
    for (const std::int32_t key : {sentFp, 0}) {
      auto it = Pending().find({name, key});
      if (it != Pending().end()) {
        before = it->second;
        Pending().erase(it);
        break;
      }
    }
    std::string stored;
    TCounted now;
    if (c.ReadRecord(c.TableNo(), Fp, stored)) now = CountedOf(In, stored);
    if (before.VareFp == now.VareFp) {
      ChangeItemCount(c, now.VareFp, now.Change - before.Change);
    } else {
      ChangeItemCount(c, before.VareFp, -before.Change);
      ChangeItemCount(c, now.VareFp, now.Change);
    }
  };
  return h;
}

// The period lists: L1 the item (0: all), L2 and L3 the first and last day
// (0: open).
TListFilter PeriodFilter(int Kind) {
  return [Kind](TFunctionContext&, const TListRequest& q) -> TListPredicate {
    const std::int32_t item = q.L1, first = q.L2, last = q.L3;
    return [Kind, item, first, last](std::int32_t, std::string_view data) {
      std::int32_t vare = 0, day = 0;
      if (Kind == 0) {
        const auto r = RecordAs<TVareBookInRecord>(data);
        vare = r.VareFp;
        day = static_cast<std::int32_t>(std::floor(r.Dato));
      } else if (Kind == 1) {
        const auto r = RecordAs<TVareBookUtRecord>(data);
        vare = r.VareFp;
        day = static_cast<std::int32_t>(std::floor(r.Dato));
      } else {
        const auto r = RecordAs<TVareJusteringRecord>(data);
        vare = r.VareFp;
        day = r.Dag;
      }
      if (item > 0 && vare != item) return false;
      if (first > 0 && day < first) return false;
      if (last > 0 && day > last) return false;
      return true;
    };
  };
}

// Function 2001 on "VareBookIn": a counted booking of a produced item.
std::int32_t BookFromSorting(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t bookingFp = q.I1, vareFp = q.I2, antall = q.I3;
  const std::string user = q.S1, note = q.S2;
  const std::int32_t vareTable = c.TableNumber(kVareTable);
  std::string itemData;
  if (vareFp <= 0 || vareTable <= 0 || !c.ReadRecord(vareTable, vareFp, itemData) ||
      !IsActiveRecord(itemData))
    return q.Refuse(c.Lan("¦Varen finnes ikke¦The item does not exist¦Varen finst ikkje¦¦"));
  const auto item = RecordAs<TVareRecord>(itemData);

  TVareBookInRecord r;
  std::memset(&r, 0, sizeof r);
  TCounted before;
  std::int32_t fp = 0;
  std::string old;
  if (bookingFp > 0 && c.ReadRecord(c.TableNo(), bookingFp, old) && IsActiveRecord(old)) {
    r = RecordAs<TVareBookInRecord>(old);
    before = CountedOf(true, old);
    fp = bookingFp;
  }
  r.Header.Flags = kFlagActive;
  r.Header.ChangeDate = static_cast<std::int32_t>(std::floor(NowDateTime()));
  r.Header.ChangedBy.set(user);
  r.Dato = NowDateTime();
  r.Bruker.set(user);
  r.Antall = antall;
  r.VareFp = vareFp;
  r.VareNavn.set(item.Navn.get());
  r.Enhet.set(item.Enhet.get());
  r.Anmerk.set(note);
  r.Lager = 1;
  const std::string data(reinterpret_cast<const char*>(&r), sizeof r);
  const std::int32_t stored = c.StoreRecord(c.TableNo(), fp, data);
  if (stored <= 0)
    return q.Refuse(c.Lan("¦Bokingen kunne ikke lagres¦The booking could not be stored¦¦"));
  TCounted now{vareFp, antall};
  if (before.VareFp == now.VareFp) {
    ChangeItemCount(c, vareFp, now.Change - before.Change);
  } else {
    ChangeItemCount(c, before.VareFp, -before.Change);
    ChangeItemCount(c, vareFp, now.Change);
  }
  q.I1 = stored;
  q.I2 = q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

TViewField Col(char Source, std::size_t Offset, std::int32_t Bytes, char Type, int Min, int Width,
               const char* Title) {
  return ViewColumn(Source, static_cast<std::int32_t>(Offset), Bytes, Type, 'S', Min, Width,
                    Title);
}

}  // namespace

void RegisterStockFunctions() {
  RegisterRecordHooks(kBookInTable, BookingHooks(true));
  RegisterRecordHooks(kBookUtTable, BookingHooks(false));
  RegisterListFilter(kBookInTable, VareBookView::PeriodType, PeriodFilter(0));
  RegisterListFilter(kBookUtTable, VareBookView::PeriodType, PeriodFilter(1));
  RegisterListFilter(kJusteringTable, VareJusteringView::PeriodType, PeriodFilter(2));
  RegisterQueryFunction(kBookInTable, VareBookInFn::FromSorting, BookFromSorting);
}

void AddStockViews(std::vector<TTableDef>& Catalog) {
  const char* kDate = "¦Dato¦Date¦¦";
  const char* kItem = "¦Vare¦Item¦¦";
  const char* kCount = "¦Antall¦Number¦Antal¦¦";
  const char* kUnit = "¦Enhet¦Unit¦Eining¦¦";
  const char* kUser = "¦Bruker¦User¦Brukar¦¦";
  const char* kNote = "¦Anmerk¦Note¦¦";
  if (TTableDef* t = CatalogTable(Catalog, kBookInTable)) {
    using R = TVareBookInRecord;
    TViewDef v = StandardView({
        Col('T', offsetof(R, Dato), 8, 'D', 16, 16, kDate),
        Col('S', offsetof(R, VareNavn), 40, 'A', 10, 30, kItem),
        Col('L', offsetof(R, Antall), 4, 'J', 4, 8, kCount),
        Col('S', offsetof(R, Enhet), 20, 'A', 4, 8, kUnit),
        Col('S', offsetof(R, LevNavn), 40, 'A', 10, 25, "¦Leverandør¦Supplier¦¦"),
        Col('S', offsetof(R, Bruker), 40, 'A', 8, 15, kUser),
        Col('S', offsetof(R, Anmerk), 255, 'A', 10, 40, kNote),
    }, false);
    v.Name = "¦Alle varer¦All items¦¦";
    TViewDef one = v;
    one.Name = "¦Valgt vare¦Chosen item¦¦";
    t->Views = {v, one};
  }
  if (TTableDef* t = CatalogTable(Catalog, kBookUtTable)) {
    using R = TVareBookUtRecord;
    TViewDef v = StandardView({
        Col('T', offsetof(R, Dato), 8, 'D', 16, 16, kDate),
        Col('S', offsetof(R, VareNavn), 40, 'A', 10, 30, kItem),
        Col('L', offsetof(R, Antall), 4, 'J', 4, 8, kCount),
        Col('S', offsetof(R, Enhet), 20, 'A', 4, 8, kUnit),
        Col('S', offsetof(R, Bruker), 40, 'A', 8, 15, kUser),
        Col('S', offsetof(R, Anmerk), 255, 'A', 10, 40, kNote),
    });
    v.Name = "¦Alle varer¦All items¦¦";
    TViewDef one = v;
    one.Name = "¦Valgt vare¦Chosen item¦¦";
    t->Views = {v, one};
  }
  // The item list of the touch booking (view VareView::Touch of the items):
  // name and unit first, as the touch form reads them.
  if (TTableDef* t = CatalogTable(Catalog, kVareTable)) {
    const bool has1006 = std::any_of(t->Views.begin(), t->Views.end(),
                                     [](const TViewDef& v) { return v.Number == VareView::Touch; });
    if (!has1006) {
      using R = TVareRecord;
      TViewDef v = StandardView({
          Col('S', offsetof(R, Navn), 60, 'A', 10, 30, "¦Vare¦Item¦¦"),
          Col('S', offsetof(R, Enhet), 12, 'A', 4, 8, kUnit),
          Col('S', offsetof(R, VareNr), 40, 'A', 4, 10, "¦Varenr¦Item no¦¦"),
          Col('L', offsetof(R, PaaLager), 4, 'J', 4, 8, "¦På lager¦In store¦¦"),
      }, false);
      v.Name = "Touch";
      v.Number = VareView::Touch;
      t->Views.push_back(v);
    }
  }
  if (TTableDef* t = CatalogTable(Catalog, kJusteringTable)) {
    using R = TVareJusteringRecord;
    TViewDef v = StandardView({
        Col('N', offsetof(R, Dag), 4, 'D', 10, 10, kDate),
        Col('S', offsetof(R, VareNavn), 60, 'A', 10, 30, kItem),
        Col('L', offsetof(R, Foer), 4, 'J', 4, 8, "¦Før¦Before¦¦"),
        Col('L', offsetof(R, Endring), 4, 'J', 4, 8, "¦Endring¦Change¦¦"),
        Col('S', offsetof(R, Enhet), 12, 'A', 4, 8, kUnit),
        Col('F', offsetof(R, Pris), 8, 'J', 6, 10, "¦Pris¦Price¦¦"),
        Col('W', offsetof(R, Type), 2, 'J', 2, 4, "¦Type¦Kind¦¦"),
        Col('S', offsetof(R, Bruker), 40, 'A', 8, 15, kUser),
        Col('S', offsetof(R, Grunn), 255, 'A', 10, 40, "¦Grunn¦Reason¦¦"),
    }, false);
    t->Views = {v};
  }
}
