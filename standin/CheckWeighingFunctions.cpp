// The stand-in server's part of the check weighings (table "KontrollVege"):
//   list 1002: the filter an empty field, the check-weighing type (blank:
//     every type) and the packing house's GLN (0 or blank: every packing
//     house) joined by "|"; N2 the last and N3 the first day of the period
//     (0: open), compared with the day of the weighing's date and time.
// The view shows the date, the type, the five weighings, the average, the
// three limit results and the packing house.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/sorting/KontrollVegeRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

TListPredicate CheckWeighingList(TFunctionContext&, const TListRequest& Request) {
  const std::vector<std::string> parts = BarFields(Request.Filter, 3);
  const std::string type = UpperText(TrimText(parts[1]));
  std::int64_t gln = 0;
  if (!ParseInt64Text(TrimText(parts[2]), gln)) gln = 0;
  const std::int32_t last = Request.L1, first = Request.L2;
  return [=](std::int32_t, std::string_view Data) {
    if (Data.size() < sizeof(TKontrollVegeRecord)) return false;
    TKontrollVegeRecord r;
    std::memcpy(&r, Data.data(), sizeof r);
    if (!type.empty() && UpperText(TrimText(r.VegeType.get())) != type) return false;
    if (gln != 0 && r.PakkeriGln != gln) return false;
    const auto day = static_cast<std::int32_t>(std::floor(r.Dato));
    if (first > 0 && day < first) return false;
    if (last > 0 && day > last) return false;
    return true;
  };
}

}  // namespace

void RegisterCheckWeighingFunctions() {
  RegisterListFilter("KontrollVege", KontrollVegeView::ListType, CheckWeighingList);
}

void AddCheckWeighingViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, "KontrollVege");
  if (!t) return;
  using R = TKontrollVegeRecord;
  std::vector<TViewField> c = {
      ViewColumn('T', offsetof(R, Dato), 8, 'D', 'F', 16, 16, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('S', offsetof(R, VegeType), 30, 'A', 'S', 6, 12, "¦Vegetype¦Type¦Vegetype¦¦")};
  const char* weighings[] = {"¦Måling 1¦Weighing 1¦Måling 1¦¦", "¦Måling 2¦Weighing 2¦Måling 2¦¦",
                             "¦Måling 3¦Weighing 3¦Måling 3¦¦", "¦Måling 4¦Weighing 4¦Måling 4¦¦",
                             "¦Måling 5¦Weighing 5¦Måling 5¦¦"};
  for (std::size_t i = 0; i < 5; ++i)
    c.push_back(ViewColumn('F', static_cast<std::int32_t>(offsetof(R, Kg) + i * sizeof(double)),
                           8, 'J', 'S', 4, 8, weighings[i]));
  c.push_back(ViewColumn('F', offsetof(R, KgSnitt), 8, 'J', 'S', 4, 8, "¦Snitt¦Average¦Snitt¦¦"));
  c.push_back(ViewColumn('B', offsetof(R, OK1), 1, 'J', 'S', 2, 4, "OK1"));
  c.push_back(ViewColumn('B', offsetof(R, OK2), 1, 'J', 'S', 2, 4, "OK2"));
  c.push_back(ViewColumn('B', offsetof(R, OK3), 1, 'J', 'S', 2, 4, "OK3"));
  c.push_back(ViewColumn('S', offsetof(R, RegAv), 40, 'A', 'S', 6, 14,
                         "¦Registrert¦Registered¦Registrert¦¦"));
  c.push_back(ViewColumn('S', offsetof(R, PakkeriNavn), 30, 'A', 'S', 6, 14,
                         "¦Pakkeri¦Packing house¦Pakkeri¦¦"));
  t->Views = {StandardView(std::move(c), false)};
}
