// The stand-in's server functions and list views of the items: lookups by
// number and GTIN, stock change, combine, the main-order list, barcode
// numbers.
//
// What the real server computes for these functions is its own affair; the
// stand-in answers them with simple, consistent rules:
//
// * Item table ("Vare"):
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
//   2007  grams per unit: I1 the item's kg per unit x 1,000, rounded
// * Barcode numbers ("BarCodeNo"), 2001: a scanned code (S1) is looked up
//   first among the barcode records, which the stand-in reads as a code
//   (short string of 40 at 49), the barcode key of the table it belongs to
//   (int32 at 90) and the record number there (int32 at 94); then among the
//   active items' GTINs (the item table's key). I1 the key, I2 the record
//   number; both 0 when the code is unknown.
// * The item lists of view type 1002 (the overview and the search) share
//   one filter text "flags|location|sales org|main group|sub group|main
//   order" (a blank part does not restrict), the record mask's item bits
//   (65536 internal items only, 131072 no internal items, 262144
//   deactivated items too, 524288 no deactivated items; without either of
//   the last two both are listed) and L3 a supplier's record number (0:
//   any).

#include <climits>
#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codes/records/FKRecord.h"
#include "foundation/lib/MyString.h"
#include "products/records/VareRecord.h"
#include "shell/records/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kItemTable = "Vare";
constexpr const char* kBarCodeTable = "BarCodeNo";
constexpr const char* kCodeTable = "FK";

// The item bits of a list's record mask.
constexpr std::int32_t kMaskInternalOnly = 0x10000;
constexpr std::int32_t kMaskNoInternal = 0x20000;
constexpr std::int32_t kMaskDeactivatedToo = 0x40000;
constexpr std::int32_t kMaskNoDeactivated = 0x80000;

// Where the stand-in reads a barcode record.
constexpr std::size_t kBarCodeCodeAt = 49;
constexpr std::size_t kBarCodeKeyAt = 90;
constexpr std::size_t kBarCodeFpAt = 94;

bool IsActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & 1) != 0;
}

template <typename T>
bool RecordOf(std::string_view Data, T& Out) {
  if (Data.size() < sizeof(T)) return false;
  std::memcpy(&Out, Data.data(), sizeof(T));
  return true;
}

template <typename T>
T IntAt(std::string_view Data, std::size_t At) {
  T v{};
  if (Data.size() >= At + sizeof v) std::memcpy(&v, Data.data() + At, sizeof v);
  return v;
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
        if (!IsActive(data) || data.size() < kBarCodeFpAt + 4) return true;
        ShortStr<40> stored;
        std::memcpy(&stored, data.data() + kBarCodeCodeAt, sizeof stored);
        if (TrimText(stored.get()) != code) return true;
        key = IntAt<std::int32_t>(data, kBarCodeKeyAt);
        fp = IntAt<std::int32_t>(data, kBarCodeFpAt);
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
// The item lists of view type 1002

std::vector<std::string> Parts(const std::string& Text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = Text.find('|', start);
    out.push_back(TrimText(Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  out.resize(6);
  return out;
}

TListPredicate ItemListFilter(TFunctionContext&, const TListRequest& r) {
  const std::vector<std::string> p = Parts(r.Filter);
  const std::int32_t mask = r.RecMask;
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
    if ((mask & kMaskInternalOnly) && !v.Intern) return false;
    if ((mask & kMaskNoInternal) && v.Intern) return false;
    if ((mask & kMaskNoDeactivated) && !(mask & kMaskDeactivatedToo) && v.Deaktivert) return false;
    if (supplier > 0 && v.Lev1Fp != supplier && v.Lev2Fp != supplier) return false;
    return true;
  };
}

}  // namespace

void RegisterItemFunctions() {
  RegisterQueryFunction(kItemTable, 2001, MainOrderList);
  RegisterQueryFunction(kItemTable, 2002, FindByNr);
  RegisterQueryFunction(kItemTable, 2004, Combine);
  RegisterBufferFunction(kItemTable, 2005, GetByGtin);
  RegisterQueryFunction(kItemTable, 2006, ChangeStock);
  RegisterQueryFunction(kItemTable, 2007, GramsPerUnit);
  RegisterQueryFunction(kBarCodeTable, 2001, FindBarcode);
  RegisterListFilter(kItemTable, 1002, ItemListFilter);
}

namespace {

// The columns of the item lists: the attached-text mark, then item number,
// supplier's item number and name (column 3, by which the overview and the
// search sort), then what each list adds.
std::vector<TViewField> ItemColumns(bool Prices, bool Stock, bool Groups) {
  std::vector<TViewField> f = {
      ViewColumn('S', 110, 40, 'A', 'S', 6, 12, "¦VareNr¦Item No¦¦"),
      ViewColumn('S', 713, 40, 'A', 'S', 6, 12, "¦Lev.VareNr¦Suppl.ItemNo¦¦"),
      ViewColumn('S', 49, 60, 'A', 'S', 10, 30, "¦Navn¦Name¦¦"),
      ViewColumn('S', 151, 12, 'A', 'S', 4, 8, "¦Enhet¦Unit¦¦"),
  };
  if (Stock) {
    f.push_back(ViewColumn('L', 188, 4, 'I', 'S', 4, 8, "¦På lager¦In store¦¦"));
    f.push_back(ViewColumn('L', 204, 4, 'I', 'S', 4, 8, "¦Tilgjengelig¦Available¦¦"));
  }
  if (Prices) {
    f.push_back(ViewColumn('F', 164, 8, 'J', 'S', 4, 10, "¦Pris inn¦Price in¦¦"));
    f.push_back(ViewColumn('F', 172, 8, 'J', 'S', 4, 10, "¦Pris ut¦Price out¦¦"));
  }
  f.push_back(ViewColumn('S', 464, 30, 'A', 'S', 4, 8, "¦Lokasjon¦Location¦¦"));
  if (Groups) {
    f.push_back(ViewColumn('S', 495, 30, 'A', 'S', 4, 8, "¦Hovedgruppe¦Main Group¦¦"));
    f.push_back(ViewColumn('S', 526, 30, 'A', 'S', 4, 8, "¦Undergruppe¦Sub Group¦¦"));
    f.push_back(ViewColumn('S', 588, 30, 'A', 'S', 4, 8, "¦Salgsorg¦Sales org¦¦"));
    f.push_back(ViewColumn('S', 619, 40, 'A', 'S', 6, 15, "¦Leverandør¦Supplier¦¦"));
  }
  f.push_back(ViewColumn('S', 1387, 30, 'A', 'S', 6, 14, "GTIN"));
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
      std::vector<TViewField> f = ItemColumns(false, true, false);
      f.push_back(ViewColumn('L', 192, 4, 'I', 'S', 4, 8, "¦Normal¦Normal¦¦"));
      f.push_back(ViewColumn('L', 196, 4, 'I', 'S', 4, 8, "¦Minimum¦Minimum¦¦"));
      f.push_back(ViewColumn('L', 200, 4, 'I', 'S', 4, 8, "¦Reservert¦Reserved¦¦"));
      f.push_back(ViewColumn('L', 709, 4, 'I', 'S', 4, 8, "¦Bestilt¦On order¦¦"));
      t->Views.push_back(Named(StandardView(f), "¦Lager¦Stock¦¦", 2));
      // Items low in stock: the same columns.
      t->Views.push_back(Named(StandardView(f), "¦For lite på lager¦Too low in stock¦¦", 13));
    }
    // The item search: with prices (staff 1007, producers 1004, and the
    // search of the system settings, view 12) and without (1005).
    t->Views.push_back(Named(StandardView(ItemColumns(true, true, true)), "search", 12));
    t->Views.push_back(Named(StandardView(ItemColumns(true, true, false)), "search", 1004));
    t->Views.push_back(Named(StandardView(ItemColumns(false, true, false)), "search", 1005));
    t->Views.push_back(Named(StandardView(ItemColumns(true, true, true)), "search", 1007));
  }
  if (TTableDef* t = CatalogTable(Catalog, kBarCodeTable)) {
    t->Views.clear();
    t->Views.push_back(Named(StandardView({ViewColumn('S', 49, 40, 'A', 'S', 6, 20, "¦Strekkode¦BarCode¦¦"),
                                           ViewColumn('L', 90, 4, 'I', 'S', 4, 6, "¦Tabell¦Table¦¦"),
                                           ViewColumn('L', 94, 4, 'I', 'S', 4, 8, "¦Post¦Record¦¦"),
                                           ViewColumn('N', 129, 4, 'D', 'S', 8, 10, "¦Dato¦Date¦¦")},
                                          false),
                             "¦Standard¦Standard¦¦"));
  }
}
