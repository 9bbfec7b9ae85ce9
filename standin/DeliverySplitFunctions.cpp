// The stand-in server's answers to the forms that split and check
// deliveries:
//
//   "Levering" 2021: I1 a delivery's record number -> I1 the kg sorted from
//       it (each sorting's sorted kg shared among its deliveries by their
//       kg), I2 the kg of the pallet lines of the delivery, I3 the kg of
//       those lines that went out on a waybill, S1 the kg of classes 1 and 2
//       of those sortings (all whole kg).
//   list "Sortering" 1006: the sortings with a delivery entry of the
//       delivery L1.
//   list "Palle" 1010: the active pallets with a line of the delivery L1:
//       pallet number, "Ant" and "Kg" of the delivery's lines on it and
//       "Anmerk" (the pallet's note, "(FRAKTBREV n)" before it when it is on
//       a waybill).
//   views "Levering" 1011 and 1012, "Sortering" 1005 and 1006 with the kg
//       in the columns the split form sums.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "records/deliveries/DeliverySplitRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace delivery_split_functions {

// Answers questions about one delivery from the sortings and pallet lines that refer to it. The kg
// query and the pallet list first check that the delivery is active and readable, then walk an
// index by its record number and test each hit again before summing. The sortings list narrows by
// the same number and leaves the decision to a predicate. Nothing is kept between calls, and the
// views added to the catalogue are separate from the functions that fill or filter the lists.
constexpr const char* kDeliveries = "Levering";
constexpr const char* kSortings = "Sortering";
constexpr const char* kPallets = "Palle";
constexpr const char* kPalletLines = "PalleItem";
constexpr const char* kNotFound = "¦Levering ikke funnet¦Delivery not found¦Levering ikkje funnen¦¦";

// The tests run in this order because the rights check needs the record's bytes, which ReadRecord
// fills in. A number or table of 0 stops before any read.
bool SplitReadableDelivery(TFunctionContext& c, std::int32_t Fp) {
  const std::int32_t table = c.TableNumber(kDeliveries);
  std::string data;
  return Fp > 0 && table > 0 && c.ReadRecord(table, Fp, data) && IsActiveRecord(data) &&
         c.MayRead(table, Fp, data);
}

// Halves round away from zero, so 12.5 becomes 13. Callers round only finished sums, so the shares
// of many sortings don't each lose a fraction.
std::int32_t WholeKg(double Kg) { return static_cast<std::int32_t>(std::lround(Kg)); }

// I1 is both the question and the first answer, so the record number is copied out before anything
// is written back. An absent sorting or pallet line table leaves its sums at 0 and the query still
// succeeds.
std::int32_t DeliveryKgFigures(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t fp = q.I1;
  if (!SplitReadableDelivery(c, fp)) return q.Refuse(c.Lan(kNotFound));
  double sorted = 0, class12 = 0, onPallets = 0, onWaybills = 0;
  const std::int32_t sortings = c.TableNumber(kSortings);
  if (sortings > 0) {
    c.ForEachRecordWhere(sortings, table_index::SortingDelivery, TIndexRange::Equal(fp),
                         [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TSorteringRecord)) return true;
      const auto s = RecordAs<TSorteringRecord>(data);
      double mine = 0, all = 0;
      bool has = false;
      // A sorting may name the same delivery in several entries, and these add up in mine, while
      // all takes the kg of every entry.
      for (const auto& e : s.Levering) {
        all += e.Kg;
        if (e.LeveringFp == fp) {
          mine += e.Kg;
          has = true;
        }
      }
      // The flag is kept apart from the kg because an entry of 0 kg still ties the sorting to the
      // delivery.
      if (!has) return true;
      // With entries of 300 kg for this delivery and 100 kg for another, the share is 0.75, and
      // 600 kg sorted counts as 450. When no entry has kg there is nothing to divide by, and the
      // whole sorting is counted.
      const double share = all > 0 ? mine / all : 1.0;
      sorted += s.KgSortert * share;
      class12 += (s.KgKlasse1 + s.KgKlasse2) * share;
      return true;
    });
  }
  const std::int32_t lines = c.TableNumber(kPalletLines);
  if (lines > 0) {
    c.ForEachRecordWhere(lines, table_index::PalletLineDelivery, TIndexRange::Equal(fp),
                         [&](std::int32_t, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TPalleItemRecord)) return true;
      const auto l = RecordAs<TPalleItemRecord>(data);
      if (l.LevFp != fp) return true;
      const double kg = PalleItemKg(l);
      onPallets += kg;
      // Either reference is enough to count the line as sent: the waybill line's record number or
      // the waybill number.
      if (l.FraktBrevItemFp > 0 || l.FraktBrevNr > 0) onWaybills += kg;
      return true;
    });
  }
  q.I1 = WholeKg(sorted);
  q.I2 = WholeKg(onPallets);
  q.I3 = WholeKg(onWaybills);
  q.S1 = std::to_string(WholeKg(class12));
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// A delivery number of 0 or less gives an empty list, without narrowing. The predicate captures
// the number by value because it is used after this function has returned.
TListPredicate SortingsOfDelivery(TFunctionContext&, const TListRequest& r) {
  const std::int32_t fp = r.L1;
  if (fp > 0) r.Narrow(table_index::SortingDelivery, TIndexRange::Equal(fp));
  return [fp](std::int32_t, std::string_view data) {
    // The test on fp matters because an unused entry in a zeroed sorting holds 0 and would
    // otherwise match a request for delivery 0.
    if (fp <= 0 || data.size() < sizeof(TSorteringRecord)) return false;
    const auto s = RecordAs<TSorteringRecord>(data);
    for (const auto& e : s.Levering)
      if (e.LeveringFp == fp) return true;
    return false;
  };
}

// The tolerance absorbs the error of summed fractions: ten times 0.1 comes out just below 1 and
// still prints as "1", not "1.0". A value such as 12.34 prints as "12.3".
std::string SplitNumberText(double Value) {
  char buf[48];
  if (std::fabs(Value - std::round(Value)) < 1e-9)
    std::snprintf(buf, sizeof buf, "%.0f", Value);
  else
    std::snprintf(buf, sizeof buf, "%.1f", Value);
  return buf;
}

// False means the view is another one and List is untouched. True means the list is answered, even
// when it has no lines: the columns are set before the delivery is checked, so a refused delivery
// gives headings only.
bool PalletsOfDelivery(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != PalleSplitView::OfDelivery) return false;
  auto col = [](char Type, int Width, const char* Title) {
    return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
  };
  // The cells of each line below must follow this column order.
  List.Columns = {col('J', 8, "¦Palle¦Pallet¦Pall¦¦"), col('J', 6, "¦Ant¦Count¦¦"),
                  col('J', 8, "Kg"), col('A', 30, "¦Anmerk¦Note¦¦")};
  const std::int32_t fp = r.L1;
  if (!SplitReadableDelivery(c, fp)) return true;
  struct TSum {
    double Count = 0, Kg = 0;
  };
  // Keyed by the pallet's record number, so lines of 10 and 5 on one pallet become a single row of
  // 15, and rows come in ascending record number.
  std::map<std::int32_t, TSum> sums;
  const std::int32_t lines = c.TableNumber(kPalletLines);
  const std::int32_t pallets = c.TableNumber(kPallets);
  if (lines <= 0 || pallets <= 0) return true;
  c.ForEachRecordWhere(lines, table_index::PalletLineDelivery, TIndexRange::Equal(fp),
                       [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TPalleItemRecord)) return true;
    const auto l = RecordAs<TPalleItemRecord>(data);
    // Lines without a pallet are passed over here, though DeliveryKgFigures counts their kg, so
    // the two totals can differ.
    if (l.LevFp != fp || l.PalleFp <= 0) return true;
    sums[l.PalleFp].Count += l.Antall;
    sums[l.PalleFp].Kg += PalleItemKg(l);
    return true;
  });
  for (const auto& [palletFp, sum] : sums) {
    std::string data;
    if (!c.ReadRecord(pallets, palletFp, data) || !IsActiveRecord(data) ||
        data.size() < sizeof(TPalleRecord))
      continue;
    const auto p = RecordAs<TPalleRecord>(data);
    if (p.Deaktivert) continue;
    std::string note = p.Merknad.get();
    if (p.FraktBrevFp > 0) note = "(FRAKTBREV " + std::to_string(p.FraktBrevFp) + ") " + note;
    TBuiltListLine line;
    // The line carries the pallet's record number, while its first cell shows the pallet number.
    line.Fp = palletFp;
    line.Cells = {std::to_string(p.PalleNr), SplitNumberText(sum.Count), SplitNumberText(sum.Kg),
                  note};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// A table absent from the catalogue is passed over. The view goes last, so views already there
// keep their places.
void AddSplitView(std::vector<TTableDef>& Catalog, const char* Table, std::int32_t Number,
                  std::vector<TViewField> Own) {
  TTableDef* t = CatalogTable(Catalog, Table);
  if (!t) return;
  TViewDef v = StandardView(std::move(Own), false);
  v.Number = Number;
  t->Views.push_back(std::move(v));
}

}  // namespace delivery_split_functions

void RegisterDeliverySplitFunctions() {
  using namespace delivery_split_functions;
  RegisterQueryFunction(kDeliveries, LeveringSplitFn::DeliveryKgFigures, DeliveryKgFigures);
  RegisterListFilter(kSortings, SorteringView::OfDeliveryType, SortingsOfDelivery);
  // The pallet lists of view type 1010 are registered with the crate
  // pallets' list, which hands the pallets-of-a-delivery view on to
  // ListPalletsOfDelivery.
}

// Gives code outside the namespace access to the pallet list and passes its result on, so a caller
// can tell an empty list from a view not handled here.
bool ListPalletsOfDelivery(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  return delivery_split_functions::PalletsOfDelivery(C, R, List);
}

void AddDeliverySplitViews(std::vector<TTableDef>& Catalog) {
  using namespace delivery_split_functions;
  using L = TLeveringRecord;
  using S = TSorteringRecord;
  // Each column reads raw bytes at an offset, so its type letter and length must match the field,
  // such as 'F' with 8 bytes. offsetof follows a moved field, but not a changed type or size.
  AddSplitView(Catalog, kDeliveries, LeveringSplitView::Chosen,
               {ViewColumn('L', offsetof(L, LeveringNr), 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
                ViewColumn('S', offsetof(L, ProdusentNavn), 40, 'A', 'S', 10, 20,
                           "¦Produsent¦Producer¦¦"),
                ViewColumn('F', offsetof(L, KgVegd), 8, 'J', 'S', 4, 9, "Kg"),
                ViewColumn('F', offsetof(L, AntKasser), 8, 'J', 'S', 4, 8, "¦Antall¦Count¦¦"),
                ViewColumn('S', offsetof(L, Undergruppe), 30, 'A', 'S', 4, 10, "¦Sort¦Variety¦¦"),
                ViewColumn('S', offsetof(L, Enhet), 30, 'A', 'S', 4, 10, "¦Enhet¦Unit¦¦")});
  AddSplitView(Catalog, kDeliveries, LeveringSplitView::Made,
               {ViewColumn('L', offsetof(L, LeveringNr), 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
                ViewColumn('L', offsetof(L, MedlemNr), 4, 'J', 'S', 4, 7, "¦Medlem¦Member¦¦"),
                ViewColumn('S', offsetof(L, ProdusentNavn), 40, 'A', 'S', 10, 20,
                           "¦Produsent¦Producer¦¦"),
                ViewColumn('F', offsetof(L, AntKasser), 8, 'J', 'S', 4, 8, "¦Antall¦Count¦¦"),
                ViewColumn('F', offsetof(L, KgVegd), 8, 'J', 'S', 4, 9, "Kg"),
                ViewColumn('S', offsetof(L, Undergruppe), 30, 'A', 'S', 4, 10, "¦Sort¦Variety¦¦")});
  // Kg here is the sorting's whole KgSortert, not the delivery's share that DeliveryKgFigures
  // works out.
  AddSplitView(Catalog, kSortings, SorteringSplitView::OfDelivery,
               {ViewColumn('N', offsetof(S, Dato), 4, 'D', 'S', 6, 8, "¦Dato¦Date¦¦"),
                ViewColumn('L', offsetof(S, MedlemsNr), 4, 'J', 'S', 4, 7, "¦Medlem¦Member¦¦"),
                ViewColumn('F', offsetof(S, KgSortert), 8, 'J', 'S', 4, 9, "Kg"),
                ViewColumn('S', offsetof(S, MedlemNavn), 40, 'A', 'S', 6, 16, "¦Navn¦Name¦Namn¦¦")});
  // The crate count is a 2-byte field, hence 'W' with length 2 where the other whole numbers use
  // 4.
  AddSplitView(Catalog, kSortings, SorteringSplitView::Made,
               {ViewColumn('N', offsetof(S, Dato), 4, 'D', 'S', 6, 8, "¦Dato¦Date¦¦"),
                ViewColumn('L', offsetof(S, MedlemsNr), 4, 'J', 'S', 4, 7, "¦Medlem¦Member¦¦"),
                ViewColumn('S', offsetof(S, MedlemNavn), 40, 'A', 'S', 6, 16, "¦Navn¦Name¦Namn¦¦"),
                ViewColumn('W', offsetof(S, KassarInnveid), 2, 'J', 'S', 3, 5, "¦Kasser¦Crates¦¦"),
                ViewColumn('F', offsetof(S, KgSortert), 8, 'J', 'S', 4, 9, "Kg")});
}
