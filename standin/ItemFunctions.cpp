// The stand-in's server functions and list views of the items: lookups by
// number and GTIN, stock change, combine, the main-order list, barcode
// numbers.
//
// What the real server computes for these functions is its own affair; the
// stand-in answers them with simple, consistent rules:
//
// * Item table ("Vare"), functions VareFn:
//   2001  the main-order list: for every active code of category "HO" three
//         lines, its code, its caption and the number of active items of
//         that main order (S1, CR LF between the lines)
//   2002  the active items whose item number is the text (both trimmed,
//         exact): I1 the first one's record number, I2 how many there are
//   2004  combine: the item I2 is merged into the item I1, which stays; the
//         merged item is deleted (user level 5) and I3 is 1
//   2005  (buffer) the first active item whose GTIN is the text (trimmed,
//         exact) into the buffer, I2 its record number; 0 when none
//   2006  stock change: I2 whole units are added to the item I1's count in
//         store (user level 3); I2 comes back as the new count
// * Every write of an item record settles the counts the server keeps
//   (ItemCounts.h): the reserved count and the count on order stay the
//   server's, and the available count is the count in store less the
//   reserved count.
//   2007  grams per unit: I1 the item's kg per unit x 1,000, rounded
// * Barcode numbers ("BarCodeNo"), BarCodeNoFn::FindBarcode: a scanned
//   code (S1) is looked up first among the barcode records (their code, the
//   barcode key of the table it belongs to and the record number there,
//   TBarCodeNoRecord); then among the active items' GTINs (the item table's
//   key). I1 the key, I2 the record number; both 0 when the code is
//   unknown.
// * The item lists of view type VareView::ListType (the overview, the
//   search and the touch booking) share one filter text "flags|location|
//   sales org|main group|sub group|main order" (a blank part does not
//   restrict), the record mask's item bits (VareListMask: internal items
//   only, no internal items, deactivated items too, no deactivated items;
//   without either of the last two both are listed) and L3 a supplier's
//   record number (0: any). The suggestions for ordering from a supplier
//   (VareView::SupplierSuggestionType) are that supplier's items.

#include <climits>
#include <cstddef>
#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/codes/FKRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"
#include "records/products/BarCodeNoRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/ItemCounts.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kItemTable = "Vare";
constexpr const char* kBarCodeTable = "BarCodeNo";
constexpr const char* kCodeTable = "FK";

bool IsActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & RecFlagActive) != 0;
}

template <typename T>
bool RecordOf(std::string_view Data, T& Out) {
  if (Data.size() < sizeof(T)) return false;
  std::memcpy(&Out, Data.data(), sizeof(T));
  return true;
}

// Text fields compared as the server compares codes: trimmed, upper case.
bool SameCode(const std::string& A, const std::string& B) {
  return UpperText(TrimText(A)) == UpperText(TrimText(B));
}

// The active items, each with its record number.
void ForEachItem(TFunctionContext& c, const std::function<bool(std::int32_t, const TVareRecord&)>& Visit) {
  const std::int32_t table = c.TableNumber(kItemTable);
  if (table <= 0) return;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    TVareRecord v;
    if (!IsActive(data) || !RecordOf(data, v)) return true;
    return Visit(fp, v);
  });
}

bool ReadItem(TFunctionContext& c, std::int32_t Fp, std::string& Data, TVareRecord& Vare) {
  const std::int32_t table = c.TableNumber(kItemTable);
  return table > 0 && Fp > 0 && c.ReadRecord(table, Fp, Data) && IsActive(Data) &&
         RecordOf(Data, Vare);
}

// ---------------------------------------------------------------------------
// Item functions

std::int32_t MainOrderList(TFunctionContext& c, TQueryCall& call) {
  // The main orders first, then one pass over the items to count them.
  struct TMainOrder {
    std::string Code, Name;
    std::int32_t Items = 0;
  };
  std::vector<TMainOrder> orders;
  const std::int32_t codes = c.TableNumber(kCodeTable);
  if (codes > 0) {
    c.ForEachRecord(codes, [&](std::int32_t, std::string_view data) {
      TFKRecord fk;
      if (IsActive(data) && RecordOf(data, fk) && SameCode(fk.Category.get(), "HO"))
        orders.push_back({fk.Code.get(), fk.Name.get(), 0});
      return true;
    });
  }
  if (!orders.empty()) {
    ForEachItem(c, [&](std::int32_t, const TVareRecord& v) {
      for (auto& o : orders)
        if (SameCode(v.HovedOrdre.get(), o.Code)) ++o.Items;
      return true;
    });
  }
  std::string out;
  for (const auto& o : orders) {
    if (!out.empty()) out += "\r\n";
    out += o.Code + "\r\n" + o.Name + "\r\n" + std::to_string(o.Items);
  }
  call.I1 = call.I2 = call.I3 = 0;
  call.S1 = out;
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t FindByNr(TFunctionContext& c, TQueryCall& call) {
  const std::string wanted = TrimText(call.S1);
  std::int32_t first = 0, count = 0;
  if (!wanted.empty()) {
    ForEachItem(c, [&](std::int32_t fp, const TVareRecord& v) {
      if (TrimText(v.VareNr.get()) != wanted) return true;
      if (count++ == 0) first = fp;
      return true;
    });
  }
  call.I1 = first;
  call.I2 = count;
  call.I3 = 0;
  return 1;
}

std::int32_t Combine(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelDelete) return call.Refuse(c.Denied(UserLevelDelete));
  const std::int32_t kept = call.I1, merged = call.I2;
  std::string data;
  TVareRecord v;
  if (kept <= 0 || merged <= 0 || kept == merged || !ReadItem(c, kept, data, v) ||
      !ReadItem(c, merged, data, v))
    return call.Refuse(c.Lan("¦Varene kan ikke slås sammen¦The items cannot be combined¦¦"));
  if (!c.DeleteRecord(c.TableNumber(kItemTable), merged))
    return call.Refuse(c.Lan("¦Varen er låst¦The item is locked¦¦"));
  c.Log("items: item " + std::to_string(merged) + " combined into " + std::to_string(kept));
  call.I3 = 1;
  return 1;
}

std::int32_t GetByGtin(TFunctionContext& c, TBufferCall& call) {
  const std::string wanted = TrimText(call.Text);
  std::int32_t found = 0;
  std::string record;
  if (!wanted.empty()) {
    const std::int32_t table = c.TableNumber(kItemTable);
    ForEachItem(c, [&](std::int32_t fp, const TVareRecord& v) {
      if (TrimText(v.Gtin.get()) != wanted) return true;
      found = fp;
      return false;
    });
    if (found > 0 && c.ReadRecord(table, found, record))
      record = c.ForReader(table, found, record);
  }
  if (found > 0 && record.size() == call.Buffer.size())
    call.Buffer = record;
  else
    found = 0;
  call.I2 = found;
  return 1;
}

std::int32_t ChangeStock(TFunctionContext& c, TQueryCall& call) {
  if (c.UserLevel() < UserLevelSave) return call.Refuse(c.Denied(UserLevelSave));
  std::string data;
  TVareRecord v;
  if (!ReadItem(c, call.I1, data, v))
    return call.Refuse(c.Lan("¦Varen finnes ikke¦The item does not exist¦¦"));
  const std::int64_t count = static_cast<std::int64_t>(v.PaaLager) + call.I2;
  if (count > INT32_MAX || count < INT32_MIN)
    return call.Refuse(c.Lan("¦Ugyldig antall¦Invalid count¦¦"));
  v.PaaLager = static_cast<std::int32_t>(count);
  SettleItemCounts(v);
  std::memcpy(data.data(), &v, sizeof v);
  if (c.StoreRecord(c.TableNumber(kItemTable), call.I1, data) <= 0)
    return call.Refuse(c.Lan("¦Varen er låst¦The item is locked¦¦"));
  call.I2 = v.PaaLager;
  return 1;
}

std::int32_t GramsPerUnit(TFunctionContext& c, TQueryCall& call) {
  std::string data;
  TVareRecord v;
  if (!ReadItem(c, call.I1, data, v))
    return call.Refuse(c.Lan("¦Varen finnes ikke¦The item does not exist¦¦"));
  const double grams = std::round(v.KgPrEnhet * 1000.0);
  call.I1 = std::isfinite(grams) && std::fabs(grams) < 2e9 ? static_cast<std::int32_t>(grams) : 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Barcode numbers

std::int32_t FindBarcode(TFunctionContext& c, TQueryCall& call) {
  const std::string code = TrimText(call.S1);
  std::int32_t key = 0, fp = 0;
  if (!code.empty()) {
    const std::int32_t table = c.TableNumber(kBarCodeTable);
    if (table > 0) {
      c.ForEachRecord(table, [&](std::int32_t, std::string_view data) {
        TBarCodeNoRecord r;
        if (!IsActive(data) || !RecordOf(data, r)) return true;
        if (TrimText(r.Code.get()) != code) return true;
        key = r.BarcodeKey;
        fp = r.Fp;
        return false;
      });
    }
    if (fp <= 0) {
      key = 0;
      ForEachItem(c, [&](std::int32_t itemFp, const TVareRecord& v) {
        if (TrimText(v.Gtin.get()) != code) return true;
        fp = itemFp;
        key = c.TableNumber(kItemTable);
        return false;
      });
    }
  }
  call.I1 = fp > 0 ? key : 0;
  call.I2 = fp > 0 ? fp : 0;
  call.I3 = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// The item lists of view type VareView::ListType

std::vector<std::string> Parts(const std::string& Text) {
  std::vector<std::string> out = TrimmedFields(Text);
  out.resize(6);
  return out;
}

TListPredicate ItemListFilter(TFunctionContext&, const TListRequest& r) {
  const std::vector<std::string> p = Parts(r.Filter);
  const std::uint32_t mask = static_cast<std::uint32_t>(r.RecMask);
  const std::int32_t supplier = r.L3;
  return [p, mask, supplier](std::int32_t, std::string_view data) {
    TVareRecord v;
    if (!RecordOf(data, v)) return false;
    auto matches = [](const std::string& Wanted, const std::string& Have) {
      return Wanted.empty() || SameCode(Wanted, Have);
    };
    if (!matches(p[1], v.Lokasjon.get()) || !matches(p[2], v.SalgsOrg.get()) ||
        !matches(p[3], v.HovedGruppe.get()) || !matches(p[4], v.UnderGruppe.get()) ||
        !matches(p[5], v.HovedOrdre.get()))
      return false;
    if ((mask & VareListMask::InternalOnly) && !v.Intern) return false;
    if ((mask & VareListMask::NoInternal) && v.Intern) return false;
    if ((mask & VareListMask::NoDeactivated) && !(mask & VareListMask::DeactivatedToo) &&
        v.Deaktivert)
      return false;
    if (supplier > 0 && v.Lev1Fp != supplier && v.Lev2Fp != supplier) return false;
    return true;
  };
}

// An item record on its way in from the client: the server's counts as
// stored, the available count settled.
std::string SettleSentItem(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  TVareRecord sent;
  if (!RecordOf(Record, sent)) return {};
  std::string stored;
  TVareRecord old;
  const bool exists = Fp > 0 && c.ReadRecord(c.TableNo(), Fp, stored) && RecordOf(stored, old);
  SettleSentItemCounts(sent, exists ? &old : nullptr);
  std::memcpy(Record.data(), &sent, sizeof sent);
  return {};
}

}  // namespace

void RegisterItemFunctions() {
  RegisterQueryFunction(kItemTable, VareFn::MainOrderList, MainOrderList);
  RegisterQueryFunction(kItemTable, VareFn::FindByNr, FindByNr);
  RegisterQueryFunction(kItemTable, VareFn::Combine, Combine);
  RegisterBufferFunction(kItemTable, VareFn::GetByGtin, GetByGtin);
  RegisterQueryFunction(kItemTable, VareFn::ChangeStock, ChangeStock);
  RegisterQueryFunction(kItemTable, VareFn::GramsPerUnit, GramsPerUnit);
  RegisterQueryFunction(kBarCodeTable, BarCodeNoFn::FindBarcode, FindBarcode);
  RegisterListFilter(kItemTable, VareView::ListType, ItemListFilter);
  RegisterListFilter(kItemTable, VareView::SupplierSuggestionType, ItemListFilter);
  TRecordHooks counts;
  counts.BeforeStore = SettleSentItem;
  AddRecordHooks(kItemTable, std::move(counts));
}

namespace {

// The columns of the item lists: the attached-text mark, then item number,
// supplier's item number and name (column 3, by which the overview and the
// search sort), then what each list adds.
std::vector<TViewField> ItemColumns(bool Prices, bool Stock, bool Groups) {
  using R = TVareRecord;
  std::vector<TViewField> f = {
      ViewColumn('S', offsetof(R, VareNr), 40, 'A', 'S', 6, 12, "¦VareNr¦Item No¦¦"),
      ViewColumn('S', offsetof(R, LevVareNr), 40, 'A', 'S', 6, 12, "¦Lev.VareNr¦Suppl.ItemNo¦¦"),
      ViewColumn('S', offsetof(R, Navn), 60, 'A', 'S', 10, 30, "¦Navn¦Name¦¦"),
      ViewColumn('S', offsetof(R, Enhet), 12, 'A', 'S', 4, 8, "¦Enhet¦Unit¦¦"),
  };
  if (Stock) {
    f.push_back(ViewColumn('L', offsetof(R, PaaLager), 4, 'I', 'S', 4, 8, "¦På lager¦In store¦¦"));
    f.push_back(
        ViewColumn('L', offsetof(R, Tilgjengelig), 4, 'I', 'S', 4, 8, "¦Tilgjengelig¦Available¦¦"));
  }
  if (Prices) {
    f.push_back(ViewColumn('F', offsetof(R, PrisInn), 8, 'J', 'S', 4, 10, "¦Pris inn¦Price in¦¦"));
    f.push_back(ViewColumn('F', offsetof(R, PrisUt), 8, 'J', 'S', 4, 10, "¦Pris ut¦Price out¦¦"));
  }
  f.push_back(ViewColumn('S', offsetof(R, Lokasjon), 30, 'A', 'S', 4, 8, "¦Lokasjon¦Location¦¦"));
  if (Groups) {
    f.push_back(
        ViewColumn('S', offsetof(R, HovedGruppe), 30, 'A', 'S', 4, 8, "¦Hovedgruppe¦Main Group¦¦"));
    f.push_back(
        ViewColumn('S', offsetof(R, UnderGruppe), 30, 'A', 'S', 4, 8, "¦Undergruppe¦Sub Group¦¦"));
    f.push_back(
        ViewColumn('S', offsetof(R, SalgsOrg), 30, 'A', 'S', 4, 8, "¦Salgsorg¦Sales org¦¦"));
    f.push_back(
        ViewColumn('S', offsetof(R, Lev1Navn), 40, 'A', 'S', 6, 15, "¦Leverandør¦Supplier¦¦"));
  }
  f.push_back(ViewColumn('S', offsetof(R, Gtin), 30, 'A', 'S', 6, 14, "GTIN"));
  return f;
}

TViewDef Named(TViewDef View, std::string Name, std::int32_t Number = 0) {
  View.Name = std::move(Name);
  View.Number = Number;
  return View;
}

}  // namespace

void AddItemViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* t = CatalogTable(Catalog, kItemTable)) {
    t->Views.clear();
    // The overview's view (the one offered by place; the stock view is
    // asked for by its number).
    t->Views.push_back(Named(StandardView(ItemColumns(true, true, true)), "¦Standard¦Standard¦¦"));
    {
      using R = TVareRecord;
      std::vector<TViewField> f = ItemColumns(false, true, false);
      f.push_back(ViewColumn('L', offsetof(R, NormalLager), 4, 'I', 'S', 4, 8, "¦Normal¦Normal¦¦"));
      f.push_back(ViewColumn('L', offsetof(R, MinLager), 4, 'I', 'S', 4, 8, "¦Minimum¦Minimum¦¦"));
      f.push_back(
          ViewColumn('L', offsetof(R, Reservert), 4, 'I', 'S', 4, 8, "¦Reservert¦Reserved¦¦"));
      f.push_back(
          ViewColumn('L', offsetof(R, PaaBestilling), 4, 'I', 'S', 4, 8, "¦Bestilt¦On order¦¦"));
      t->Views.push_back(Named(StandardView(f), "¦Lager¦Stock¦¦", VareView::Stock));
      // Items low in stock: the same columns.
      t->Views.push_back(
          Named(StandardView(f), "¦For lite på lager¦Too low in stock¦¦", VareView::LowStock));
    }
    // The item search: with prices (staff, producers, and the search of the
    // system settings) and without.
    t->Views.push_back(
        Named(StandardView(ItemColumns(true, true, true)), "search", VareView::SettingsSearch));
    t->Views.push_back(
        Named(StandardView(ItemColumns(true, true, false)), "search", VareView::ProducerSearch));
    t->Views.push_back(Named(StandardView(ItemColumns(false, true, false)), "search",
                             VareView::ProducerSearchNoPrices));
    t->Views.push_back(
        Named(StandardView(ItemColumns(true, true, true)), "search", VareView::StaffSearch));
  }
  if (TTableDef* t = CatalogTable(Catalog, kBarCodeTable)) {
    t->Views.clear();
    using R = TBarCodeNoRecord;
    t->Views.push_back(
        Named(StandardView(
                  {ViewColumn('S', offsetof(R, Code), 40, 'A', 'S', 6, 20, "¦Strekkode¦BarCode¦¦"),
                   ViewColumn('L', offsetof(R, BarcodeKey), 4, 'I', 'S', 4, 6, "¦Tabell¦Table¦¦"),
                   ViewColumn('L', offsetof(R, Fp), 4, 'I', 'S', 4, 8, "¦Post¦Record¦¦"),
                   ViewColumn('N', offsetof(R, InitDay), 4, 'D', 'S', 8, 10, "¦Dato¦Date¦¦")},
                  false),
              "¦Standard¦Standard¦¦"));
  }
}
