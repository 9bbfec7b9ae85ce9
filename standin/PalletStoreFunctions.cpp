// The stand-in server's pallet-store lists and the pallet's line text.
//
//   "Palle"     lists 1002 and 1005 (1005: unless it asks for the sums,
//               PalletSumLists.h): the pallets as the store
//               overview filters them. The filter text is
//               "<letters>[,VareNr=<item no>]|sales org|main group|sub group|GLN|"
//               with the letters
//                 L  in store (no date sent), E  with packages on it,
//                 S  sent, D  within the days L2..L3 (date sent with S,
//                    date made otherwise; L3 0: no limit),
//                 I  deactivated pallets too, H  half-finished pallets too;
//               without L, S or D and with L3 above 0 as D (date made);
//               in store (L) the pallet's date made lies within L2..L3
//               when L3 is above 0. Deleted pallets are never listed (the
//               menu's record mask 2 asks for nothing more). Columns: made, SSCC, pallet number,
//               item, packages, kg, track, position, temperature out,
//               waybill number, note.
//               2008 I1 list number, I2 waybill line (0: none), I3 pallet
//               -> S1 the pallet's line text in that list
//   "PalleItem" list 0 with format 1003 or 1005, L1 a pallet: its lines,
//               columns item name, packages, item fp (1005) or kg per unit
//               (1003), waybill line, unit
//               list 1004 with format 1003 or 1015, L1 a waybill line: its
//               pallets, one line per pallet: pallet number, packages on
//               the line, delivery ("delivery-crate" for a one-crate
//               pallet), item, kg, temperature out
//
// The stock bookings of loading and unloading are the client's: nothing
// here books stock.

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/PalletStoreLists.h"
#include "standin/PalletSumLists.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace palletstore {

constexpr const char* kStorePallets = "Palle";
constexpr const char* kStoreLines = "PalleItem";
constexpr const char* kStoreWaybills = "FraktBrev";
constexpr const char* kStoreItems = "Vare";

constexpr std::int16_t kFormatLineList = 1003;
constexpr std::int16_t kFormatLineItems = 1005;
constexpr std::int16_t kFormatStore = 1015;

TViewField StoreColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', Width, Width, Title);
}

// The active lines of the session's readable pallet lines, grouped by pallet.
std::map<std::int32_t, std::vector<std::pair<std::int32_t, TPalleItemRecord>>> LinesByPallet(
    TFunctionContext& c) {
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, TPalleItemRecord>>> out;
  const std::int32_t table = c.TableNumber(kStoreLines);
  if (table <= 0) return out;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || !c.MayRead(table, fp, data)) return true;
    const auto l = RecordAs<TPalleItemRecord>(data);
    out[l.PalleFp].emplace_back(fp, l);
    return true;
  });
  return out;
}

// The active, readable lines of one pallet in record order, through the
// pallet index.
std::vector<std::pair<std::int32_t, TPalleItemRecord>> LinesOfOnePallet(TFunctionContext& c,
                                                                        std::int32_t PalletFp) {
  std::vector<std::pair<std::int32_t, TPalleItemRecord>> out;
  const std::int32_t table = c.TableNumber(kStoreLines);
  if (table <= 0 || PalletFp == 0) return out;
  c.ForEachRecordWhere(table, table_index::PalletLinePallet, TIndexRange::Equal(PalletFp),
                       [&](std::int32_t fp, std::string_view data) {
                         if (!IsActiveRecord(data) || !c.MayRead(table, fp, data)) return true;
                         const auto l = RecordAs<TPalleItemRecord>(data);
                         if (l.PalleFp == PalletFp) out.emplace_back(fp, l);
                         return true;
                       });
  return out;
}

bool ReadActive(TFunctionContext& c, const char* Table, std::int32_t Fp, std::string& Data) {
  const std::int32_t table = c.TableNumber(Table);
  return Fp > 0 && table > 0 && c.ReadRecord(table, Fp, Data) && IsActiveRecord(Data) &&
         c.MayRead(table, Fp, Data);
}

// Items read once per request.
class TItemCache {
 public:
  explicit TItemCache(TFunctionContext& c) : c_(c) {}
  const TVareRecord* Get(std::int32_t Fp) {
    auto it = items_.find(Fp);
    if (it != items_.end()) return it->second ? &*it->second : nullptr;
    std::string data;
    std::optional<TVareRecord> v;
    if (ReadActive(c_, kStoreItems, Fp, data)) v = RecordAs<TVareRecord>(data);
    auto& slot = items_[Fp] = v;
    return slot ? &*slot : nullptr;
  }

 private:
  TFunctionContext& c_;
  std::map<std::int32_t, std::optional<TVareRecord>> items_;
};

std::int32_t WaybillNumber(TFunctionContext& c, std::int32_t Fp) {
  std::string data;
  if (!ReadActive(c, kStoreWaybills, Fp, data)) return 0;
  return RecordAs<TFraktBrevRecord>(data).FraktBrevNr;
}

// ---- the store overview's filter ---------------------------------------------

struct TStoreFilter {
  bool InStore = false, WithContent = false, Sent = false, Dated = false;
  bool Inactive = false, HalfFinished = false;
  std::string VareNr, SalgsOrg, HovedGruppe, UnderGruppe;
  std::int64_t Gln = 0;
  std::int32_t FirstDay = 0, LastDay = 0;
};

TStoreFilter ParseStoreFilter(const TListRequest& r) {
  TStoreFilter f;
  std::vector<std::string> parts;
  std::string rest = r.Filter;
  while (true) {
    const std::size_t bar = rest.find('|');
    parts.push_back(TrimText(rest.substr(0, bar)));
    if (bar == std::string::npos) break;
    rest = rest.substr(bar + 1);
  }
  parts.resize(std::max<std::size_t>(parts.size(), 5));
  std::string base = parts[0];
  std::size_t start = 0;
  while (start <= base.size()) {
    const std::size_t comma = base.find(',', start);
    const std::string item =
        TrimText(base.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos) {
      if (UpperText(TrimText(item.substr(0, eq))) == "VARENR") f.VareNr = TrimText(item.substr(eq + 1));
    } else {
      for (char ch : UpperText(item)) {
        if (ch == 'L') f.InStore = true;
        if (ch == 'E') f.WithContent = true;
        if (ch == 'S') f.Sent = true;
        if (ch == 'D') f.Dated = true;
        if (ch == 'I') f.Inactive = true;
        if (ch == 'H') f.HalfFinished = true;
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  f.SalgsOrg = parts[1];
  f.HovedGruppe = parts[2];
  f.UnderGruppe = parts[3];
  std::int64_t gln = 0;
  if (!parts[4].empty() && ParseInt64Text(parts[4], gln)) f.Gln = gln;
  f.FirstDay = r.L2;
  f.LastDay = r.L3;
  // No letter of where the pallet is and a period: the pallets made then.
  if (!f.InStore && !f.Sent && !f.Dated && f.LastDay > 0) f.Dated = true;
  return f;
}

bool InDays(double When, std::int32_t First, std::int32_t Last) {
  if (Last <= 0) return true;
  const auto day = static_cast<std::int32_t>(std::floor(When));
  return day >= First && day <= Last;
}

struct TPalletSums {
  std::int32_t Packages = 0;
  double Kg = 0;
  std::string ItemText;
};

TPalletSums SumLines(const std::vector<std::pair<std::int32_t, TPalleItemRecord>>* Lines,
                     std::int32_t OnlyWaybillLine = -1) {
  TPalletSums s;
  if (!Lines) return s;
  for (const auto& [fp, l] : *Lines) {
    if (OnlyWaybillLine >= 0 && l.FraktBrevItemFp != OnlyWaybillLine) continue;
    s.Packages += l.Antall;
    s.Kg += PalleItemKg(l);
    if (s.ItemText.empty()) s.ItemText = l.VareNavn.get();
  }
  return s;
}

std::vector<TViewField> StoreColumns() {
  return {StoreColumn('D', 10, "¦Laget¦Made¦Laga¦¦"),
          StoreColumn('A', 18, "SSCC"),
          StoreColumn('I', 8, "¦Palle nr¦Pallet no¦Palle nr¦¦"),
          StoreColumn('A', 30, "¦Vare¦Item¦Vare¦¦"),
          StoreColumn('J', 8, "¦Antall¦Count¦Tal¦¦"),
          StoreColumn('J', 10, "Kg"),
          StoreColumn('A', 10, "¦Spor¦Track¦Spor¦¦"),
          StoreColumn('A', 16, "¦Posisjon¦Position¦Posisjon¦¦"),
          StoreColumn('J', 8, "¦Temp ut¦Temp out¦Temp ut¦¦"),
          StoreColumn('I', 8, "¦Fraktbrev¦Waybill¦Fraktbrev¦¦"),
          StoreColumn('A', 40, "¦Merknad¦Note¦Merknad¦¦")};
}

// Whether a pallet itself passes the filter (the filters on its lines aside).
bool PalletPasses(const TStoreFilter& f, const TPalleRecord& p) {
  if (p.Deaktivert == 1 && !f.Inactive) return false;
  if (p.Halvfabrikat == 1 && !f.HalfFinished) return false;
  if (f.InStore && p.DatoSendt >= 1) return false;
  if (f.Sent && p.DatoSendt < 1) return false;
  if (f.Dated && !InDays(f.Sent ? p.DatoSendt : p.DatoLaget, f.FirstDay, f.LastDay)) return false;
  if (!f.Dated && f.InStore && !InDays(p.DatoLaget, f.FirstDay, f.LastDay)) return false;
  if (f.Gln != 0 && p.PakkeriGln != f.Gln) return false;
  return true;
}

bool FiltersOnLines(const TStoreFilter& f) {
  return !f.VareNr.empty() || !f.SalgsOrg.empty() || !f.HovedGruppe.empty() ||
         !f.UnderGruppe.empty();
}

// Whether one of a pallet's lines matches the item and code-table filters.
bool LineMatches(const TStoreFilter& f, TItemCache& Items, const TPalleItemRecord& l) {
  const TVareRecord* v = Items.Get(l.VareFp);
  if (!f.VareNr.empty() && (!v || UpperText(TrimText(v->VareNr.get())) != UpperText(f.VareNr)))
    return false;
  if (!f.SalgsOrg.empty() && (!v || UpperText(TrimText(v->SalgsOrg.get())) != UpperText(f.SalgsOrg)))
    return false;
  if (!f.HovedGruppe.empty() &&
      (!v || UpperText(TrimText(v->HovedGruppe.get())) != UpperText(f.HovedGruppe)))
    return false;
  if (!f.UnderGruppe.empty() && UpperText(TrimText(l.UnderGruppe.get())) != UpperText(f.UnderGruppe) &&
      (!v || UpperText(TrimText(v->UnderGruppe.get())) != UpperText(f.UnderGruppe)))
    return false;
  return true;
}

// The cells of the line's sums: item, packages, kg.
constexpr std::size_t kItemCell = 3, kPackagesCell = 4, kKgCell = 5;

// Waybill numbers read once per request.
class TWaybillNumbers {
 public:
  explicit TWaybillNumbers(TFunctionContext& c) : c_(c) {}
  std::int32_t Get(std::int32_t Fp) {
    auto it = numbers_.find(Fp);
    if (it == numbers_.end()) it = numbers_.emplace(Fp, WaybillNumber(c_, Fp)).first;
    return it->second;
  }

 private:
  TFunctionContext& c_;
  std::map<std::int32_t, std::int32_t> numbers_;
};

std::vector<std::string> StoreCells(TWaybillNumbers& Waybills, const TPalleRecord& p,
                                    const TPalletSums& s) {
  std::string sscc = BuildSscc(p.Gs1Prefix, p.PalleNr);
  if (sscc.empty()) sscc = std::to_string(p.PalleNr);
  return {p.DatoLaget >= 1 ? DateText(true, true, p.DatoLaget) : std::string(),
          sscc,
          std::to_string(p.PalleNr),
          s.ItemText,
          std::to_string(s.Packages),
          FloatText(1, s.Kg),
          p.Spor.get(),
          p.Pos.get(),
          std::fabs(p.TempUt) > 0.0001 ? FloatText(1, p.TempUt) : std::string(),
          p.FraktBrevFp > 0 ? std::to_string(Waybills.Get(p.FraktBrevFp)) : std::string(),
          p.Merknad.get()};
}

// The pallets in store: read through the index of the day sent, then the
// lines of all of them in one walk (the share of the lines the listed
// pallets span decides whether it goes through the pallet index or reads
// the line table from end to end), then each pallet's line completed with
// its sums. No record is kept beyond its visit.
void BuildInStoreList(TFunctionContext& c, const TStoreFilter& f, TBuiltList& List) {
  const std::int32_t table = c.TableNumber(kStorePallets);
  TWaybillNumbers waybills(c);
  struct TPending {
    TBuiltListLine Line;
    TPalletSums Sums;
    bool Match = false;
  };
  std::vector<TPending> pending;
  std::map<std::int32_t, std::size_t> at;  // pallet fp -> its entry
  const TPalletSums none;
  c.ForEachRecordWhere(table, table_index::PalletSent,
                       TIndexRange::Between(-std::numeric_limits<double>::infinity(),
                                            std::nextafter(1.0, 0.0)),
                       [&](std::int32_t fp, std::string_view data) {
                         if (!IsActiveRecord(data)) return true;
                         const auto p = RecordAs<TPalleRecord>(data);
                         // The session's right to the pallet is asked only
                         // of the pallets the filter keeps.
                         if (!PalletPasses(f, p) || !c.MayRead(table, fp, data)) return true;
                         TPending e;
                         e.Line.Fp = fp;
                         e.Line.Cells = StoreCells(waybills, p, none);
                         at.emplace(fp, pending.size());
                         pending.push_back(std::move(e));
                         return true;
                       });
  const std::int32_t lines = c.TableNumber(kStoreLines);
  const bool onLines = FiltersOnLines(f);
  if (!pending.empty() && lines > 0) {
    TItemCache items(c);
    c.ForEachRecordWhere(lines, table_index::PalletLinePallet,
                         TIndexRange::Between(at.begin()->first, at.rbegin()->first),
                         [&](std::int32_t fp, std::string_view data) {
                           if (!IsActiveRecord(data)) return true;
                           const auto l = RecordAs<TPalleItemRecord>(data);
                           // Only the listed pallets' lines are asked for.
                           auto it = at.find(l.PalleFp);
                           if (it == at.end() || !c.MayRead(lines, fp, data)) return true;
                           TPending& e = pending[it->second];
                           e.Sums.Packages += l.Antall;
                           e.Sums.Kg += PalleItemKg(l);
                           if (e.Sums.ItemText.empty()) e.Sums.ItemText = l.VareNavn.get();
                           if (onLines && !e.Match) e.Match = LineMatches(f, items, l);
                           return true;
                         });
  }
  for (TPending& e : pending) {
    if (f.WithContent && e.Sums.Packages <= 0) continue;
    // The item and code-table filters ask one of the pallet's lines to match.
    if (onLines && !e.Match) continue;
    e.Line.Cells[kItemCell] = std::move(e.Sums.ItemText);
    e.Line.Cells[kPackagesCell] = std::to_string(e.Sums.Packages);
    e.Line.Cells[kKgCell] = FloatText(1, e.Sums.Kg);
    List.Add(std::move(e.Line));
  }
}

bool BuildStoreList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const TStoreFilter f = ParseStoreFilter(r);
  const std::int32_t table = c.TableNumber(kStorePallets);
  if (table <= 0) return false;
  List.Columns = StoreColumns();
  if (f.InStore && !f.Sent) {
    BuildInStoreList(c, f, List);
    return true;
  }
  // The other lists read every pallet and every line.
  TItemCache items(c);
  TWaybillNumbers waybills(c);
  const auto allLines = LinesByPallet(c);
  // A deleted pallet is in no store, whatever the record mask asks.
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || !c.MayRead(table, fp, data)) return true;
    const auto p = RecordAs<TPalleRecord>(data);
    if (!PalletPasses(f, p)) return true;
    const std::vector<std::pair<std::int32_t, TPalleItemRecord>>* own = nullptr;
    if (auto it = allLines.find(fp); it != allLines.end()) own = &it->second;
    const TPalletSums s = SumLines(own);
    if (f.WithContent && s.Packages <= 0) return true;
    // The item and code-table filters ask one of the pallet's lines to match.
    if (FiltersOnLines(f) &&
        (!own || std::none_of(own->begin(), own->end(),
                              [&](const auto& x) { return LineMatches(f, items, x.second); })))
      return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = StoreCells(waybills, p, s);
    List.Add(std::move(line));
    return true;
  });
  return true;
}

// ---- the pallet lines of one pallet (list 0 with a format) ----------------------

bool BuildLinesOfPallet(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != kFormatLineList && r.ViewNo != kFormatLineItems) return false;
  if (r.L1 <= 0) return false;
  const bool items = r.ViewNo == kFormatLineItems;
  List.Columns = {StoreColumn('A', 30, "¦Vare¦Item¦Vare¦¦"),
                  StoreColumn('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  items ? StoreColumn('I', 8, "¦Vare fp¦Item fp¦Vare fp¦¦")
                        : StoreColumn('J', 8, "¦Kg pr enhet¦Kg per unit¦Kg per eining¦¦"),
                  StoreColumn('I', 8, "¦Fraktbrevlinje¦Waybill line¦Fraktbrevlinje¦¦"),
                  StoreColumn('A', 10, "¦Enhet¦Unit¦Eining¦¦")};
  const auto lines = LinesByPallet(c);
  auto it = lines.find(r.L1);
  if (it == lines.end()) return true;
  for (const auto& [fp, l] : it->second) {
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {l.VareNavn.get(), std::to_string(l.Antall),
                  items ? std::to_string(l.VareFp) : FloatText(2, l.KgPrEnhet),
                  std::to_string(l.FraktBrevItemFp), l.Enhet.get()};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- the pallets of one waybill line ---------------------------------------------

std::vector<TViewField> WaybillLineColumns() {
  return {StoreColumn('I', 8, "¦Palle nr¦Pallet no¦Palle nr¦¦"),
          StoreColumn('J', 8, "¦Antall¦Count¦Tal¦¦"),
          StoreColumn('A', 12, "¦Levering¦Delivery¦Levering¦¦"),
          StoreColumn('A', 30, "¦Vare¦Item¦Vare¦¦"),
          StoreColumn('J', 10, "Kg"),
          StoreColumn('J', 8, "¦Temp ut¦Temp out¦Temp ut¦¦")};
}

std::vector<std::string> WaybillLineCells(const TPalleRecord& p,
                                          const std::vector<std::pair<std::int32_t, TPalleItemRecord>>* Lines,
                                          std::int32_t WaybillLine) {
  const TPalletSums s = SumLines(Lines, WaybillLine);
  std::int32_t levNr = 0;
  if (Lines)
    for (const auto& [fp, l] : *Lines)
      if (l.FraktBrevItemFp == WaybillLine && l.LevNr > 0) {
        levNr = l.LevNr;
        break;
      }
  std::string delivery;
  if (levNr > 0) delivery = std::to_string(levNr);
  if (levNr > 0 && p.KasseNr > 0) delivery += "-" + std::to_string(p.KasseNr);
  return {std::to_string(p.PalleNr), std::to_string(s.Packages), delivery, s.ItemText,
          FloatText(1, s.Kg),
          std::fabs(p.TempUt) > 0.0001 ? FloatText(1, p.TempUt) : std::string()};
}


}  // namespace palletstore

bool BuildPalletsOfWaybillLine(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  using namespace palletstore;
  if (r.ViewNo != kFormatLineList && r.ViewNo != kFormatStore) return false;
  List.Columns = WaybillLineColumns();
  const std::int32_t waybillLine = r.L1;
  if (waybillLine <= 0) return true;
  const auto lines = LinesByPallet(c);
  for (const auto& [palletFp, own] : lines) {
    if (std::none_of(own.begin(), own.end(),
                     [&](const auto& x) { return x.second.FraktBrevItemFp == waybillLine; }))
      continue;
    std::string data;
    if (!ReadActive(c, kStorePallets, palletFp, data)) continue;
    TBuiltListLine line;
    line.Fp = palletFp;
    line.Cells = WaybillLineCells(RecordAs<TPalleRecord>(data), &own, waybillLine);
    List.Lines.push_back(std::move(line));
  }
  return true;
}

namespace palletstore {

std::string JoinCells(const std::vector<std::string>& Cells) {
  std::string text;
  for (std::size_t i = 0; i < Cells.size(); ++i) {
    if (i > 0) text += '\r';
    text += Cells[i];
  }
  return text;
}

// 2008: I1 list number, I2 waybill line (0: none), I3 pallet -> S1 its line.
std::int32_t PalletLineText(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t waybillLine = q.I2, palletFp = q.I3;
  std::string data;
  if (!ReadActive(c, kStorePallets, palletFp, data))
    return q.Refuse(c.Lan("¦Palle ikke funnet¦Pallet not found¦Palle ikkje funnen¦¦"));
  const auto p = RecordAs<TPalleRecord>(data);
  TWaybillNumbers waybills(c);
  const auto lines = LinesOfOnePallet(c, palletFp);
  const auto* own = lines.empty() ? nullptr : &lines;
  q.S1 = waybillLine > 0 ? JoinCells(WaybillLineCells(p, own, waybillLine))
                         : JoinCells(StoreCells(waybills, p, SumLines(own)));
  q.S2.clear();
  q.S3.clear();
  q.I1 = palletFp;
  return 1;
}

}  // namespace palletstore

void RegisterPalletStoreFunctions() {
  using namespace palletstore;
  RegisterListBuilder(kStorePallets, 1002, BuildStoreList);
  // List 1005 is the sums sent or produced too, which a member's own login
  // lists for its own lines; the store list stays the office's.
  RegisterListBuilder(
      kStorePallets, 1005,
      [](TFunctionContext& c, const TListRequest& r, TBuiltList& l) {
        if (IsPalletSumRequest(r)) return BuildPalletSumsSentOrProduced(c, r, l);
        if (ListOwnMember(c) != 0) return true;
        return BuildStoreList(c, r, l);
      },
      TListReach::OwnRecords);
  RegisterListBuilder(kStoreLines, 0, BuildLinesOfPallet);
  RegisterQueryFunction(kStorePallets, PalleFn::LineText, PalletLineText);
}
