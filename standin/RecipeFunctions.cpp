// The stand-in's server functions and list views of the recipes and of the
// production from recipes.
//
// Rules of the stand-in:
//  - the recipe list (view 101 and the table's first view) shows name, item
//    number, weight, bags per box and machine;
//  - orders of items made from recipes (order table, view type 1013): the
//    active orders with a quantity above 0 whose item is linked to a recipe
//    that can be read, planned for delivery from the first day (L2) to the
//    last (L1) (either 0: open); the filter "sales organisation|machine"
//    keeps, when given, the items of that sales organisation and the
//    recipes of that machine;
//  - recipes and units (view type 1014): for the listed orders, one line
//    per recipe in the order first met, units = the sum of the orders'
//    quantities, rounded up to whole units;
//  - raw items (view type 1015): for each pair of recipe and units, each
//    recipe line with a variety adds net kg = weight / 1000 x units x mix /
//    100 and gross kg = (waste + 100) x net / 100 to the line of its main
//    group and variety; the line's record number is the variety's code
//    record (category F2 under the main group; 0 when there is none);
//    columns 3 and 4 (kg weighed and delivery number) start at 0;
//  - the batches a raw item can be taken from (delivery table, view type
//    1002 with view 1009): the active deliveries not rejected of the sales
//    organisation (blank: any), main group and variety of the filter (six
//    flag characters, "|", sales organisation, "|", main group, "|",
//    variety); the delivery overview's view numbers go to its own filter
//    (DeliveryOverviewFunctions.cpp); other view numbers of view type 1002
//    keep the ordinary word search of the list;
//  - the kg sorted from a delivery (sorting table, function 2005): over the
//    active sortings holding the delivery, the kg weighed in of a sorting
//    of that delivery alone, else the delivery's own entry kg; sent in
//    hundredths.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/ReseptRecord.h"
#include "records/products/VareRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/DeliveryOverviewFunctions.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kReseptTable = "Resept";
constexpr const char* kBestillingTable = "Bestilling";
constexpr const char* kVareTable = "Vare";
constexpr const char* kFKTable = "FK";
constexpr const char* kSorteringTable = "Sortering";

constexpr const char* kLeveringTable = "Levering";

template <class TRec>
bool ReadActive(TFunctionContext& c, const char* Table, std::int32_t Fp, TRec& Rec) {
  const std::int32_t table = c.TableNumber(Table);
  std::string data;
  if (Fp <= 0 || table <= 0 || !c.ReadRecord(table, Fp, data) || !IsActiveRecord(data)) return false;
  Rec = RecordAs<TRec>(data);
  return true;
}

std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

std::string Fixed(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

// The whole numbers of a comma-separated text (what is no number is skipped).
std::vector<std::int32_t> Numbers(const std::string& Text) {
  std::vector<std::int32_t> out;
  std::string rest = Text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string part = TrimText(rest.substr(0, comma));
    char* end = nullptr;
    const long v = std::strtol(part.c_str(), &end, 10);
    if (!part.empty() && end && *end == '\0') out.push_back(static_cast<std::int32_t>(v));
    if (comma == std::string::npos) break;
    rest = rest.substr(comma + 1);
  }
  return out;
}

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// The recipe of an order's item, when the order is active with a quantity
// and its item is linked to a recipe that can be read.
bool OrderRecipe(TFunctionContext& c, std::int32_t OrderFp, TBestillingRecord& Order,
                 TVareRecord& Item, TReseptRecord& Recipe, std::int32_t& RecipeFp) {
  if (!ReadActive(c, kBestillingTable, OrderFp, Order) || !(Order.Antall > 0)) return false;
  if (!ReadActive(c, kVareTable, Order.VareFp, Item)) return false;
  RecipeFp = Item.ReseptFp;
  return ReadActive(c, kReseptTable, RecipeFp, Recipe);
}

bool OrdersWithRecipes(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  std::string rest = q.Filter;
  const std::size_t bar = rest.find('|');
  const std::string org = Key(rest.substr(0, bar));
  const std::string machine = bar == std::string::npos ? std::string() : Key(rest.substr(bar + 1));
  const std::int32_t last = q.L1, first = q.L2;
  list.Columns = {Column('A', 20, "¦Kunde¦Customer¦Kunde¦¦"), Column('A', 20, "¦Vare¦Item¦Vare¦¦"),
                  Column('J', 8, "¦Antall¦Count¦Tal¦¦"), Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('A', 20, "¦Resept¦Recipe¦Resept¦¦"), Column('A', 12, "¦Ordre¦Order¦Ordre¦¦")};
  std::vector<std::int32_t> fps;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (IsActiveRecord(data)) fps.push_back(fp);
    return true;
  });
  for (const std::int32_t fp : fps) {
    TBestillingRecord order;
    TVareRecord item;
    TReseptRecord recipe;
    std::int32_t recipeFp = 0;
    if (!OrderRecipe(c, fp, order, item, recipe, recipeFp)) continue;
    const auto day = static_cast<std::int32_t>(std::floor(order.LeveringsDato));
    if ((first > 0 && day < first) || (last > 0 && day > last)) continue;
    if (!org.empty() && Key(item.SalgsOrg.get()) != org) continue;
    if (!machine.empty() && Key(recipe.Maskin.get()) != machine) continue;
    TBuiltListLine line;
    line.Fp = fp;
    char date[16] = "";
    if (day > 0) {
      // Day numbers count from 30 December 1899.
      const std::time_t t = static_cast<std::time_t>(day - 25569) * 86400;
      std::tm tm{};
      gmtime_r(&t, &tm);
      std::strftime(date, sizeof date, "%d.%m.%Y", &tm);
    }
    line.Cells = {order.KundeNavn.get(), item.Navn.get(), Fixed(order.Antall, 2), date,
                  recipe.Navn.get(), order.OrdreNr.get()};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

bool RecipeUnits(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {Column('A', 24, "¦Resept¦Recipe¦Resept¦¦"), Column('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  Column('J', 8, "¦Vekt¦Weight¦Vekt¦¦")};
  std::vector<std::int32_t> order;
  std::map<std::int32_t, double> units;
  std::map<std::int32_t, TReseptRecord> recipes;
  for (const std::int32_t fp : Numbers(q.Filter)) {
    TBestillingRecord o;
    TVareRecord item;
    TReseptRecord recipe;
    std::int32_t recipeFp = 0;
    if (!OrderRecipe(c, fp, o, item, recipe, recipeFp)) continue;
    if (!units.count(recipeFp)) {
      order.push_back(recipeFp);
      recipes[recipeFp] = recipe;
    }
    units[recipeFp] += o.Antall;
  }
  for (const std::int32_t fp : order) {
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {recipes[fp].Navn.get(),
                  std::to_string(static_cast<std::int64_t>(std::ceil(units[fp] - 1e-9))),
                  std::to_string(recipes[fp].Vekt)};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

// The code record of a variety (category F2 under the main group); 0 when
// there is none.
std::int32_t VarietyFp(TFunctionContext& c, const std::string& Main, const std::string& Variety) {
  const std::int32_t table = c.TableNumber(kFKTable);
  std::int32_t found = 0;
  if (table <= 0) return 0;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto r = RecordAs<TFKRecord>(data);
    if (Key(r.Category.get()) == "F2" && Key(r.Code.get()) == Key(Variety) &&
        (Key(r.MasterCode.get()) == Key(Main) || StrIsBlank(r.MasterCode.get()))) {
      found = fp;
      if (Key(r.MasterCode.get()) == Key(Main)) return false;
    }
    return true;
  });
  return found;
}

bool RawItems(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = {Column('A', 20, "¦Råvare¦Item¦Råvare¦¦"), Column('J', 9, "¦Netto¦Net¦Netto¦¦"),
                  Column('J', 9, "¦Brutto¦Gross¦Brutto¦¦"), Column('J', 9, "¦Veid¦Weighed¦Vege¦¦"),
                  Column('I', 8, "¦Levering¦Delivery¦Levering¦¦")};
  struct TNeed {
    std::string Main, Variety;
    double Net = 0, Gross = 0;
  };
  std::vector<TNeed> needs;
  const std::vector<std::int32_t> numbers = Numbers(q.Filter);
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
    TReseptRecord recipe;
    if (!ReadActive(c, kReseptTable, numbers[i], recipe)) continue;
    const double units = numbers[i + 1];
    for (int n = 0; n < ReseptLinjer; ++n) {
      const TReseptLinje& l = recipe.Linje[n];
      if (StrIsBlank(l.Sort.get())) continue;
      const double net = recipe.Vekt / 1000.0 * units * l.Mix / 100.0;
      const double gross = (recipe.Svinn[n] + 100.0) * net / 100.0;
      auto it = std::find_if(needs.begin(), needs.end(), [&](const TNeed& x) {
        return Key(x.Main) == Key(l.HovedGruppe.get()) && Key(x.Variety) == Key(l.Sort.get());
      });
      if (it == needs.end()) {
        needs.push_back({l.HovedGruppe.get(), l.Sort.get()});
        it = needs.end() - 1;
      }
      it->Net += net;
      it->Gross += gross;
    }
  }
  for (const TNeed& n : needs) {
    TBuiltListLine line;
    line.Fp = VarietyFp(c, n.Main, n.Variety);
    line.Cells = {n.Variety, Fixed(n.Net, 3), Fixed(n.Gross, 3), "0.0", "0"};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

// The parts of a filter text between bars.
std::vector<std::string> Parts(const std::string& Text) { return SeparatedFields(Text); }

TListPredicate DeliveryList(TFunctionContext& c, const TListRequest& q) {
  // The delivery overview's views read their filter as data.
  if (LeveringDeskView::IsOverviewView(q.ViewNo)) return DeliveryOverviewList(c, q);
  const std::vector<std::string> parts = Parts(q.Filter);
  if (q.ViewNo != LeveringView::Batches) {
    // Every part of the filter must occur in the record's line.
    std::vector<std::string> words;
    for (const auto& p : parts)
      if (!Key(p).empty()) words.push_back(Key(p));
    const std::int32_t table = c.TableNo();
    const std::int32_t view = q.ViewNo;
    return [&c, words, table, view](std::int32_t fp, std::string_view) {
      if (words.empty()) return true;
      const std::string line = UpperText(c.ViewLineText(table, view, fp));
      for (const auto& w : words)
        if (line.find(w) == std::string::npos) return false;
      return true;
    };
  }
  const std::string org = parts.size() > 1 ? Key(parts[1]) : std::string();
  const std::string main = parts.size() > 2 ? Key(parts[2]) : std::string();
  const std::string variety = parts.size() > 3 ? Key(parts[3]) : std::string();
  return [org, main, variety](std::int32_t, std::string_view data) {
    const auto l = RecordAs<TLeveringRecord>(data);
    if (l.Vraket) return false;
    if (!org.empty() && Key(l.SalgsOrg.get()) != org) return false;
    if (Key(l.Hovedgruppe.get()) != main) return false;
    return Key(l.Undergruppe.get()) == variety;
  };
}

// 2005: I1 a delivery's record number -> I1 the kg sorted from it x 100.
std::int32_t SortedKg(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t delivery = q.I1;
  if (delivery <= 0) return q.Refuse("Levering mangler");
  double kg = 0;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto s = RecordAs<TSorteringRecord>(data);
    int used = 0;
    double own = 0;
    bool holds = false;
    for (int i = 0; i < SorteringLevRader; ++i) {
      if (s.Levering[i].LeveringFp <= 0) continue;
      ++used;
      if (s.Levering[i].LeveringFp == delivery) {
        holds = true;
        own += s.Levering[i].Kg;
      }
    }
    if (holds) kg += used == 1 ? s.KgInnveid : own;
    return true;
  });
  q.I1 = static_cast<std::int32_t>(std::lround(kg * 100));
  q.I2 = q.I3 = 0;
  return 1;
}

}  // namespace

void RegisterRecipeFunctions() {
  RegisterListBuilder(kBestillingTable, BestillingView::OrdersWithRecipesType, OrdersWithRecipes);
  RegisterListBuilder(kBestillingTable, BestillingView::RecipeUnitsType, RecipeUnits);
  RegisterListBuilder(kBestillingTable, BestillingView::RawItemsType, RawItems);
  RegisterQueryFunction(kSorteringTable, SorteringFn::SortedKg, SortedKg);
  RegisterListFilter(kLeveringTable, LeveringView::ListType, DeliveryList);
}

void AddRecipeViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kReseptTable);
  if (!t) return;
  std::vector<TViewField> columns = {
      ViewColumn('S', offsetof(TReseptRecord, Navn), 60, 'A', 'S', 10, 30, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', offsetof(TReseptRecord, VareNr), 30, 'A', 'S', 6, 12, "¦VareNr.¦ItemNo.¦VareNr.¦¦"),
      ViewColumn('L', offsetof(TReseptRecord, Vekt), 4, 'I', 'S', 4, 8, "¦Vekt¦Weight¦Vekt¦¦"),
      ViewColumn('L', offsetof(TReseptRecord, AntPrKasse), 4, 'I', 'S', 4, 8, "¦Pr kasse¦Per box¦Pr kasse¦¦"),
      ViewColumn('S', offsetof(TReseptRecord, Maskin), 30, 'A', 'S', 6, 12, "¦Maskin¦Machine¦Maskin¦¦"),
  };
  TViewDef overview = StandardView(columns);
  overview.Number = ReseptView::Overview;
  t->Views = {StandardView(columns), overview};
}
